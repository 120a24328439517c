#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/rect2.h"
#include "engine/core/scene_document.h"
#include "engine/core/vector2.h"

namespace game {

// A static map's scene as the raid uses it: its solids and its named markers.
//
// A solid is a node of type "wall_rect" anywhere in the scene: a rectangle of `metadata.size`
// [w, h] centred on the node's position, the positions of its ancestors (the root's included)
// added. Solids that are direct children of the root carry rock art.
class StaticMapScene {
public:
    static constexpr std::string_view SOLID_TYPE = "wall_rect";

    struct Solid {
        std::string name;
        engine::Vector2 position;  // centre, in world coordinates
        engine::Rect2 rect;
        bool direct_child = false;
    };

    // False with `last_error` for a solid without a size of two positive numbers.
    bool load(engine::SceneDocument scene);

    // The first node below the root (depth first, in child order) named `key`: its position
    // relative to its parent; (0, 0) when there is none.
    engine::Vector2 marker(std::string_view key) const;
    bool has_marker(std::string_view key) const;

    const engine::SceneDocument& document() const { return scene_; }
    const std::vector<Solid>& solids() const { return solids_; }
    const std::string& last_error() const { return last_error_; }

private:
    bool _collect(const engine::SceneDocument::Node& node, engine::Vector2 origin, bool direct_child);

    engine::SceneDocument scene_;
    std::vector<Solid> solids_;
    std::string last_error_;
};

}  // namespace game

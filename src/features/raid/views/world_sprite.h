#pragma once

#include <memory>
#include <string>

#include "engine/core/node2d.h"
#include "engine/core/texture.h"
#include "engine/core/vector2.h"

namespace game {

// A picture in the world: the whole texture, centred on the node (or from its top-left corner),
// moved by `offset` in texture pixels before the node's scale and rotation. An empty or missing
// texture draws nothing.
class WorldSprite : public engine::Node2D {
public:
    WorldSprite() = default;
    explicit WorldSprite(std::string name) : engine::Node2D(std::move(name)) {}

    std::string_view get_class_name() const override { return "WorldSprite"; }

    // The texture's own size, or `size` when that is set on both axes.
    engine::Vector2 drawn_size() const;

    std::shared_ptr<engine::Texture> texture;
    bool centered = true;
    engine::Vector2 offset;
    // Above 0 on both axes: the picture is stretched to this size instead of its own.
    engine::Vector2 size;

protected:
    void _draw(engine::Canvas& canvas) override;
};

}  // namespace game

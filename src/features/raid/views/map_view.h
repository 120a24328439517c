#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/node2d.h"
#include "engine/core/node_ref.h"
#include "engine/core/texture_source.h"
#include "features/raid/layout/cell.h"
#include "features/raid/views/forest_art.h"
#include "features/raid/views/world_label.h"
#include "features/raid/views/world_sprite.h"

namespace game {

class RaidMap;
class RaidWorld;
class RaidWorldNode;

// The forest map on screen, under the actors: its art, a beacon with a label for every exit (a
// locked one dimmed), the shortcut switch's beacon (cyan once lit), and the dressing of the
// container views. Read from the controller every frame; it keeps no state of the raid.
class MapView : public engine::Node2D {
public:
    static constexpr std::string_view NODE_NAME = "MapView";
    static constexpr std::string_view SWITCH_NAME = "Switch";
    static constexpr double EXIT_LABEL_GAP = 26.0;
    static constexpr engine::Color LOCKED_TINT{0.55f, 0.55f, 0.65f, 1.0f};
    static constexpr engine::Color OPEN_TINT{1.0f, 1.0f, 1.0f, 1.0f};
    // #3dddd7
    static constexpr engine::Color SWITCH_LIT_TINT{0x3d / 255.0f, 0xdd / 255.0f, 0xd7 / 255.0f, 1.0f};

    MapView(RaidWorldNode& owner, engine::TextureSource& textures);

    std::string_view get_class_name() const override { return "MapView"; }

    // Builds the art of the controller's grid world and the beacons. False with last_error when
    // the art found faults (the sound part is drawn anyway).
    bool setup(const RaidMap& map, std::string_view manifest_text);
    // Follows the player's cell, the exits' locks and labels, the switch, and dresses new
    // container views.
    void sync(const RaidWorld& world, const RaidMap& map);

    ForestArt* art() const { return art_.get(); }
    engine::Node2D* exit_marker(std::size_t index) const;
    WorldLabel* exit_label(std::size_t index) const;
    engine::Node2D* switch_marker() const { return switch_.get(); }

    std::string last_error;

private:
    RaidWorldNode& owner_;
    engine::TextureSource& textures_;
    engine::NodeRef<ForestArt> art_;
    std::vector<engine::NodeRef<engine::Node2D>> exit_markers_;
    std::vector<engine::NodeRef<WorldLabel>> exit_labels_;
    engine::NodeRef<engine::Node2D> switch_;
    engine::NodeRef<WorldSprite> switch_beacon_;
    std::set<std::string, std::less<>> dressed_;
    Cell shown_cell_{-100, -100};
    engine::Vector2 shown_page_;
};

}  // namespace game

#pragma once

#include <string>
#include <string_view>

namespace engine {
class Control;
}

namespace game {

class GameShell;

// The body of the map choice window: a card per map on the left, the preview of the pending map
// on the right, and the button that makes it the map of the next departure. The pending choice
// starts as the shell's `selected_map_id` and lives as long as the window; nothing changes until
// "确认选择".
class MapSelectWindow {
public:
    MapSelectWindow() = delete;

    // The maps offered, in order, and their cards' node names.
    static constexpr std::string_view MAPS[] = {"map_forest", "map_tower", "map_rift"};
    static constexpr std::string_view CARDS[] = {"MapForest", "MapTower", "MapRift"};

    // Fills the frame's panel.
    static void build(GameShell& app, engine::Control& panel);
    // The picture of a map.
    static std::string _art(std::string_view map_id);
    // Empties the preview area and fills it for `map_id`.
    static void _preview(GameShell& app, engine::Control& parent, const std::string& map_id);
    // The map's localized name, or its id when the catalog has no such map.
    static std::string map_name(const GameShell& app, std::string_view map_id);
};

}  // namespace game

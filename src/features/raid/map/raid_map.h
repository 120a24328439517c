#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/generated/config_types.h"
#include "engine/core/vector2.h"
#include "features/raid/layout/map_layout.h"
#include "features/raid/layout/map_world.h"
#include "features/raid/map/map_generator.h"
#include "features/raid/map/raid_exit.h"
#include "features/raid/world/raid_map_controller.h"

namespace game {

// The controller of a generated forest raid: builds the layout and its grid world, the three
// exits with the locked shortcut and its beacon switch, places the contents, and every step keeps
// exploration, the exits' channels, the extraction and the exit guide up to date. It steers
// enemies through the grid within a per-step budget of path searches.
//
// The floor controllers extend it: they replace setup, spawn_contents, update, can_unlock and
// unlock, and keep begin_frame, enemy_direction, select_exit, route_seconds and the fields.
class RaidMap : public RaidMapController {
public:
    static constexpr std::string_view BEACON_TEXTURE = "assets/environment/forest/beacon.png";
    static constexpr double EXIT_BEACON_HEIGHT = 110.0;
    static constexpr double EXIT_BEACON_RAISE = 42.0;
    static constexpr double EXIT_LABEL_WIDTH = 190.0;
    static constexpr double SWITCH_BEACON_HEIGHT = 84.0;
    static constexpr double SWITCH_BEACON_RAISE = 30.0;
    static constexpr std::string_view LOCKED_SUFFIX = " · 待点亮";
    static constexpr std::string_view OPEN_SUFFIX = " · 可撤离";
    static constexpr std::string_view SHORTCUT_OPEN_LABEL = "林心信标 · 可撤离";
    static constexpr std::string_view SHORTCUT_OPENED = "林心信标已点亮，快捷撤离已开放";
    // "从%s成功撤离" around the exit's name.
    static constexpr std::string_view EXTRACTED_PREFIX = "从";
    static constexpr std::string_view EXTRACTED_SUFFIX = "成功撤离";
    static constexpr int SHORTCUT_INDEX = 2;
    static constexpr double GUIDE_REFRESH_SECONDS = 0.5;
    // Guide points nearer the player than this are passed over.
    static constexpr double GUIDE_NEAR = 80.0;
    // A waypoint nearer the enemy than this is reached.
    static constexpr double WAYPOINT_REACHED = 16.0;
    // Used when the pack has no performance row.
    static constexpr std::int64_t DEFAULT_PATHS_PER_FRAME = 3;
    static constexpr std::int64_t DEFAULT_PROBE_MS = 150;
    static constexpr std::int64_t DEFAULT_PATH_REFRESH_MS = 600;

    bool setup(RaidWorld& world, std::string_view map_id, std::string_view seed_text) override;
    void spawn_contents(RaidWorld& world) override;
    void update(RaidWorld& world, double delta, bool took_damage) override;
    void begin_frame() override;
    engine::Vector2 enemy_direction(EnemyRecord& enemy, engine::Vector2 destination, double delta) override;
    const MapLayout* map_layout() const override;
    const MapWorld* grid() const override;
    // The exits and the switch.
    std::vector<engine::Vector2> landmarks() const override;
    bool can_unlock(RaidWorld& world) override;
    bool unlock(RaidWorld& world) override;

    // Guides to exit `index`; false (the selection kept) for a missing or locked exit.
    virtual bool select_exit(int index);
    // Seconds to walk the guide path at `speed` (at least 1), rounded up; 0 without a path.
    virtual std::int64_t route_seconds(double speed) const;
    // Rooms the player has entered.
    std::int64_t explored_count() const;
    // The guided exit, or null when there is none.
    const RaidExit* selected_exit() const;

    std::int64_t paths_per_frame() const;
    double navigation_probe_seconds() const;
    double path_refresh_seconds() const;

    // ---- fields
    MapGenerator generator;
    // The grid world of the layout.
    std::unique_ptr<MapWorld> view;
    // Shared with the grid world; a floor controller may hold a derived floor record here.
    std::shared_ptr<MapLayout> layout;
    // One per layout exit, same order: north, south, shortcut.
    std::vector<RaidExit> exits;
    int selected = 0;
    // The shortcut switch has been lit.
    bool unlocked = false;
    engine::Vector2 switch_position;
    // Where the HUD's bearing arrow points.
    engine::Vector2 guide_target;
    std::vector<engine::Vector2> guide_path;
    double guide_timer = 0.0;
    std::int64_t path_budget = 0;
    std::shared_ptr<const EnemyPerformanceDef> performance_rule;

protected:
    // Everything of `setup` after the generation: the grid world, the player's start, the exits
    // and the switch, the world's exit, the raid record's seed and versions, the first report.
    bool _start(RaidWorld& world, std::shared_ptr<MapLayout> generated);
    // Steps of `setup` the floor controllers reuse: a layout into a new grid world with its walls
    // in the world's space (the previous grid world's walls removed), and the exits of the layout.
    bool _apply_layout(RaidWorld& world, std::shared_ptr<MapLayout> next);
    void _place_exits();
    bool _fail(std::string message);
    // The channels of the exits and the extraction fields of one step; true when the raid ended.
    bool _update_exits(RaidWorld& world, double delta, bool took_damage);
    // The guide path (every 0.5 s) and the guide target toward the selected exit.
    void _update_guide(RaidWorld& world, double delta);
};

}  // namespace game

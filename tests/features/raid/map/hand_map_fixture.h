#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "../raid_world_fixture.h"
#include "core/config/generated/config_types.h"
#include "engine/core/json_reader.h"
#include "features/raid/layout/grid_layout_fixture.h"
#include "features/raid/map/raid_map.h"

namespace game::raid_test {

// The forest controller on a hand-drawn layout instead of a generated one, so a test can put
// walls, exits and the switch exactly where it needs them.
class HandMap : public RaidMap {
public:
    explicit HandMap(std::shared_ptr<MapLayout> layout) : hand_(std::move(layout)) {}
    bool setup(RaidWorld& world, std::string_view, std::string_view) override {
        performance_rule = world.performance_rule();
        return _start(world, hand_);
    }

private:
    std::shared_ptr<MapLayout> hand_;
};

template <class Row>
std::shared_ptr<const Row> decoded(std::string_view table, const engine::Json& row) {
    auto record = std::static_pointer_cast<const Row>(ConfigTypes::decode(table, row));
    EXPECT_TRUE(record) << table << " row refused";
    return record;
}

inline std::shared_ptr<const ExtractionPointDef> exit_def(std::string_view id, int channel_ms, bool reset_on_damage,
                                                          bool reset_on_leave) {
    return decoded<ExtractionPointDef>(
        "extraction_point", {{"id", id}, {"map_id", "map_forest"}, {"marker_key", id}, {"open_after_ms", 0},
                             {"channel_ms", channel_ms}, {"reset_on_damage", reset_on_damage},
                             {"reset_on_leave", reset_on_leave}});
}

inline std::shared_ptr<const EnemyPerformanceDef> performance(int paths_per_frame, int probe_ms = 150,
                                                               int refresh_ms = 600) {
    return decoded<EnemyPerformanceDef>(
        "enemy_performance", {{"id", "performance_default"}, {"visual_margin", 64}, {"full_update_distance", 900},
                              {"far_update_ms", 200}, {"navigation_probe_ms", probe_ms},
                              {"path_refresh_ms", refresh_ms}, {"paths_per_frame", paths_per_frame}});
}

// 25 x 15 cells of 64 px (the world pack's forest is 1600 x 1000): three rooms side by side,
// joined through a gap in rows 5 and 6 of the walls at x = 8 and x = 16. The player starts at
// (3, 10); exits north (20, 3) and south (20, 11) in the right room, the locked shortcut at
// (12, 12) in the middle room; the switch at (9, 10), right behind the wall from the start room.
inline std::shared_ptr<MapLayout> three_rooms() {
    std::vector<std::string> rows(15, "#.......#.......#.......#");
    rows.front() = rows.back() = std::string(25, '#');
    rows[5] = rows[6] = "#.......................#";
    auto layout = fixture::grid_layout(rows);
    layout->start = {3, 10};
    layout->switch_cell = {9, 10};
    layout->exits = {
        MapExit{"exit_north", {20, 3}, 2, exit_def("exit_north", 1000, true, false), false, "北口"},
        MapExit{"exit_south", {20, 11}, 2, exit_def("exit_south", 500, false, false), false, "南口"},
        MapExit{"exit_shortcut", {12, 12}, 1, exit_def("exit_shortcut", 500, true, true), true, "捷径"},
    };
    const auto room = [](int id, Cell center) {
        MapRoom out;
        out.id = id;
        out.center = center;
        out.size = {7, 13};
        return out;
    };
    layout->rooms = {room(0, {4, 7}), room(1, {12, 7}), room(2, {20, 7})};
    return layout;
}

// A world on the world pack's forest, run by a HandMap on `layout`.
class HandMapTest : public RaidWorldTest {
protected:
    std::unique_ptr<RaidWorld> hand_world(std::shared_ptr<MapLayout> layout = three_rooms()) {
        session = departed("map_forest");
        auto world = make_world();
        auto held = std::make_shared<std::unique_ptr<RaidMapController>>(std::make_unique<HandMap>(std::move(layout)));
        world->set_controller_factory([held](std::string_view) { return std::move(*held); });
        EXPECT_TRUE(world->setup(*session, "map_forest")) << world->last_error();
        map = dynamic_cast<RaidMap*>(world->random_map());
        EXPECT_TRUE(map);
        return world;
    }

    // The world pack with the forest's interaction range set to `range`.
    void with_interaction_range(int range) {
        auto pack = world_pack();
        for (auto& row : pack.rows("map_runtime")) {
            if (row["map_id"] == "map_forest") row["interaction_range"] = range;
        }
        load_pack(pack);
    }

    static void place(RaidWorld& world, engine::Vector2 point) {
        world.place_player(point);
    }

    RaidMap* map = nullptr;
};

}  // namespace game::raid_test

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/memory_resource_inspector.h"
#include "engine/core/scene_document.h"
#include "features/raid/layout/map_layout.h"
#include "features/raid/modes/raid_modes.h"
#include "features/raid/world/raid_map_controller.h"
#include "features/raid/world/raid_world.h"
#include "features/session/raid_fixture.h"
#include "support/validation_fixture.h"

namespace game::raid_test {

using session_test::TestSession;

// The raid pack of the session tests with what a world needs: the four maps with their
// generation modes, runtime rows and exits, the static map's scene, the performance rule, and
// two spawn points on the static map (a moss at "spawn_a", a crate at "chest_a").
//
// The static map "map_test" is 800 x 600 with bodies of radius 16 and a 30 s raid. Its scene:
// the player starts at (100, 300), the exit "exit_a" is at (700, 300), and a solid 40 x 200
// centred on (300, 300) stands between them; a group at (0, 500) holds a second solid 20 x 20
// centred 40 px right of it. Tower and rift are untimed.
inline fixture::PackFixture world_pack() {
    fixture::PackFixture pack = session_test::raid_pack();
    const auto mode = [](const std::string& id) {
        if (id == "map_forest") return "forest_v1";
        if (id == "map_tower") return "tower_v1";
        if (id == "map_rift") return "rift_v1";
        return "static";
    };
    for (auto& map : pack.rows("map")) {
        const std::string id = map["id"].get<std::string>();
        map["generation_mode"] = mode(id);
        map["scene_asset_id"] = "scene_test_map";
    }
    pack.add_row("asset", "scene_test_map", {{"kind", "scene"}, {"path", "assets/scenes/test_map.scene.json"}});
    const auto runtime = [&](const char* map_id, int width, int height) {
        pack.add_row("map_runtime", std::string("runtime_") + map_id,
                     {{"map_id", map_id}, {"width", width}, {"height", height}, {"actor_radius", 16},
                      {"exit_radius", 40}, {"interaction_range", 60}});
    };
    runtime("map_test", 800, 600);
    runtime("map_forest", 1600, 1000);
    runtime("map_tower", 1600, 1000);
    runtime("map_rift", 1600, 1000);
    pack.add_row("extraction_point", "exit_test",
                 {{"map_id", "map_test"}, {"marker_key", "exit_a"}, {"open_after_ms", 0}, {"channel_ms", 1000},
                  {"reset_on_damage", true}, {"reset_on_leave", false}});
    for (const char* map_id : {"map_forest", "map_tower", "map_rift"}) {
        pack.add_row("extraction_point", std::string("exit_") + map_id,
                     {{"map_id", map_id}, {"marker_key", "tower_next"}, {"channel_ms", 1000}});
    }
    pack.add_row("enemy_performance", "performance_default", {{"visual_margin", 64}});
    pack.add_row("effect", "effect_bump", {{"amount", 5}});
    pack.add_row("skill", "skill_bump", {{"effect_id", "effect_bump"}, {"range", 40.0}, {"windup_ms", 300}});
    for (auto& monster : pack.rows("monster")) {
        monster["max_hp"] = 30;
        monster["attack_skill_id"] = "skill_bump";
        monster["idle_asset_id"] = "asset_moss";
    }
    pack.add_row("asset", "asset_moss", {{"kind", "texture"}, {"path", "assets/art/moss.png"}});
    pack.add_row("loot_container", "container_crate", {{"search_time_ms", 1000}});
    pack.add_row("spawn_point", "spawn_moss",
                 {{"map_id", "map_test"}, {"marker_key", "spawn_a"}, {"spawn_kind", "monster"},
                  {"monster_id", "monster_moss"}, {"loot_container_id", nullptr}});
    pack.add_row("spawn_point", "spawn_crate",
                 {{"map_id", "map_test"}, {"marker_key", "chest_a"}, {"spawn_kind", "container"},
                  {"monster_id", nullptr}, {"loot_container_id", "container_crate"}});
    return pack;
}

inline engine::Json marker(const char* name, double x, double y) {
    return {{"type", "marker"}, {"name", name}, {"position", {x, y}}};
}

inline engine::Json solid(const char* name, double x, double y, double w, double h) {
    return {{"type", "wall_rect"}, {"name", name}, {"position", {x, y}}, {"metadata", {{"size", {w, h}}}}};
}

inline engine::Json test_map_scene() {
    return {{"type", "node2d"},
            {"name", "TestMap"},
            {"children",
             {marker("player_start", 100, 300), marker("exit_a", 700, 300), marker("spawn_a", 500, 150),
              marker("chest_a", 500, 450), solid("wall_0", 300, 300, 40, 200),
              {{"type", "node2d"},
               {"name", "Group"},
               {"position", {0, 500}},
               {"children", {solid("wall_1", 40, 0, 20, 20)}}}}}};
}

// A generated-map controller that plays the role the test gives it and counts what the world
// calls.
class FakeController : public RaidMapController {
public:
    bool setup(RaidWorld& w, std::string_view, std::string_view seed) override {
        world = &w;
        seed_seen = std::string(seed);
        if (!succeed) {
            last_error = "测试地图无法生成";
            return false;
        }
        w.place_player({200, 200});
        w.set_exit({1200, 800}, nullptr);
        return true;
    }
    void spawn_contents(RaidWorld&) override { ++spawn_calls; }
    void update(RaidWorld& w, double delta, bool took_damage) override {
        ++update_calls;
        damage_seen.push_back(took_damage);
        if (on_update) on_update(w, delta);
    }
    void begin_frame() override {
        ++begin_frame_calls;
        if (on_begin_frame) on_begin_frame(*world);
    }
    FloorState state() const override { return floor_state; }
    std::int64_t pending_count() const override { return pending; }
    std::int64_t alive_count(const RaidWorld&) const override { return alive; }
    void prepare_entry(RaidWorld&) override { ++prepare_calls; }

    RaidWorld* world = nullptr;
    bool succeed = true;
    std::string seed_seen;
    FloorState floor_state = FloorState::none;
    std::int64_t pending = 0;
    std::int64_t alive = 0;
    int spawn_calls = 0;
    int update_calls = 0;
    int begin_frame_calls = 0;
    int prepare_calls = 0;
    std::vector<bool> damage_seen;
    std::function<void(RaidWorld&, double)> on_update;
    std::function<void(RaidWorld&)> on_begin_frame;
};

// A generated map of 25 x 16 cells of 64 px whose cell (5, 3) is a wall cell.
class HoledController : public FakeController {
public:
    explicit HoledController(std::string seed = {}) {
        layout.seed = std::move(seed);
        layout.cell_size = 64;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 25; ++x) {
                if (x != 5 || y != 3) layout.walkable.insert({x, y});
            }
        }
    }
    const MapLayout* map_layout() const override { return &layout; }
    MapLayout layout;
};

// Collects the world's notices and counts its `changed`.
struct Listener {
    explicit Listener(RaidWorld& world) {
        world.notice.connect([this](const std::string& message) { notices.push_back(message); });
        world.changed.connect([this] { ++changes; });
    }
    std::vector<std::string> notices;
    int changes = 0;
};

// A session on the world pack, the static map's scene in memory, and worlds made on them.
class RaidWorldTest : public session_test::RaidTest {
protected:
    static constexpr double STEP = 1.0 / 60.0;

    void SetUp() override {
        load_pack(world_pack());
        resources.add_scene("assets/scenes/test_map.scene.json",
                            fixture::ValidationFixture::scene(test_map_scene()));
    }

    // A world that draws the same random bytes on every run.
    std::unique_ptr<RaidWorld> make_world() {
        auto world = std::make_unique<RaidWorld>(resources);
        RaidModes::install(*world);
        world->set_random_hex([](std::size_t bytes) { return std::string(bytes * 2, 'a'); });
        return world;
    }

    // The world's generated maps get `controller` (once), which `fake` then points at.
    void use_controller(RaidWorld& world, std::unique_ptr<FakeController> controller) {
        fake = controller.get();
        auto held = std::make_shared<std::unique_ptr<FakeController>>(std::move(controller));
        world.set_controller_factory([held](std::string_view) -> std::unique_ptr<RaidMapController> {
            return std::move(*held);
        });
    }

    // Departed for `map_id` and a world set up on it; fails the test when either is refused.
    std::unique_ptr<RaidWorld> started_world(const char* map_id = "map_test",
                                             std::unique_ptr<FakeController> controller = nullptr) {
        session = departed(map_id);
        auto world = make_world();
        if (controller) use_controller(*world, std::move(controller));
        EXPECT_TRUE(world->setup(*session, map_id)) << world->last_error();
        return world;
    }

    // Loads the world pack without the rows of `table` that belong to `map_id`.
    void load_pack_without(const char* table, const char* map_id) {
        auto pack = world_pack();
        auto& rows = pack.rows(table);
        for (auto it = rows.begin(); it != rows.end();) {
            it = (*it)["map_id"] == map_id ? rows.erase(it) : it + 1;
        }
        load_pack(pack);
    }

    // Steps until the run guard stops the world or `steps` have run; returns the steps run.
    static int run(RaidWorld& world, int steps, double delta = STEP) {
        int ran = 0;
        while (ran < steps && world.can_step()) {
            world.step(delta);
            ++ran;
        }
        return ran;
    }

    MemoryResourceInspector resources;
    std::unique_ptr<TestSession> session;
    FakeController* fake = nullptr;
};

}  // namespace game::raid_test

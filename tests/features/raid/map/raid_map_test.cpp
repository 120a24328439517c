/*
 * Runs RaidMap inside a whole forest raid that ForestRaid builds from a seed, and checks the state
 * that the map, the world and the session share. The setup tests compare positions, exits, walls
 * and containers with the generated layout. The extraction tests then step the world, walking or
 * placing the player, until an exit channel settles the raid, and they connect to the session's
 * settled signal beforehand so that the result is caught. A last test makes one scene unreadable
 * and checks that setup leaves no partial map behind.
 */
#include "engine/core/numbers.h"
#include "features/raid/map/raid_map.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "features/raid/map/forest_raid.h"
#include "features/raid/world/raid_world.h"

namespace game::raid_test {
namespace {

using engine::Vector2;

TEST(RaidMapSetup, BuildsTheForestAndWritesTheSeedIntoTheRaidRecord) {
    ForestRaid forest("seed_setup");
    ASSERT_TRUE(forest.ok()) << forest.error();
    RaidWorld& world = *forest.world;
    const RaidMap& map = *forest.map;
    ASSERT_TRUE(world.is_ready());
    ASSERT_TRUE(map.view && map.layout);

    const RaidRecord& record = forest.session().raid;
    EXPECT_EQ(record.map_seed, map.layout->seed);
    EXPECT_EQ(map.layout->seed, "seed_setup");
    EXPECT_EQ(record.generator_version, std::string(MapGenerator::VERSION));
    EXPECT_EQ(record.template_version, map.layout->template_version);

    EXPECT_EQ(world.player_position(), map.view->world_at(map.layout->start));
    EXPECT_EQ(map.switch_position, map.view->world_at(map.layout->switch_cell));
    ASSERT_EQ(map.exits.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const RaidExit& exit = map.exits[i];
        EXPECT_EQ(exit.position, map.view->world_at(exit.cell));
        // The third exit is the shortcut, the one that starts locked; its label has to show the
        // same state.
        EXPECT_EQ(exit.locked, i == 2) << i;
        EXPECT_EQ(exit.label, exit.name + (i == 2 ? " · 待点亮" : " · 可撤离"));
        ASSERT_TRUE(exit.definition);
    }
    EXPECT_EQ(map.selected, 0);
    EXPECT_EQ(world.exit_position(), map.exits[0].position);
    EXPECT_EQ(world.exit_def(), map.exits[0].definition.get());
    EXPECT_EQ(map.guide_target, map.exits[0].position);
    // The start room counts as explored at once.
    EXPECT_GE(map.explored_count(), 1);
    EXPECT_TRUE(map.layout->rooms[static_cast<std::size_t>(map.layout->start_room)].explored);

    // Every wall cell of the grid, the outer ring included, lies in exactly one run.
    std::size_t wall_cells = 0;
    // Runs are summed by length because one run covers several cells. The total must equal the
    // grid area minus the walkable cells, so an overlap or a gap alone would change it.
    for (const WallRun& run : map.view->wall_runs) wall_cells += static_cast<std::size_t>(run.length);
    const Cell grid = map.layout->grid_size;
    EXPECT_EQ(wall_cells, static_cast<std::size_t>(grid.x * grid.y) - map.layout->walkable.size());
    // One shape per run and nothing more: neither the player nor the containers add a shape to
    // this space.
    EXPECT_EQ(world.space().shape_count(), map.view->wall_runs.size());
    // The walls are in the world's space: a wall cell is solid, the start is not.
    EXPECT_FALSE(world.space().intersect_point(world.player_position(), RaidWorld::SOLID_LAYER));
    EXPECT_TRUE(world.space().intersect_point({5.0, 5.0}, RaidWorld::SOLID_LAYER));

    // The shipped forest spawns continuously: only the containers of the layout are placed.
    ASSERT_TRUE(world.spawn_director().rule);
    EXPECT_TRUE(world.enemies().empty());
    std::size_t containers = 0;
    for (const MapSpawn& spawn : map.layout->spawns) {
        containers += spawn.kind == MapSpawn::Kind::container ? 1 : 0;
    }
    ASSERT_EQ(world.containers().size(), containers);
    // Comparing the two front entries relies on the layout listing a container as its first spawn.
    EXPECT_EQ(world.containers().front().uid, map.layout->spawns.front().uid);
    EXPECT_EQ(world.containers().front().position, map.view->world_at(map.layout->spawns.front().cell));
}

TEST(RaidMapSetup, TheSameSeedGivesTheSameMapAndContents) {
    ForestRaid a("seed_repeat");
    ForestRaid b("seed_repeat");
    ForestRaid c("seed_other");
    ASSERT_TRUE(a.ok() && b.ok() && c.ok());
    EXPECT_EQ(a.map->layout->walkable, b.map->layout->walkable);
    EXPECT_EQ(a.map->view->wall_runs, b.map->view->wall_runs);
    EXPECT_NE(a.map->layout->walkable, c.map->layout->walkable);
    // Stops the test on unequal sizes, since the loop indexes both lists with the same i.
    ASSERT_EQ(a.world->containers().size(), b.world->containers().size());
    for (std::size_t i = 0; i < a.world->containers().size(); ++i) {
        EXPECT_EQ(a.world->containers()[i].uid, b.world->containers()[i].uid);
        EXPECT_EQ(a.world->containers()[i].position, b.world->containers()[i].position);
        // Equal loot streams.
        ASSERT_TRUE(a.world->containers()[i].loot_rng && b.world->containers()[i].loot_rng);
        // Comparing the generator states shows that later draws will match, without drawing any
        // loot here.
        EXPECT_EQ(a.world->containers()[i].loot_rng->state_text(),
                  b.world->containers()[i].loot_rng->state_text());
    }
}

TEST(RaidMapExtraction, WalkingThePathToTheFirstExitExtractsThroughIt) {
    ForestRaid forest("seed_walk");
    ASSERT_TRUE(forest.ok()) << forest.error();
    RaidWorld& world = *forest.world;
    RaidMap& map = *forest.map;
    std::vector<RaidResult> results;
    forest.session().settled.connect([&](const RaidResult& result) { results.push_back(result); });

    const Vector2 exit = map.exits[0].position;
    const std::vector<Vector2> route = map.view->path(world.player_position(), exit);
    // A usable route holds at least its two ends; this also guards front() and back() below.
    ASSERT_GE(route.size(), 2u);
    EXPECT_EQ(route.front(), world.player_position());
    EXPECT_EQ(route.back(), exit);
    // Nobody interferes with the walk: the reinforcements would need a minute to come.
    forest.session().raid.hp = 1'000'000;

    int steps = 0;
    bool channelled = false;
    // The limit is 14400 steps, 240 seconds at 60 steps a second, so a player who gets stuck fails
    // the check below instead of looping for ever.
    while (forest.step_toward(exit) && steps < 60 * 240) {
        ++steps;
        // Noted during the walk, because the loop ends only after the channel may already have
        // settled the raid.
        if (world.extraction().inside) channelled = true;
    }
    ASSERT_FALSE(world.can_step()) << "still walking after " << steps << " steps at "
                                   << world.player_position().x << "," << world.player_position().y;
    EXPECT_TRUE(channelled);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].success);
    EXPECT_EQ(results[0].reason, "从" + map.exits[0].name + "成功撤离");
    EXPECT_EQ(results[0].map_seed, "seed_walk");
    EXPECT_GE(map.explored_count(), 2);
}

TEST(RaidMapBeacon, LightingTheSwitchOpensTheShortcutAndExtractsThroughIt) {
    ForestRaid forest("seed_beacon");
    ASSERT_TRUE(forest.ok()) << forest.error();
    RaidWorld& world = *forest.world;
    RaidMap& map = *forest.map;
    std::vector<std::string> notices;
    world.notice.connect([&](const std::string& text) { notices.push_back(text); });
    std::vector<RaidResult> results;
    forest.session().settled.connect([&](const RaidResult& result) { results.push_back(result); });

    // Locked: no selection of it, and standing on it gathers nothing.
    EXPECT_FALSE(map.select_exit(2));
    // The valid indices are 0 to 2, so 3 and -1 test both sides of the range. A refused selection
    // leaves the selected exit as it was.
    EXPECT_FALSE(map.select_exit(3));
    EXPECT_FALSE(map.select_exit(-1));
    EXPECT_EQ(map.selected, 0);
    forest.place_player(map.exits[2].position);
    // Thirty steps are half a second on the locked exit, enough for a wrongly running channel to
    // show up in its time.
    for (int i = 0; i < 30; ++i) world.step(1.0 / 60.0);
    EXPECT_FALSE(world.extraction().inside);
    EXPECT_EQ(map.exits[2].time, 0.0);
    EXPECT_EQ(map.selected, 0);
    EXPECT_FALSE(map.can_unlock(world));  // far from the switch
    EXPECT_FALSE(map.unlock(world));

    forest.place_player(map.switch_position + Vector2{20.0, 0.0});
    world.step(1.0 / 60.0);
    ASSERT_TRUE(map.can_unlock(world));
    EXPECT_EQ(world.interact_hint(), "点亮林心撤离信标");
    // Nothing else in reach: the interaction lights the switch.
    world.request_interact();
    // No step runs between the request and these checks, so the unlock, the new label, the
    // selection and the notice must all happen inside the call.
    EXPECT_TRUE(map.unlocked);
    EXPECT_FALSE(map.exits[2].locked);
    EXPECT_EQ(map.exits[2].label, "林心信标 · 可撤离");
    EXPECT_EQ(map.selected, 2);
    // A timer at zero makes the next update search a new route, so the guide does not keep leading
    // to the former exit.
    EXPECT_EQ(map.guide_timer, 0.0);
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back(), "林心信标已点亮，快捷撤离已开放");
    // Once only.
    EXPECT_FALSE(map.can_unlock(world));
    EXPECT_FALSE(map.unlock(world));

    // The next update guides toward the shortcut.
    world.step(1.0 / 60.0);
    ASSERT_FALSE(map.guide_path.empty());
    EXPECT_EQ(map.guide_path.back(), map.exits[2].position);
    EXPECT_GT(map.route_seconds(world.stats().move_speed), 0);

    forest.place_player(map.exits[2].position);
    // The channel length comes from the exit's own definition, so the step limit follows the
    // configuration. A channel of 3000 ms would allow 180 + 10 = 190 steps, the last ten being
    // slack.
    const double channel = engine::Numbers::seconds(map.exits[2].definition->channel_ms());
    int steps = 0;
    while (world.can_step() && steps < static_cast<int>(channel * 60) + 10) {
        // Zero input keeps the player standing on the exit while the channel fills.
        world.set_move_input({});
        world.step(1.0 / 60.0);
        ++steps;
    }
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].success);
    EXPECT_EQ(results[0].reason, "从" + map.exits[2].name + "成功撤离");
}

}  // namespace
}  // namespace game::raid_test

namespace game::raid_test {
namespace {

// The package's files, except that one path stops reading as what it was once `broken` is set.
class BreakableInspector : public FileResourceInspector {
public:
    using FileResourceInspector::FileResourceInspector;
    // Compared again on each inspection, so a test can set it after construction, once it has
    // looked up the path.
    std::string broken;

protected:
    ResourceFacts _inspect(std::string_view path) const override {
        if (path != broken) return FileResourceInspector::_inspect(path);
        ResourceFacts facts;
        // The file counts as present but carries an error, which is a different failure from a
        // missing file.
        facts.exists = true;
        facts.error = "scene unreadable";
        return facts;
    }
};

TEST(RaidMapSetup, AChunkSceneThatNoLongerReadsBuildsNoMapAtAll) {
    const engine::SdlImageDecoder images;
    BreakableInspector resources(engine::PackageFiles::default_root(), images);
    // This raid uses the normal inspector and supplies the path to break. It also proves that the
    // seed builds a map, so the failure further down comes from the unreadable scene.
    ForestRaid probe("seed_chunk");
    ASSERT_TRUE(probe.ok()) << probe.error();
    std::shared_ptr<const MapChunkDef> chunk;
    for (const auto& row : probe.raid.catalog.rows<MapChunkDef>()) {
        // The loop runs on after a match, so the last chunk row of this map is kept. The test
        // needs just one.
        if (row->map_id() == "map_forest") chunk = row;
    }
    ASSERT_TRUE(chunk);
    resources.broken = probe.raid.catalog.get<AssetDef>(chunk->scene_asset_id())->path();

    // The inspector is passed by address and declared before this raid, so it is destroyed after
    // it.
    ForestRaid forest("seed_chunk", {}, &resources);
    ASSERT_FALSE(forest.ok());
    // The world object exists even though the setup failed, and it carries the error text.
    RaidWorld& world = *forest.world;
    EXPECT_FALSE(world.is_ready());
    EXPECT_EQ(world.last_error(), "地图生成失败：缺少地图生成参数");
    // Nothing of the map was built: no walls, no contents, no grid world.
    EXPECT_EQ(world.space().body_count(), 0u);
    EXPECT_TRUE(world.containers().empty());
    EXPECT_TRUE(world.enemies().empty());
    // The RaidMap object is still attached to the world; what must be absent is its content, the
    // view and the exits.
    auto* map = dynamic_cast<RaidMap*>(world.random_map());
    ASSERT_TRUE(map);
    EXPECT_FALSE(map->view);
    EXPECT_TRUE(map->exits.empty());
    // A successful setup writes the seed into this record, so an unset value shows that setup
    // stopped before recording a map.
    EXPECT_FALSE(forest.session().raid.map_seed.has_value());
}

}  // namespace
}  // namespace game::raid_test

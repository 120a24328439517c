/*
 * Checks when a raid's spawn director adds enemies, where it puts them, how many it allows and
 * when it takes distant ones away. The forest tests build a seeded raid, then replace the live
 * director's `rule` and usually set `timer` with it, so the test itself decides when the first
 * wave is due. Stepping the world then runs the director, and the results are read from the
 * world's enemy list and the session's raid state. The hand-drawn map tests load their spawn rows
 * before building the world, and mostly question the director directly instead of waiting for
 * waves.
 */
#include "engine/core/numbers.h"
#include "features/raid/enemies/enemy_spawn_director.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "features/raid/map/forest_raid.h"
#include "features/raid/map/hand_map_fixture.h"
#include "features/raid/map/raid_map.h"
#include "features/raid/world/raid_world.h"

namespace game::raid_test {
namespace {

using engine::Vector2;
// Delays turn into step counts through this: 5 s is 300 steps and 100 ms is 6.
constexpr double STEP_SECONDS = 1.0 / 60.0;

// A spawn rule: the shipped forest's values with `changes` applied.
std::shared_ptr<const EnemySpawnRuleDef> spawn_rule(const engine::Json& changes = engine::Json::object()) {
    engine::Json row = {{"id", "spawn_test"},          {"map_id", "map_forest"},   {"initial_delay_ms", 0},
                        {"interval_ms", 24000},        {"batch_min", 1},           {"batch_max", 3},
                        {"max_alive", 36},             {"nearby_limit", 8},        {"nearby_radius", 640},
                        {"min_distance", 720},         {"max_distance", 1100},     {"viewport_margin", 96},
                        {"landmark_clearance", 192},   {"actor_clearance", 96},    {"attempts", 12},
                        {"despawn_distance", 1700}};
    // Keys in `changes` replace those above and the rest stay. The merge comes before decoding, so
    // changed values are decoded just like the defaults.
    row.update(changes);
    return decoded<EnemySpawnRuleDef>("enemy_spawn_rule", row);
}

// The serial is padded with zeros to eight digits: 3 gives "continuous_00000003". That is 19
// characters and the terminator, well within the buffer.
std::string uid_of(int serial) {
    char text[32];
    std::snprintf(text, sizeof text, "continuous_%08d", serial);
    return text;
}

// Dead enemies and those marked as removed may still be in the list, so its size alone could
// overstate what is held against `max_alive`.
std::int64_t living(const RaidWorld& world) {
    std::int64_t count = 0;
    for (const EnemyRecord& enemy : world.enemies()) count += enemy.alive && !enemy.removed ? 1 : 0;
    return count;
}

// 2,000 steps of a guided walk between the exits with waves every 0.3 s: every reinforcement
// appears off screen, on a cell the start reaches, with room for its body, within the caps.
TEST(EnemySpawnDirectorForest, ReinforcementsNeverAppearOnScreenOrOutOfReach) {
    ForestRaid forest("seed_spawning");
    ASSERT_TRUE(forest.ok()) << forest.error();
    RaidWorld& world = *forest.world;
    RaidMap& map = *forest.map;
    EnemySpawnDirector& director = world.spawn_director();
    ASSERT_TRUE(director.active());
    director.rule = spawn_rule({{"interval_ms", 300}, {"batch_min", 2}, {"batch_max", 5}, {"max_alive", 30},
                                {"nearby_limit", 12}});
    // At 0 the first wave is due on the next step, whatever initial delay the rule names.
    director.timer = 0.0;
    // Enough health that no number of hits during the walk ends the raid early.
    forest.session().raid.hp = 1'000'000'000;
    const Vector2 start = world.player_position();
    const double margin = director.rule->viewport_margin();

    std::set<std::string> seen;
    int spawned = 0;
    int removed = 0;
    const Vector2 targets[2] = {map.exits[0].position, map.exits[1].position};
    int leg = 0;
    for (int step = 0; step < 2000; ++step) {
        // The walk turns round 200 px short of an exit, because staying at one could end the raid.
        // `1 - leg` switches between targets 0 and 1.
        if (world.player_position().distance_to(targets[leg]) < 200.0) leg = 1 - leg;
        std::set<std::string> before;
        for (const EnemyRecord& enemy : world.enemies()) {
            // Enemies already dead before the step are left out, so a body being cleared away is
            // not counted below as a removal.
            if (enemy.alive) before.insert(enemy.uid);
        }
        ASSERT_TRUE(forest.step_toward(targets[leg])) << "the raid ended at step " << step;
        ASSERT_LE(living(world), director.rule->max_alive());
        std::set<std::string> after;
        for (const EnemyRecord& enemy : world.enemies()) {
            after.insert(enemy.uid);
            // Placement is checked once, on the step an enemy first appears. Later the player and
            // camera have moved on, and the same point may rightly be on screen or out of range.
            if (seen.count(enemy.uid)) continue;
            seen.insert(enemy.uid);
            ++spawned;
            // `spawned` was raised just before, so numbering starts at 1. Enemies of one wave must
            // also stand in the list in the order of their serials.
            EXPECT_EQ(enemy.uid, uid_of(spawned));
            EXPECT_TRUE(enemy.reinforcement);
            const Vector2 at = enemy.home;
            EXPECT_FALSE(world.camera().point_on_screen(at, margin))
                << enemy.uid << " on screen at step " << step;
            const std::optional<Cell> cell = map.view->cell_at(at);
            ASSERT_TRUE(cell);
            // The director's own set of reachable cells is compared with a separate path search
            // from the start, so a mistake in the set cannot confirm itself.
            EXPECT_TRUE(director.reachable.contains(*cell)) << enemy.uid;
            EXPECT_FALSE(map.view->path(start, at).empty()) << enemy.uid << " unreachable";
            // A line from a point to itself, given the actor's radius, tests whether a body
            // standing there would touch a wall.
            EXPECT_TRUE(map.view->line_clear(at, at, static_cast<double>(world.runtime()->actor_radius())));
            const double distance = at.distance_to(world.player_position());
            EXPECT_GE(distance, director.rule->min_distance() - 1e-6);
            EXPECT_LE(distance, director.rule->max_distance() + 1e-6);
        }
        for (const std::string& uid : before) removed += after.count(uid) ? 0 : 1;
    }
    // No more than 30 live at once, so passing 30 also proves that places were freed and filled
    // again.
    EXPECT_GT(spawned, 30);
    // Equality means no serial was spent on an enemy that never appeared in the list.
    EXPECT_EQ(director.serial, spawned);
    // The walk leaves enemies behind, and those go without a kill.
    EXPECT_GT(removed, 0);
    EXPECT_EQ(forest.session().raid.kills, 0);
}

TEST(EnemySpawnDirectorForest, TheFirstWaveWaitsForTheDelayOfUnpausedPlay) {
    ForestRaid forest("seed_delay");
    ASSERT_TRUE(forest.ok()) << forest.error();
    RaidWorld& world = *forest.world;
    EnemySpawnDirector& director = world.spawn_director();
    director.rule = spawn_rule({{"initial_delay_ms", 5000}, {"batch_min", 2}, {"batch_max", 2}});
    // Set by hand to match the 5000 ms above, since the rule is replaced after the world was made.
    director.timer = 5.0;
    forest.session().raid.hp = 1'000'000'000;
    int first_wave = -1;
    for (int step = 1; step <= 400 && first_wave < 0; ++step) {
        if (step == 100) {
            // Paused play counts for nothing.
            world.set_paused(true);
            // The 120 direct updates and the paused step make 121 ticks that must not count. If
            // they did, the wave would come at step 179 instead of 300.
            for (int i = 0; i < 120; ++i) director.update(world, STEP_SECONDS);
            world.step(STEP_SECONDS);
            world.set_paused(false);
        }
        world.step(STEP_SECONDS);
        if (!world.enemies().empty()) first_wave = step;
    }
    EXPECT_EQ(first_wave, 300);
    EXPECT_EQ(world.enemies().size(), 2u);
    // The countdown restarts at the full 24 s on the step that brings the wave, with nothing yet
    // taken off.
    EXPECT_DOUBLE_EQ(director.timer, engine::Numbers::seconds(director.rule->interval_ms()));
}

TEST(EnemySpawnDirectorForest, WavesStopAtTheCapsAndUidsRunOnAcrossWaves) {
    struct Case {
        const char* what;
        engine::Json changes;
        std::size_t first_wave;
    };
    // Each batch is fixed by equal minimum and maximum. Six are asked for in the first two cases:
    // the first stops at 4 living, the second at 3 nearby, as a radius of 5000 takes in the whole
    // spawn range of 1100. The third asks for 3, below both caps.
    const Case cases[] = {
        {"living cap", {{"batch_min", 6}, {"batch_max", 6}, {"max_alive", 4}, {"nearby_limit", 4}}, 4},
        {"near cap", {{"batch_min", 6}, {"batch_max", 6}, {"nearby_limit", 3}, {"nearby_radius", 5000}}, 3},
        {"no cap reached", {{"batch_min", 3}, {"batch_max", 3}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForestRaid forest("seed_caps");
        ASSERT_TRUE(forest.ok()) << forest.error();
        RaidWorld& world = *forest.world;
        EnemySpawnDirector& director = world.spawn_director();
        director.rule = spawn_rule(c.changes);
        director.timer = 0.0;
        world.step(STEP_SECONDS);
        ASSERT_EQ(world.enemies().size(), c.first_wave);
        for (std::size_t i = 0; i < world.enemies().size(); ++i) {
            EXPECT_EQ(world.enemies()[i].uid, uid_of(static_cast<int>(i) + 1));
            // Reinforcements hunt the player from the start instead of waiting idle.
            EXPECT_EQ(world.enemies()[i].state, EnemyState::chase);
        }
    }

    // A second wave numbers on from the first.
    ForestRaid forest("seed_caps");
    ASSERT_TRUE(forest.ok());
    RaidWorld& world = *forest.world;
    // The wave at step 1 refills the timer with 0.1 s, which six more steps use up, so the next
    // wave falls on step 7.
    world.spawn_director().rule = spawn_rule({{"batch_min", 2}, {"batch_max", 2}, {"interval_ms", 100}});
    world.spawn_director().timer = 0.0;
    forest.session().raid.hp = 1'000'000'000;
    for (int i = 0; i < 7; ++i) world.step(STEP_SECONDS);  // waves at steps 1 and 7
    ASSERT_EQ(world.enemies().size(), 4u);
    EXPECT_EQ(world.enemies()[2].uid, uid_of(3));
    EXPECT_EQ(world.enemies()[3].uid, uid_of(4));
}

TEST(EnemySpawnDirectorForest, DistantEnemiesOffScreenLeaveWithoutAKill) {
    ForestRaid forest("seed_despawn");
    ASSERT_TRUE(forest.ok()) << forest.error();
    RaidWorld& world = *forest.world;
    EnemySpawnDirector& director = world.spawn_director();
    // Despawning beyond 300 px: nearer than the screen's edge.
    director.rule = spawn_rule({{"despawn_distance", 300}, {"initial_delay_ms", 600000}});
    // Ten minutes on the timer keeps waves out, so the only enemies are the three placed here.
    director.timer = 600.0;
    const Vector2 player = world.player_position();
    // The three cases are: beyond 300 px but visible, beyond it and off screen, and within it.
    // Only the second may go, since an enemy must be both distant and unseen to be removed.
    const std::string on_screen = world.spawn_enemy("monster_moss", player + Vector2{400.0, 0.0});
    const std::string off_screen = world.spawn_enemy("monster_moss", player + Vector2{0.0, 2000.0});
    const std::string near = world.spawn_enemy("monster_moss", player + Vector2{100.0, 0.0});
    ASSERT_FALSE(on_screen.empty() || off_screen.empty() || near.empty());
    world.step(STEP_SECONDS);
    EXPECT_TRUE(world.find_enemy(on_screen));
    EXPECT_TRUE(world.find_enemy(near));
    EXPECT_FALSE(world.find_enemy(off_screen));
    EXPECT_EQ(world.enemies().size(), 2u);
    EXPECT_EQ(forest.session().raid.kills, 0);
    EXPECT_TRUE(world.drops().empty());
}

// Without an active director stepping must change nothing, so both the serial and the enemy count
// are compared after two seconds of play.
TEST(EnemySpawnDirectorStatic, AStaticMapNeverSpawnsNorRemoves) {
    ShippedRaid raid;
    ASSERT_TRUE(raid.error.empty()) << raid.error;
    RaidWorld& world = *raid.world;
    EXPECT_FALSE(world.spawn_director().active());
    const std::size_t before = world.enemies().size();
    for (int i = 0; i < 120; ++i) world.step(STEP_SECONDS);
    EXPECT_EQ(world.spawn_director().serial, 0);
    EXPECT_EQ(world.enemies().size(), before);
}

// The hand-drawn three rooms with a walled-off pocket at (22, 12), and a spawn rule in the pack.
class SpawnPointTest : public HandMapTest {
protected:
    // Builds the same map with or without a spawn rule, so tests can compare the two ways enemies
    // get in. The ten-minute delay holds waves back, and a viewport margin of 0 makes the camera's
    // edge the exact limit.
    std::unique_ptr<RaidWorld> spawning_world(bool with_rule) {
        fixture::PackFixture pack = world_pack();
        if (with_rule) {
            pack.add_row("monster", "monster_slug",
                         {{"max_hp", 30}, {"attack_skill_id", "skill_bump"}, {"idle_asset_id", "asset_moss"}});
            engine::Json rule = {{"map_id", "map_forest"}, {"initial_delay_ms", 600000}, {"interval_ms", 1000},
                                 {"batch_min", 1},        {"batch_max", 1},            {"max_alive", 10},
                                 {"nearby_limit", 10},    {"nearby_radius", 300},      {"min_distance", 100},
                                 {"max_distance", 1500},  {"viewport_margin", 0},      {"landmark_clearance", 100},
                                 {"actor_clearance", 50}, {"attempts", 12},            {"despawn_distance", 5000}};
            pack.add_row("enemy_spawn_rule", "spawn_hand", rule);
            pack.add_row("enemy_spawn_entry", "spawn_hand_moss",
                         {{"rule_id", "spawn_hand"}, {"monster_id", "monster_moss"}, {"weight", 3}});
            pack.add_row("enemy_spawn_entry", "spawn_hand_slug",
                         {{"rule_id", "spawn_hand"}, {"monster_id", "monster_slug"}, {"weight", 1}});
        }
        load_pack(pack);
        auto layout = three_rooms();
        // Removing the four neighbours leaves (22, 12) walkable but with no way in, which
        // separates "is floor" from "can be reached".
        for (const Cell wall : {Cell{21, 12}, Cell{23, 12}, Cell{22, 11}, Cell{22, 13}}) layout->walkable.erase(wall);
        layout->spawns = {MapSpawn{"container_00", MapSpawn::Kind::container, "container_crate", {20, 9}, 2},
                          MapSpawn{"enemy_00_1", MapSpawn::Kind::monster, "monster_moss", {5, 3}, 0}};
        return hand_world(layout);
    }
};

TEST_F(SpawnPointTest, PointsMustBeOffScreenReachableRoomyAndClear) {
    auto world = spawning_world(true);
    ASSERT_TRUE(world->spawn_director().active());
    const RaidMap& m = *map;
    EnemySpawnDirector& director = world->spawn_director();
    // With a continuous rule only the container of the layout is placed.
    EXPECT_TRUE(world->enemies().empty());
    ASSERT_EQ(world->containers().size(), 1u);

    const std::string enemy = world->spawn_enemy("monster_moss", m.view->world_at({13, 2}));
    ASSERT_FALSE(enemy.empty());
    // The camera sees x 0..960 and y 280..820 around the start (3, 10).
    const auto at = [&](int x, int y) { return m.view->world_at({x, y}); };
    struct Case {
        const char* what;
        Vector2 point;
        bool valid;
    };
    // Offsets are chosen around the rule's clearances: 60 and 80 px fall inside the 100 for
    // landmarks, 40 inside the 50 for actors, and 64 just outside it. The NaN point needs its own
    // refusal, because every ordering comparison with NaN is false and a test for "too close"
    // would let it through.
    const Case cases[] = {
        {"a free floor cell off screen", at(18, 2), true},
        {"on screen", at(5, 8), false},
        {"a wall cell", at(16, 2), false},
        {"the footprint over a wall", at(17, 2) + Vector2{-20.0, 0.0}, false},
        {"the walled-off pocket", at(22, 12), false},
        {"near an exit", at(20, 3) + Vector2{60.0, 0.0}, false},
        {"near the container", at(20, 9) + Vector2{0.0, 80.0}, false},
        {"near a living enemy", at(13, 2) + Vector2{40.0, 0.0}, false},
        {"past the enemy's clearance", at(13, 2) + Vector2{64.0, 0.0}, true},
        {"not finite", {std::nan(""), 100.0}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(director.point_is_valid(*world, c.point), c.valid) << c.what;

    // The switch at (9, 10) keeps its clearance too, once off screen.
    place(*world, at(20, 12));
    // 64 px is within the landmark clearance of 100. The point at (5, 12) passes from the same
    // player position, so the refusal comes from the switch and not from that side of the map.
    EXPECT_FALSE(director.point_is_valid(*world, at(9, 10) + Vector2{0.0, 64.0}));
    EXPECT_TRUE(director.point_is_valid(*world, at(5, 12)));
}

TEST_F(SpawnPointTest, WithoutARuleTheLayoutsMonstersAreSpawned) {
    auto world = spawning_world(false);
    EXPECT_FALSE(world->spawn_director().active());
    ASSERT_EQ(world->enemies().size(), 1u);
    // The enemy keeps the uid given in the layout, not a "continuous_" one, and the director's
    // serial stays at 0.
    EXPECT_EQ(world->enemies()[0].uid, "enemy_00_1");
    EXPECT_EQ(world->enemies()[0].position, map->view->world_at({5, 3}));
    EXPECT_EQ(world->containers().size(), 1u);
    for (int i = 0; i < 60; ++i) world->step(1.0 / 60.0);
    EXPECT_EQ(world->spawn_director().serial, 0);
}

TEST_F(SpawnPointTest, MonstersAreChosenByWeightOnTheStream) {
    auto world = spawning_world(true);
    EnemySpawnDirector& director = world->spawn_director();
    ASSERT_EQ(director.entries.size(), 2u);
    int moss = 0;
    // Only the choice is drawn here and nothing is spawned. Moss should take 3 / (3 + 1) = 0.75 of
    // the draws; over 4000 draws the standard deviation is about 0.007, so 0.03 leaves ample room
    // for chance.
    for (int i = 0; i < 4000; ++i) moss += director.choose_monster() == "monster_moss" ? 1 : 0;
    // Weights 3 : 1.
    EXPECT_NEAR(moss / 4000.0, 0.75, 0.03);
    // The reachable set holds the three rooms but not the pocket.
    EXPECT_TRUE(director.reachable.contains({20, 2}));
    EXPECT_FALSE(director.reachable.contains({22, 12}));
    // The corner cell (23, 13) is cut off with it.
    EXPECT_FALSE(director.reachable.contains({23, 13}));
    // The two missing cells are (22, 12) and (23, 13), both still walkable in the layout. An exact
    // count shows that no other floor was lost.
    EXPECT_EQ(director.reachable.size(), map->layout->walkable.size() - 2);
}

}  // namespace
}  // namespace game::raid_test

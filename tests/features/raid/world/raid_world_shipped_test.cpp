/*
 * Runs RaidWorld on the test map that ships with the game and checks both its contents and the
 * ways a raid there can end. Every test builds its own ShippedRaid and stops at once with
 * raid.error if that failed, so nothing carries over between tests. The world is then read as
 * loaded or advanced in steps of 1/60 s for as long as can_step() allows. How a raid ended is read
 * from last_result in the session's profile, not from the world.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "features/raid/shipped_raid.h"
#include "features/raid/world/raid_world.h"

namespace game::raid_test {
namespace {

using engine::Vector2;
constexpr double STEP = 1.0 / 60.0;

// No step runs here, so these are the values right after loading. The player starts at x 320, left
// of the smallest camera centre of 480, so the view is held at 480; y 640 is kept as it is.
TEST(RaidWorldShippedTest, TheTestMapComesWithItsMarkersSolidsAndSpawns) {
    ShippedRaid raid;
    ASSERT_TRUE(raid.error.empty()) << raid.error;
    const RaidWorld& world = *raid.world;
    EXPECT_EQ(world.world_size(), Vector2(1920, 1280));
    EXPECT_EQ(world.player_position(), Vector2(320, 640));
    EXPECT_EQ(world.exit_position(), Vector2(1700, 640));
    EXPECT_DOUBLE_EQ(world.remaining_seconds(), 300.0);
    ASSERT_EQ(world.static_map().solids().size(), 3u);
    for (const auto& solid : world.static_map().solids()) EXPECT_TRUE(solid.direct_child) << solid.name;
    EXPECT_TRUE(world.space().intersect_point({600, 300}, RaidWorld::SOLID_LAYER));

    std::vector<std::string> monsters;
    // Uid and id are joined so that one comparison covers the count, the order and the numbering;
    // index 2 below relies on that order.
    for (const EnemyRecord& enemy : world.enemies()) monsters.push_back(enemy.uid + " " + enemy.id);
    EXPECT_EQ(monsters, (std::vector<std::string>{"enemy_00000001 monster_moss", "enemy_00000002 monster_moss",
                                                  "enemy_00000003 monster_sprout", "enemy_00000004 monster_puffball"}));
    EXPECT_EQ(world.enemies()[2].position, Vector2(1300, 500));
    for (const EnemyRecord& enemy : world.enemies()) {
        // ASSERT, because the next line dereferences the look.
        ASSERT_TRUE(enemy.body.look) << enemy.id;
        EXPECT_FALSE(enemy.body.look->texture.empty()) << enemy.id;
        // Scaled by the new player's entry stats.
        EXPECT_EQ(enemy.max_hp, world.enemy_scaling().health(enemy.definition->max_hp()));
        EXPECT_EQ(enemy.hp, enemy.max_hp);
    }
    ASSERT_EQ(world.containers().size(), 2u);
    EXPECT_EQ(world.containers()[0].id, "container_camp_crate");
    EXPECT_EQ(world.containers()[0].position, Vector2(700, 1000));
    EXPECT_EQ(world.containers()[1].id, "container_heal");
    // The player's camera: the map is larger than the page, so the view stays inside it.
    EXPECT_EQ(world.camera().center(), Vector2(480, 640));
}

// The direction is fixed once at the start and never aimed again. The rock spans y 252 to 348 and
// the body comes from y 640, so a body held by the near side would keep its centre at y above 348;
// a y below 300 needs a slide around the corner.
TEST(RaidWorldShippedTest, TheBodySlidesAroundTheFirstRock) {
    ShippedRaid raid;
    ASSERT_TRUE(raid.error.empty()) << raid.error;
    RaidWorld& world = *raid.world;
    // Towards the rock 96 x 96 centred on (600, 300), a little off its centre line.
    world.set_move_input((Vector2{600, 310} - world.player_position()).normalized());
    for (int i = 0; i < 240 && world.can_step(); ++i) world.step(STEP);
    const Vector2 p = world.player_position();
    // Tested with the body's own radius: sliding must not leave it overlapping the rock.
    EXPECT_FALSE(world.space().intersect_circle(p, world.player_body().radius, RaidWorld::SOLID_LAYER));
    EXPECT_LT(p.y, 300.0) << "the body went past the rock's corner instead of stopping on it";
}

// The loop ends only when can_step() turns false. The push is held all the while, so the raid has
// to last its full time with a moving player.
TEST(RaidWorldShippedTest, TheRaidEndsByTimeOut) {
    ShippedRaid raid;
    ASSERT_TRUE(raid.error.empty()) << raid.error;
    int steps = 0;
    raid.world->set_move_input({0.3, -1.0});
    while (raid.world->can_step()) {
        raid.world->step(STEP);
        ++steps;
    }
    // The count is exact: if the sum of 18000 steps of 1/60 s fell just short of 300, one more
    // step would show here.
    EXPECT_EQ(steps, 300 * 60);
    const auto& result = raid.session->profile()["last_result"];
    EXPECT_EQ(result["reason"], "对局超时");
    EXPECT_EQ(result["success"], false);
    EXPECT_EQ(raid.session->profile()["active_raid"], false);
}

TEST(RaidWorldShippedTest, TheRaidEndsByDeath) {
    ShippedRaid raid;
    ASSERT_TRUE(raid.error.empty()) << raid.error;
    // 1.5 s of ordinary play first, so the death comes in a raid already under way.
    for (int i = 0; i < 90; ++i) raid.world->step(STEP);
    // The damage goes to the session, not the world; the step after it is the world's chance to
    // notice and end the raid.
    raid.session->damage_player(1000000);
    raid.world->step(STEP);
    EXPECT_FALSE(raid.world->can_step());
    EXPECT_EQ(raid.session->profile()["last_result"]["reason"], "生命耗尽");
    EXPECT_EQ(raid.session->profile()["last_result"]["death_retention"], true);
}

}  // namespace
}  // namespace game::raid_test

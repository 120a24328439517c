#include <gtest/gtest.h>

#include <string>

#include "features/raid/records/player_shot.h"
#include "features/raid/weapon_fixture.h"
#include "features/raid/weapons/player_targeting.h"

namespace game::raid_test {
namespace {

using engine::Vector2;

class PlayerTargetingTest : public WeaponWorldTest {
protected:
    void SetUp() override {
        WeaponWorldTest::SetUp();
        world = weapon_world("player_riftwind");
        ASSERT_TRUE(world && world->is_ready());
    }

    std::string nearest_uid(Vector2 origin, double reach) {
        const EnemyRecord* found = PlayerTargeting::nearest(*world, origin, reach);
        return found ? found->uid : std::string("none");
    }

    std::unique_ptr<RaidWorld> world;
};

TEST_F(PlayerTargetingTest, NearestVisibleEnemyWithinReach) {
    const std::string a = place(*world, {100, 200});
    const Vector2 origin{100, 300};
    EXPECT_EQ(nearest_uid(origin, 100.0), a) << "the reach is inclusive";
    EXPECT_EQ(nearest_uid(origin, 99.99), "none");
    // Another at the same distance, later in the list: the earlier one wins.
    const std::string b = place(*world, {200, 300});
    EXPECT_EQ(nearest_uid(origin, 100.0), a);
    // A dead enemy is no target; nor is one whose record has left the raid.
    world->find_enemy(a)->alive = false;
    EXPECT_EQ(nearest_uid(origin, 100.0), b);
    world->find_enemy(b)->removed = true;
    EXPECT_EQ(nearest_uid(origin, 100.0), "none");
    EXPECT_EQ(nearest_uid(origin, -1.0), "none");
    EXPECT_EQ(nearest_uid({std::nan(""), 0}, 100.0), "none");
}

TEST_F(PlayerTargetingTest, AWallHidesANearerEnemyButNotAFartherVisibleOne) {
    const Vector2 origin{250, 300};
    const std::string behind = place(*world, {350, 300});   // 100 px, behind the wall
    const std::string visible = place(*world, {250, 150});  // 150 px, in the open
    EXPECT_EQ(nearest_uid(origin, 400.0), visible);
    EXPECT_NE(nearest_uid(origin, 400.0), behind);
}

TEST_F(PlayerTargetingTest, SteeringDropsALostTargetAndRetargetsWhenAsked) {
    const std::string first = place(*world, {400, 100});
    const std::string second = place(*world, {100, 100});
    PlayerShot shot;
    shot.position = {100, 150};
    shot.remaining = 300.0;
    shot.direction = {1, 0};
    shot.target = first;
    PlayerTargeting::steer(*world, shot, false);
    EXPECT_EQ(shot.target, first);
    EXPECT_NEAR(shot.direction.x, 300.0 / std::hypot(300.0, 50.0), 1e-12);

    // Dead, retarget off: dropped, and the shot keeps its direction.
    world->find_enemy(first)->alive = false;
    const Vector2 before = shot.direction;
    PlayerTargeting::steer(*world, shot, false);
    EXPECT_EQ(shot.target, "");
    EXPECT_EQ(shot.direction, before);

    // Retarget on: the nearest visible within the range left.
    shot.target = first;
    PlayerTargeting::steer(*world, shot, true);
    EXPECT_EQ(shot.target, second);
    EXPECT_EQ(shot.direction, Vector2(0, -1));
    // Despawned (its record gone from the list): dropped the same way.
    std::erase_if(world->enemies(), [&](const EnemyRecord& e) { return e.uid == second; });
    PlayerTargeting::steer(*world, shot, true);
    EXPECT_EQ(shot.target, "");
    // Nothing within the range left: flies on straight.
    shot.target = "enemy_gone";
    shot.remaining = 10.0;
    place(*world, {100, 400});
    PlayerTargeting::steer(*world, shot, true);
    EXPECT_EQ(shot.target, "");
    EXPECT_EQ(shot.direction, Vector2(0, -1));
}

TEST_F(PlayerTargetingTest, SteeringLosesATargetBehindAWallAndKeepsDirectionOnIt) {
    const std::string target = place(*world, {350, 300});
    PlayerShot shot;
    shot.position = {250, 300};
    shot.remaining = 500.0;
    shot.direction = {0, 1};
    shot.target = target;
    PlayerTargeting::steer(*world, shot, false);
    EXPECT_EQ(shot.target, "") << "out of sight behind the wall";
    EXPECT_EQ(shot.direction, Vector2(0, 1));

    // Standing exactly on the target: the direction stays.
    shot.position = {350, 300};
    shot.target = target;
    PlayerTargeting::steer(*world, shot, false);
    EXPECT_EQ(shot.target, target);
    EXPECT_EQ(shot.direction, Vector2(0, 1));
}

}  // namespace
}  // namespace game::raid_test

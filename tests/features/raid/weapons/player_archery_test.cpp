/*
 * Checks how the bow of a RaidWorld's player aims, looses arrows, hits, and poses itself.
 * begin_draw locks a direction, release launches an arrow with the given damage and a first hop,
 * and each advance then flies the arrows in shots, which leave flashes in impacts and report
 * enemies through the world's enemy_hit signal. Tests mostly drive the bow directly instead of
 * stepping the world, so only the bow's own clock moves. pose is a separate call that turns the
 * current state into the picture held in rig and body_pose.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/raid/weapon_fixture.h"
#include "features/raid/weapons/player_archery.h"

namespace game::raid_test {
namespace {

using engine::Vector2;

class PlayerArcheryTest : public WeaponWorldTest {
protected:
    void SetUp() override {
        WeaponWorldTest::SetUp();
        world = weapon_world("player_riftwind");
        ASSERT_TRUE(world && world->is_ready());
        // Borrowed from the world and valid only while it lives. The cast gives null for another
        // kind of weapon, and the assertion then ends the setup before a test uses it.
        bow = dynamic_cast<PlayerArchery*>(world->player_weapon());
        ASSERT_NE(bow, nullptr);
        // Collects the hits in the order they are dealt. The lambda keeps a pointer to the
        // fixture, which owns the world and therefore outlives the signal.
        world->enemy_hit.connect([this](const std::string&, Vector2 at) { hits.push_back(at); });
    }

    const SkillDef& arrow_skill() const { return *world->basic_skill(); }
    const SkillDef& giant_skill() const { return *world->active_skill(); }

    // Draws and looses at the same instant, without the windup. A leftover above zero is time the
    // arrow still flies inside the release, after its hop.
    void shoot(const SkillDef& skill, std::int64_t damage, double leftover = 0.0) {
        bow->begin_draw(skill, *world);
        bow->release(*world, skill, damage, leftover);
    }
    // Advances the bow until no arrow flies (at most `steps`); the steps taken.
    int fly_out(int steps = 120) {
        int taken = 0;
        while (!bow->shots.empty() && taken < steps) {
            bow->advance(*world, STEP);
            ++taken;
        }
        return taken;
    }

    std::unique_ptr<RaidWorld> world;
    PlayerArchery* bow = nullptr;
    std::vector<Vector2> hits;
};

TEST_F(PlayerArcheryTest, TheBodyIsDressedAndTheBowRestsOnIt) {
    ASSERT_TRUE(world->player_body().look);
    EXPECT_EQ(world->player_body().look->texture, PlayerArchery::BODY_TEXTURE);
    EXPECT_EQ(world->player_body().look->display_height, 64.0);
    EXPECT_EQ(world->player_body().radius, 16.0);
    EXPECT_FALSE(bow->rig.nocked_visible);
    // The y axis points down, so the pivot lies 21 px above the body's position.
    EXPECT_EQ(bow->rig.pivot, Vector2(0, -21));
    EXPECT_NEAR(bow->rig.rotation, Vector2(0, 1).angle(), 1e-12) << "aimed down at rest";
}

TEST_F(PlayerArcheryTest, AHomingArrowRetargetsWhenItsTargetDiesMidFlight) {
    put_player(*world, {200, 300});
    const std::string target = place(*world, {200, 550});
    // Behind the wall from the player, in sight once the arrow has flown down past the wall.
    const std::string spare = place(*world, {400, 450});
    shoot(arrow_skill(), 10);
    ASSERT_EQ(bow->shots.size(), 1u);
    EXPECT_EQ(bow->shots[0].target, target);
    EXPECT_EQ(bow->locked_direction, Vector2(0, 1));
    for (int i = 0; i < 10; ++i) bow->advance(*world, STEP);
    ASSERT_EQ(bow->shots.size(), 1u);
    // 26 px of launch hop, then 13 px a step, which is 780 px/s over a STEP of 1/60 s: the arrow
    // is at y 456.
    EXPECT_NEAR(bow->shots[0].position.y, 300 + 26 + 10 * 13.0, 1e-6);

    world->damage_enemy(*world->find_enemy(target), 5000);
    ASSERT_FALSE(world->find_enemy(target)->alive);
    bow->advance(*world, STEP);
    ASSERT_EQ(bow->shots.size(), 1u);
    EXPECT_EQ(bow->shots[0].target, spare);
    // From y 456 the spare at (400, 450) lies almost straight to the right, so the arrow has to
    // turn by about a quarter circle at once.
    EXPECT_GT(bow->shots[0].direction.x, 0.9);
    fly_out();
    EXPECT_TRUE(bow->shots.empty());
    EXPECT_EQ(lost(*world, spare), 10);
    // The blow of 5000 counts as 1000 because the loss ends at the hit points the enemy had; 1010
    // or a second hit cannot hide in it.
    EXPECT_EQ(lost(*world, target), 1000) << "the dead target took nothing more";
}

TEST_F(PlayerArcheryTest, TheGiantArrowPiercesInOrderAndStopsAtTheWall) {
    put_player(*world, {60, 300});
    // Spawned out of order: the arrow hits them by where they stand on its path.
    const std::string far = place(*world, {220, 300});
    const std::string near = place(*world, {120, 300});
    const std::string middle = place(*world, {170, 300});
    // Its contact circle lies beyond where the arrow's circle meets the wall.
    const std::string walled = place(*world, {340, 300});
    shoot(giant_skill(), 40);
    for (int i = 0; i < 5; ++i) bow->advance(*world, STEP);
    // Flashes where the contact circles were reached (radius 14 + 16).
    ASSERT_EQ(bow->impacts.size(), 3u);
    // Each flash lies 30 px before the enemy's centre: 120 - 30 = 90 and 220 - 30 = 190. The list
    // keeps the order along the path, not the order of placing.
    EXPECT_NEAR(bow->impacts[0].position.x, 90.0, 1e-6);
    EXPECT_NEAR(bow->impacts[2].position.x, 190.0, 1e-6);
    EXPECT_EQ(bow->impacts[0].size, Vector2(26, 26));
    EXPECT_LT(fly_out(), 10) << "stopped by the wall long before its range";
    EXPECT_TRUE(bow->shots.empty());
    EXPECT_EQ(lost(*world, near), 40);
    EXPECT_EQ(lost(*world, middle), 40);
    EXPECT_EQ(lost(*world, far), 40) << "each is hit once, over several sub-steps";
    EXPECT_EQ(lost(*world, walled), 0);
    ASSERT_EQ(hits.size(), 3u);
    // The signal reports where the enemy stands, unlike the flash, which marks the point of
    // contact 30 px earlier.
    EXPECT_EQ(hits[0], Vector2(120, 300));
    EXPECT_EQ(hits[1], Vector2(170, 300));
    EXPECT_EQ(hits[2], Vector2(220, 300));
}

TEST_F(PlayerArcheryTest, AHomingArrowHitsOnlyTheFirstOfTwoContactsInOneTravel) {
    put_player(*world, {100, 100});
    const std::string first = place(*world, {150, 100});
    // Contact comes 22 px before a centre, so at x 128 and 138. The hop ends at 126 and the next
    // step at 139, which puts both contacts into one travel and lets only their order decide.
    const std::string second = place(*world, {160, 100});
    shoot(arrow_skill(), 10);
    ASSERT_EQ(bow->shots.size(), 1u) << "the launch hop ends short of both";
    bow->advance(*world, STEP);
    EXPECT_TRUE(bow->shots.empty());
    EXPECT_EQ(lost(*world, first), 10);
    EXPECT_EQ(lost(*world, second), 0);
    ASSERT_EQ(bow->impacts.size(), 1u);
    EXPECT_NEAR(bow->impacts[0].position.x, 128.0, 1e-6);
    EXPECT_EQ(bow->impacts[0].size, Vector2(15, 15));
}

TEST_F(PlayerArcheryTest, TheLaunchHopHitsBeforeTheArrowFliesItsLeftover) {
    struct Case {
        const char* name;
        Vector2 enemy;
        double impact_x;
    };
    // In the first row the contact point, 110 - 22 = 88, lies behind the player, so the hit falls
    // on the launch point at 100. In the second, 140 - 22 = 118 is inside the hop from 100 to 126.
    for (const Case& c : {Case{"standing inside the contact circle", {110, 100}, 100.0},
                          Case{"reached within the first 26 px", {140, 100}, 118.0}}) {
        // Takes the enemy of the row before out of play, and the clear below empties its flash, so
        // the single impact belongs to this row.
        for (EnemyRecord& e : world->enemies()) e.removed = true;
        bow->clear();
        put_player(*world, {100, 100});
        const std::string uid = place(*world, c.enemy);
        bow->aim = {1, 0};
        shoot(arrow_skill(), 10, 0.01);
        EXPECT_TRUE(bow->shots.empty()) << c.name;
        EXPECT_EQ(lost(*world, uid), 10) << c.name;
        ASSERT_EQ(bow->impacts.size(), 1u) << c.name;
        EXPECT_NEAR(bow->impacts[0].position.x, c.impact_x, 1e-6) << c.name;
    }
}

TEST_F(PlayerArcheryTest, ReleasedMidStepTheArrowFliesTheRestOfTheStep) {
    put_player(*world, {100, 100});
    bow->aim = {1, 0};
    // About 0.0117 s, worth 9.1 px: the arrow stands at x 135.1 with 404.9 of its 440 px left. The
    // hop counts against the range as well.
    const double leftover = STEP - 0.005;
    shoot(arrow_skill(), 10, leftover);
    ASSERT_EQ(bow->shots.size(), 1u);
    // The reference points into shots and holds only while no call adds or removes an arrow.
    const ArcheryArrow& arrow = bow->shots[0];
    EXPECT_NEAR(arrow.position.x, 100 + 26 + 780 * leftover, 1e-9);
    EXPECT_NEAR(arrow.remaining, 440 - 26 - 780 * leftover, 1e-9);
    EXPECT_NEAR(arrow.length, 26.0, 1e-9) << "grown to its full length";
    EXPECT_EQ(arrow.target, "");
    // An empty target with retarget still set marks an arrow that flies straight for now but may
    // yet pick an enemy.
    EXPECT_TRUE(arrow.retarget);
}

TEST_F(PlayerArcheryTest, WithoutATargetTheArrowFliesItsDrawnDirectionAndTurnsToAnEnemyInSight) {
    put_player(*world, {100, 100});
    bow->aim = {1, 0};
    shoot(arrow_skill(), 10);
    ASSERT_EQ(bow->shots.size(), 1u);
    EXPECT_EQ(bow->shots[0].direction, Vector2(1, 0));
    // An enemy beyond the player's reach but within the arrow's flight left.
    bow->advance(*world, STEP);
    // About 359 px from the player but only 321 from the arrow, which has 401 px of flight left
    // after its hop and one step.
    const std::string late = place(*world, {450, 180});
    bow->advance(*world, STEP);
    EXPECT_EQ(bow->shots[0].target, late);
    fly_out();
    EXPECT_EQ(lost(*world, late), 10);

    // Retargeting off: straight on to the end of the range.
    shoot(arrow_skill(), 10);
    ASSERT_EQ(bow->shots.size(), 1u);
    // Set by hand, since the arrow may have locked on at launch. With both cleared, the enemy
    // placed beside the path must not bend it.
    bow->shots[0].retarget = false;
    bow->shots[0].target.clear();
    const std::string beside = place(*world, {150, 160});
    fly_out();
    EXPECT_EQ(lost(*world, beside), 0);
}

TEST_F(PlayerArcheryTest, DrawingPosesTheBowAndTheBodyAndAClearHidesTheNockedArrow) {
    put_player(*world, {100, 100});
    place(*world, {100, 400});  // straight down
    bow->aim = {1, 0};
    bow->begin_draw(giant_skill(), *world);
    // An enemy within reach wins over the aim, which still points right.
    EXPECT_EQ(bow->locked_direction, Vector2(0, 1));
    // Half drawn: 0.26 s of 0.52 s left.
    bow->pose(&giant_skill(), 0.26, false);
    const BowRig& rig = bow->rig;
    EXPECT_TRUE(rig.nocked_visible);
    EXPECT_TRUE(rig.arm_visible);
    EXPECT_EQ(rig.nocked_texture, PlayerArchery::GIANT_ARROW_TEXTURE);
    EXPECT_NEAR(rig.nocked_size.x, 40.0, 1e-9);
    // Half drawn, the string's middle has moved back 7 px from 13 to 6. The 40 px arrow is centred
    // 20 px ahead of it, so its rear stays on the string as the draw goes on.
    EXPECT_NEAR(rig.string[1].x, 13.0 - 7.0, 1e-9);
    EXPECT_NEAR(rig.bow_size.y, 32.0 * 0.96, 1e-9);
    EXPECT_NEAR(rig.nocked_position.x - rig.nocked_size.x / 2, rig.string[1].x, 1e-9) << "its rear on the string";
    EXPECT_TRUE(rig.glow_visible);
    EXPECT_NEAR(rig.glow_opacity, 0.675, 1e-9);
    EXPECT_NEAR(rig.rotation, Vector2(0, 1).angle(), 1e-12);
    EXPECT_EQ(world->player_weapon()->body_pose.kind, BodyPose::Kind::bow);
    EXPECT_EQ(world->player_weapon()->body_pose.phase, BodyPose::Phase::windup);
    EXPECT_NEAR(world->player_weapon()->body_pose.progress, 0.5, 1e-9);

    bow->clear();
    EXPECT_FALSE(bow->rig.nocked_visible);
    EXPECT_FALSE(bow->rig.glow_visible);
    bow->pose(&arrow_skill(), 0.1, false);
    EXPECT_TRUE(bow->rig.nocked_visible) << "the next draw shows it again";
    EXPECT_EQ(bow->rig.nocked_texture, PlayerArchery::ARROW_TEXTURE);
    EXPECT_FALSE(bow->rig.glow_visible);

    // Released: the recoil pose, then at rest facing the movement.
    bow->release(*world, arrow_skill(), 10, 0.0);
    // Half of the recoil of 0.12 s; the further 0.07 s below takes the clock to 0.13 and past its
    // end.
    bow->advance(*world, 0.06);
    bow->pose(nullptr, 0.0, false);
    EXPECT_EQ(world->player_weapon()->body_pose.phase, BodyPose::Phase::recover);
    EXPECT_NEAR(world->player_weapon()->body_pose.progress, 0.5, 1e-9);
    EXPECT_FALSE(bow->rig.nocked_visible);
    bow->advance(*world, 0.07);
    bow->pose(nullptr, 0.0, false);
    EXPECT_EQ(world->player_weapon()->body_pose.phase, BodyPose::Phase::none);
    EXPECT_NEAR(bow->rig.rotation, 0.0, 1e-12);
}

TEST_F(PlayerArcheryTest, TheTrailShowsOnceTheGiantArrowHasFlownItsLengthUnlessMotionIsReduced) {
    put_player(*world, {60, 100});
    bow->aim = {1, 0};
    shoot(giant_skill(), 40);
    ASSERT_EQ(bow->shots.size(), 1u);
    EXPECT_NEAR(bow->shots[0].length, 48.0, 1e-9);
    EXPECT_FALSE(bow->shots[0].trail_visible);
    bow->advance(*world, STEP);
    bow->advance(*world, STEP);
    EXPECT_NEAR(bow->shots[0].length, 84.0, 1e-9);
    EXPECT_TRUE(bow->shots[0].trail_visible);

    // Changed while the arrow is in the air: the setting has to be read during the flight, not
    // once at launch.
    edit(*session, [](engine::Json& p) { p["settings"]["reduced_motion"] = true; });
    bow->advance(*world, STEP);
    EXPECT_FALSE(bow->shots[0].trail_visible);
}

TEST_F(PlayerArcheryTest, ClearRemovesArrowsAndFlashesWithoutMoreDamageAndTheBowShootsOn) {
    put_player(*world, {100, 100});
    const std::string hit = place(*world, {140, 100});
    const std::string ahead = place(*world, {500, 100});
    shoot(arrow_skill(), 10);   // hits the near one in its hop
    bow->aim = {1, 0};
    // Taken out of play so that the second arrow aims past it; the flash it left stays, which
    // gives the clear both an arrow and a flash to remove.
    world->find_enemy(hit)->removed = true;
    shoot(arrow_skill(), 10);   // flies at the far one
    ASSERT_EQ(bow->shots.size(), 1u);
    ASSERT_EQ(bow->impacts.size(), 1u);
    bow->clear();
    EXPECT_TRUE(bow->shots.empty());
    EXPECT_TRUE(bow->impacts.empty());
    fly_out();
    EXPECT_EQ(lost(*world, ahead), 0);
    // Contact with the far enemy is at x 478, a flight of 378 px and so within the range of 440.
    // It shows that the clear left nothing behind that blocks a new shot.
    shoot(arrow_skill(), 10);
    fly_out();
    EXPECT_EQ(lost(*world, ahead), 10);
}

}  // namespace
}  // namespace game::raid_test

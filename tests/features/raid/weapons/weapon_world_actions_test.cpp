/*
 * Runs the bow and the staff through the world's own requests and steps, so that windup, release,
 * flight and cooldown are tested together. A request starts a windup, the release at its end
 * creates the shot or the sigil inside a step, and later steps move it until it is used up. The
 * cases therefore wait in two stages, first for the pending skill to clear and then for the shots
 * or the field to go. Expected damage is taken from the session and the world's stats instead of
 * fixed numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "features/raid/weapon_fixture.h"
#include "features/raid/weapons/player_archery.h"
#include "features/raid/weapons/player_storm_magic.h"

namespace game::raid_test {
namespace {

using engine::Vector2;

// The weapons driven by the world's own attacks and steps.
class WeaponWorldActionsTest : public WeaponWorldTest {
protected:
    // Includes the world's damage bonus, so the expectations still hold when skill values or stats
    // change.
    std::int64_t damage_of(const RaidWorld& world, const SkillDef& skill) const {
        return session->player_skill_damage(skill, world.stats().damage_bonus);
    }
    // Steps until `done` holds, at most `steps`; the steps taken.
    static int step_until(RaidWorld& world, const std::function<bool()>& done, int steps = 240) {
        int taken = 0;
        // The condition is tested before the first step, so 0 comes back if it already holds. The
        // loop also ends at the step limit or when the world can no longer step, so callers have
        // to check the outcome themselves.
        while (!done() && taken < steps && world.can_step()) {
            world.step(STEP);
            ++taken;
        }
        return taken;
    }
};

TEST_F(WeaponWorldActionsTest, TheBasicAttackLoosesAHomingArrowAtTheEndOfItsWindup) {
    auto world = weapon_world("player_riftwind");
    auto& bow = dynamic_cast<PlayerArchery&>(*world->player_weapon());
    put_player(*world, {100, 100});
    const std::string target = place(*world, {400, 100});
    world->request_basic_attack();
    // A basic attack is only requested between steps; the next step starts its windup.
    world->step(STEP);
    ASSERT_TRUE(world->attack().pending_skill);
    EXPECT_EQ(bow.locked_direction, Vector2(1, 0)) << "drawn at the nearest enemy";
    EXPECT_TRUE(bow.rig.nocked_visible);
    EXPECT_EQ(world->player_weapon()->body_pose.phase, BodyPose::Phase::windup);
    // The windup of 0.2 s: no arrow before it ends.
    step_until(*world, [&] { return !world->attack().pending_skill; });
    ASSERT_EQ(bow.shots.size(), 1u);
    EXPECT_EQ(bow.shots[0].target, target);
    step_until(*world, [&] { return bow.shots.empty(); });
    EXPECT_EQ(lost(*world, target), damage_of(*world, *world->basic_skill()));
}

TEST_F(WeaponWorldActionsTest, AnArrowReleasedInsideAStepFliesThePartOfTheStepAfterTheRelease) {
    auto world = weapon_world("player_riftwind");
    auto& bow = dynamic_cast<PlayerArchery&>(*world->player_weapon());
    put_player(*world, {100, 100});
    // There is no enemy to lock on to, so the shot goes where the bow is aimed.
    bow.aim = {1, 0};
    world->request_basic_attack();
    world->step(STEP);
    ASSERT_TRUE(world->attack().pending_skill);
    // A step of the windup but its last 5 ms.
    world->step(world->attack().windup - 0.005);
    ASSERT_NEAR(world->attack().windup, 0.005, 1e-12);
    world->step(STEP);
    ASSERT_EQ(bow.shots.size(), 1u);
    // The first 5 ms of the step finish the windup and the arrow flies for the rest. It starts 26
    // px ahead of the player at 780 px/s: with a step of 1/60 s that is 100 + 26 + 780 × 0.01167,
    // about 135.1. Flying the full step at once would put it 3.9 px too far.
    EXPECT_NEAR(bow.shots[0].position.x, 100 + 26 + 780 * (STEP - 0.005), 1e-9);
    world->step(STEP);
    EXPECT_NEAR(bow.shots[0].position.x, 100 + 26 + 780 * (2 * STEP - 0.005), 1e-9) << "a whole step each step";
}

TEST_F(WeaponWorldActionsTest, TheGiantArrowCountsItsCooldownFromTheWindupAndPierces) {
    auto world = weapon_world("player_riftwind");
    auto& bow = dynamic_cast<PlayerArchery&>(*world->player_weapon());
    put_player(*world, {60, 100});
    const std::string a = place(*world, {200, 100});
    const std::string b = place(*world, {320, 100});
    world->request_skill();
    EXPECT_NEAR(world->skill_remaining(), 7.0, 1e-9) << "the world starts it with the windup";
    // This wait has to come first: before the release there are no shots yet, so waiting for an
    // empty list alone would end at once.
    step_until(*world, [&] { return !world->attack().pending_skill; });
    step_until(*world, [&] { return bow.shots.empty(); });
    const std::int64_t damage = damage_of(*world, *world->active_skill());
    EXPECT_EQ(lost(*world, a), damage);
    // Piercing costs nothing: the second enemy takes the full damage too.
    EXPECT_EQ(lost(*world, b), damage);
}

TEST_F(WeaponWorldActionsTest, TheSigilStartsTheCooldownAtItsReleaseAndPulsesAfterIt) {
    auto world = weapon_world("player_leiming");
    auto& staff = dynamic_cast<PlayerStormMagic&>(*world->player_weapon());
    put_player(*world, {100, 100});
    const std::string first = place(*world, {160, 100});
    const std::string second = place(*world, {260, 100});
    world->request_skill();
    ASSERT_TRUE(world->attack().pending_skill) << "started at once, between steps";
    EXPECT_EQ(world->skill_remaining(), 0.0) << "not at the windup";
    world->step(STEP);
    EXPECT_EQ(world->player_weapon()->body_pose.kind, BodyPose::Kind::staff);
    EXPECT_EQ(staff.staff.position.x, 18.0);
    // One step into the windup the staff has left its rest height of -13 but need not have reached
    // the planted -6.
    EXPECT_GT(staff.staff.position.y, -13.0) << "on its way to the planted grip";
    const int windup_steps = step_until(*world, [&] { return !world->attack().pending_skill; });
    EXPECT_GE(windup_steps, 20);
    ASSERT_TRUE(staff.field);
    // The release falls inside a step, and the rest of that step already counts for both the field
    // and the cooldown. Reading it from the field keeps the check independent of where in the step
    // the windup ended.
    const double leftover = staff.field->elapsed;
    EXPECT_NEAR(world->skill_remaining(), 8.0 - leftover, 1e-9);
    EXPECT_NEAR(world->skill_cooldown_duration(), 8.0, 1e-9);
    // Five pulses 0.4 s apart, all dealt within 2 s of the release.
    step_until(*world, [&] { return !staff.field; }, 130);
    EXPECT_FALSE(staff.field);
    const std::int64_t damage = damage_of(*world, *world->active_skill());
    // The five pulses add up to the exact damage, although each running total is rounded down.
    EXPECT_EQ(lost(*world, first), damage);
    // Second on the chain, so 80 percent of the damage.
    EXPECT_EQ(lost(*world, second), PlayerStormMagic::rounded_share(damage, 80, 100));
    // Pressed again while cooling down: the notice, and nothing cast.
    std::vector<std::string> notices;
    world->notice.connect([&](const std::string& text) { notices.push_back(text); });
    world->step(STEP);
    // The sigil lasts 2 s of the 8 s cooldown, so about 6 s are still left here.
    world->request_skill();
    EXPECT_FALSE(world->attack().pending_skill);
    EXPECT_EQ(notices, (std::vector<std::string>{"主动技能冷却中"}));
}

TEST_F(WeaponWorldActionsTest, TheBasicBoltHitsAndSplashes) {
    auto world = weapon_world("player_leiming");
    auto& staff = dynamic_cast<PlayerStormMagic&>(*world->player_weapon());
    put_player(*world, {100, 100});
    const std::string hit = place(*world, {300, 100});
    const std::string beside = place(*world, {300, 150});
    world->request_basic_attack();
    world->step(STEP);  // the press is served by the step
    ASSERT_TRUE(world->attack().pending_skill);
    step_until(*world, [&] { return !world->attack().pending_skill; });
    ASSERT_EQ(staff.shots.size(), 1u);
    step_until(*world, [&] { return staff.shots.empty(); });
    const std::int64_t damage = damage_of(*world, *world->basic_skill());
    EXPECT_EQ(lost(*world, hit), damage);
    // The splash is 45 percent of the hit, but at least 1. At a damage of 12 that would be 5.
    EXPECT_EQ(lost(*world, beside), std::max<std::int64_t>(1, PlayerStormMagic::rounded_share(damage, 4500, 10000)));
}

TEST_F(WeaponWorldActionsTest, TheEndOfTheRaidClearsEverythingInFlight) {
    auto world = weapon_world("player_leiming");
    auto& staff = dynamic_cast<PlayerStormMagic&>(*world->player_weapon());
    put_player(*world, {100, 100});
    const std::string far = place(*world, {450, 100});
    world->request_skill();
    // The sigil must be down before the attack button is held, so that a field and a bolt exist
    // side by side.
    step_until(*world, [&] { return !world->attack().pending_skill; });
    world->set_attack_held(true);
    // Limited to 60 steps, about 1 s, because the field is gone 2 s after its release and has to
    // be there still when the raid ends.
    step_until(*world, [&] { return !staff.shots.empty(); }, 60);
    ASSERT_TRUE(staff.field);
    ASSERT_FALSE(staff.shots.empty());
    // Ending the raid empties the weapon at once, without another step.
    world->finish(false, RaidWorld::OUT_OF_HEALTH);
    EXPECT_FALSE(staff.field);
    EXPECT_TRUE(staff.shots.empty());
    EXPECT_TRUE(staff.effects.empty());
    // The bolt was still on its way over 350 px and must not deal its damage on being cleared.
    EXPECT_EQ(lost(*world, far), 0);
}

}  // namespace
}  // namespace game::raid_test

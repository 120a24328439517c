/*
 * Runs PlayerWeapon::attack_pose over a table of draw and recoil states and compares phase,
 * progress, kind and direction with the expected pose.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "features/raid/world/player_weapon.h"

namespace game {
namespace {

using engine::Vector2;

TEST(PlayerWeaponTest, TheAttackPoseIsTheWindupThenTheRecoilThenNone) {
    struct Case {
        bool drawing;
        double progress;
        double recoil;
        BodyPose::Phase phase;
        double expected;
    };
    // While drawing, progress is capped at 1 and a NaN counts as 0. Otherwise the recoil decides:
    // 1 - 0.03 / 0.12 = 0.75 of the recovery is done, and no recoil left means no pose.
    const std::vector<Case> cases = {
        {true, 0.25, 0.0, BodyPose::Phase::windup, 0.25},
        {true, 7.0, 0.0, BodyPose::Phase::windup, 1.0},       // a progress past the end is the end
        {true, std::nan(""), 0.0, BodyPose::Phase::windup, 0.0},
        {false, 0.9, 0.03, BodyPose::Phase::recover, 0.75},  // 0.03 of 0.12 s of recoil left
        {false, 0.9, 0.0, BodyPose::Phase::none, 0.0},
    };
    for (const Case& c : cases) {
        const BodyPose pose =
            PlayerWeapon::attack_pose(BodyPose::Kind::bow, c.drawing, c.progress, c.recoil, 0.12, {0, -1});
        EXPECT_EQ(pose.phase, c.phase) << c.progress;
        EXPECT_NEAR(pose.progress, c.expected, 1e-12) << c.progress;
        EXPECT_EQ(pose.kind, c.phase == BodyPose::Phase::none ? BodyPose::Kind::none : BodyPose::Kind::bow);
        // The direction is kept even when the phase is none and the kind is cleared.
        EXPECT_EQ(pose.direction, Vector2(0, -1));
    }
    const BodyPose kept =
        PlayerWeapon::attack_pose(BodyPose::Kind::staff, true, 0.5, 0.0, 0.12, {std::nan(""), 0});
    EXPECT_EQ(kept.direction, Vector2(1, 0)) << "a direction that is not a number is not taken";
}

}  // namespace
}  // namespace game

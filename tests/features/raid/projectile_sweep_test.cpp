/*
 * Checks where along a motion a moving circle first touches a round target or a wall, and which of
 * the two counts. Fractions run from 0 at the start to 1 at the end; a missed target gives -1, but
 * an unobstructed wall query gives 1. before_wall compares the two results, so both conventions
 * must hold together.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/collision_world.h"
#include "features/raid/projectile_sweep.h"

namespace game {
namespace {

using engine::Vector2;

TEST(ProjectileSweepTest, ContactFractionCases) {
    struct Case {
        Vector2 from, to, center;
        double radius;
        double expected;
        const char* why;
    };
    // Head on, radius 1 around x = 5 is entered at x = 4, hence 4 / 10 = 0.4.
    const Case cases[] = {
        {{0, 0}, {10, 0}, {5, 0}, 1, 0.4, "head on"},
        {{0, 0}, {10, 0}, {5, 1}, 1, 0.5, "tangent"},
        {{0, 0}, {10, 0}, {5, 1.5}, 1, -1, "passing by"},
        {{0, 0}, {-10, 0}, {0, 0.5}, 1, 0, "starting inside, moving away"},
        {{0, 0}, {0, 0}, {5, 0}, 1, -1, "zero motion outside"},
        {{0, 0}, {0, 0}, {0.5, 0}, 1, 0, "zero motion inside"},
        {{0, 0}, {3, 0}, {5, 0}, 1, -1, "stopping short"},
        {{0, 0}, {10, 0}, {-5, 0}, 1, -1, "behind"},
        {{0, 0}, {10, 0}, {5, 0}, NAN, -1, "not a radius"},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ProjectileSweep::contact_fraction(c.from, c.to, c.center, c.radius), c.expected, 1e-9) << c.why;
    }
}

TEST(ProjectileSweepTest, WallFractionAndTheContactBeforeIt) {
    engine::CollisionWorld space;
    const engine::Rect2 wall{100, -50, 20, 100};
    ASSERT_NE(space.add_static_body({&wall, 1}, 1), engine::INVALID_BODY);
    // The circle stops with its centre a radius short of the wall's left edge: (100 - 10) / 200 =
    // 0.45.
    EXPECT_NEAR(ProjectileSweep::wall_fraction(space, {0, 0}, {200, 0}, 10), 0.45, 1e-6);
    EXPECT_DOUBLE_EQ(ProjectileSweep::wall_fraction(space, {0, 0}, {50, 0}, 10), 1.0);
    EXPECT_DOUBLE_EQ(ProjectileSweep::wall_fraction(space, {0, 0}, {0, 0}, 10), 1.0) << "zero motion";
    EXPECT_DOUBLE_EQ(ProjectileSweep::wall_fraction(space, {0, 100}, {200, 0}, 10), 1.0) << "parallel, past it";
    EXPECT_DOUBLE_EQ(ProjectileSweep::wall_fraction(space, {95, 0}, {-50, 0}, 10), 0.0)
        << "starting in the wall, whatever the motion";
    EXPECT_DOUBLE_EQ(ProjectileSweep::wall_fraction(space, {NAN, 0}, {1, 0}, 10), 0.0) << "refused input stops";

    // A wall fraction of 1 means no wall was met, so a contact at the very end still counts; an
    // earlier tie goes to the wall.
    EXPECT_TRUE(ProjectileSweep::before_wall(1, 1));
    EXPECT_FALSE(ProjectileSweep::before_wall(0.5, 0.5));
    EXPECT_FALSE(ProjectileSweep::before_wall(0, 0));
    EXPECT_TRUE(ProjectileSweep::before_wall(0.4, 0.45));
    EXPECT_FALSE(ProjectileSweep::before_wall(-1, 1));
}

}  // namespace
}  // namespace game

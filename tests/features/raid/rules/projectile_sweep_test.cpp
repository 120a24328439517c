/*
 * Checks the three answers a projectile's flight is decided by, against numbers worked out by
 * hand: where a moving point first meets a circle, how far a moving circle gets before a wall, and
 * whether a contact comes early enough to count before that wall. The fractions share one scale, 0
 * at the start of the motion and 1 at its end. A missed circle reads -1 while an unobstructed wall
 * sweep reads 1, so before_wall can compare the two directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/collision_world.h"
#include "features/raid/records/raid_actor.h"
#include "features/raid/rules/projectile_sweep.h"

namespace game::raid_test {
namespace {

using engine::Vector2;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct ContactCase {
    std::string name;
    Vector2 from, to, center;
    double radius;
    double expected;
};

TEST(ProjectileSweepTest, ContactFractionAgainstACircle) {
    // Head on, the circle's edge lies at 50 - 10 = 40 on a path of 100, hence 0.4. A start inside
    // or on the circle is a contact at 0 whichever way the motion goes, and a negative or
    // non-finite input answers -1 just like a miss.
    const std::vector<ContactCase> cases = {
        {"head on", {0, 0}, {100, 0}, {50, 0}, 10, 0.4},
        {"tangent graze", {0, 10}, {20, 10}, {10, 0}, 10, 0.5},
        {"passes just outside", {0, 10.001}, {20, 10.001}, {10, 0}, 10, -1},
        {"parallel beside", {0, 30}, {100, 30}, {50, 0}, 10, -1},
        {"start inside moving away", {52, 0}, {100, 0}, {50, 0}, 10, 0},
        {"start inside moving in", {45, 0}, {100, 0}, {50, 0}, 10, 0},
        {"start on the circle moving away", {60, 0}, {100, 0}, {50, 0}, 10, 0},
        {"zero motion outside", {0, 0}, {0, 0}, {50, 0}, 10, -1},
        {"zero motion inside", {50, 5}, {50, 5}, {50, 0}, 10, 0},
        {"circle behind the start", {100, 0}, {200, 0}, {50, 0}, 10, -1},
        {"circle beyond the end", {0, 0}, {30, 0}, {50, 0}, 10, -1},
        {"ends exactly on the circle", {0, 0}, {40, 0}, {50, 0}, 10, 1},
        {"zero radius on the path", {0, 0}, {100, 0}, {50, 0}, 0, 0.5},
        {"zero radius off the path", {0, 0}, {100, 0}, {50, 1}, 0, -1},
        {"negative radius", {0, 0}, {100, 0}, {50, 0}, -5, -1},
        {"radius not a number", {0, 0}, {100, 0}, {50, 0}, NaN, -1},
        {"not finite", {NaN, 0}, {100, 0}, {50, 0}, 10, -1},
        {"infinite radius", {0, 0}, {100, 0}, {50, 0}, std::numeric_limits<double>::infinity(), -1},
    };
    for (const ContactCase& c : cases) {
        // A NaN result fails here as well, because no difference from NaN is within the tolerance.
        EXPECT_NEAR(ProjectileSweep::contact_fraction(c.from, c.to, c.center, c.radius), c.expected, 1e-9) << c.name;
    }
}

TEST(ProjectileSweepTest, ContactBeforeTheWall) {
    struct Case {
        double contact, wall;
        bool counts;
    };
    // A contact has to be strictly nearer than the wall, so the tie at 0.5 does not count. A wall
    // fraction of 1 is the exception: it is also the answer for free motion, so a contact at
    // exactly 1 still counts.
    for (const Case& c : std::vector<Case>{{1, 1, true}, {0.5, 0.5, false}, {0, 0, false}, {0.49, 0.5, true},
                                           {0, 0.5, true}, {-1, 1, false}, {-1, 0.5, false}, {0.99, 1, true},
                                           {1.0000001, 1, false}, {NaN, 1, false}}) {
        EXPECT_EQ(ProjectileSweep::before_wall(c.contact, c.wall), c.counts) << c.contact << " / " << c.wall;
    }
}

// A wall 40 x 200 with its left face at x = 280, from y = 200 to 400.
class WallFractionTest : public ::testing::Test {
protected:
    void SetUp() override {
        const engine::Rect2 wall{280, 200, 40, 200};
        // A fatal failure here keeps the test body from running against a space without the wall.
        ASSERT_NE(space.add_static_body({&wall, 1}, RaidActor::SOLID_LAYER), engine::INVALID_BODY);
    }
    engine::CollisionWorld space;
};

TEST_F(WallFractionTest, SweptCircleAgainstAWall) {
    struct Case {
        std::string name;
        Vector2 from, motion;
        double radius, expected, tolerance;
    };
    // With radius 6 the circle touches the face at x = 274, which is 74 of 100 along, hence 0.74.
    // Touching without overlap leaves the motion free, and refused input answers 0, no movement at
    // all.
    const std::vector<Case> cases = {
        {"free motion", {100, 100}, {100, 0}, 6, 1, 0},
        {"head on", {200, 300}, {100, 0}, 6, 0.74, 1e-6},
        {"zero radius head on", {200, 300}, {100, 0}, 0, 0.8, 1e-6},
        {"start overlapping", {276, 300}, {-100, 0}, 6, 0, 0},
        {"start overlapping, zero motion", {276, 300}, {0, 0}, 6, 0, 0},
        {"start inside, zero radius", {300, 300}, {-50, 0}, 0, 0, 0},
        {"zero motion, free", {100, 100}, {0, 0}, 6, 1, 0},
        {"zero motion and zero radius, free", {100, 100}, {0, 0}, 0, 1, 0},
        {"parallel, touching the face", {274, 250}, {0, 100}, 6, 1, 0},
        {"parallel, clear of the face", {260, 150}, {0, 300}, 6, 1, 0},
        {"grazing the corner", {200, 194}, {200, 0}, 6, 1, 0},
        // Touches the corner (280, 200) once 5² + dx² = 6²: at x = 280 − √11.
        {"clipping the corner", {200, 195}, {200, 0}, 6, (80.0 - std::sqrt(11.0)) / 200.0, 1e-6},
        {"refused input", {NaN, 100}, {100, 0}, 6, 0, 0},
        {"negative radius", {100, 100}, {100, 0}, -1, 0, 0},
    };
    for (const Case& c : cases) {
        const double fraction = ProjectileSweep::wall_fraction(space, c.from, c.motion, c.radius);
        EXPECT_NEAR(fraction, c.expected, c.tolerance) << c.name;
        ASSERT_TRUE(fraction >= 0.0 && fraction <= 1.0) << c.name;
        // The circle where the sweep stops never overlaps the wall (unless it started so).
        if (fraction > 0.0 && c.from.is_finite() && c.radius >= 0.0) {
            EXPECT_FALSE(space.intersect_circle(c.from + c.motion * fraction, c.radius, RaidActor::SOLID_LAYER))
                << c.name;
        }
    }
}

}  // namespace
}  // namespace game::raid_test

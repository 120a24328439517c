/*
 * Checks the shape of an attack fan, the hit test of a circle against that fan, and the side of
 * the square used for culling an attack. Fan widths are passed in degrees, while a point's angle()
 * comes back in radians. The expected values are worked out by hand, and many hit cases come in
 * pairs that lie just inside and just outside one edge.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "features/raid/rules/attack_geometry.h"

namespace game {
namespace {

using engine::Vector2;

TEST(AttackGeometryTest, TheFanIsTheOriginTwentyFiveArcPointsAndTheOriginAgain) {
    const auto fan = AttackGeometry::sector_points(100, 90);
    ASSERT_EQ(fan.size(), 27u);
    EXPECT_EQ(fan.front(), Vector2());
    EXPECT_EQ(fan.back(), Vector2());
    // The 90 degrees are centred on the x axis, so 25 arc points make 24 steps of 3.75 degrees:
    // -45 at index 1, 0 at index 13 and 45 at index 25.
    EXPECT_NEAR(fan[1].angle(), -M_PI / 4, 1e-12);
    EXPECT_NEAR(fan[13].x, 100, 1e-12);
    EXPECT_NEAR(fan[13].y, 0, 1e-12);
    EXPECT_NEAR(fan[25].angle(), M_PI / 4, 1e-12);
    for (int i = 1; i <= 25; ++i) EXPECT_NEAR(fan[i].length(), 100, 1e-9);
}

TEST(AttackGeometryTest, ACircleTouchingTheFanIsHit) {
    struct Case {
        Vector2 facing;
        Vector2 target;
        double radius;
        double angle;
        bool hit;
        const char* why;
    };
    // Reach 100 from the origin.
    const Case cases[] = {
        {{1, 0}, {105, 0}, 10, 90, true, "touches the arc"},
        {{1, 0}, {111, 0}, 10, 90, false, "just beyond the arc"},
        {{1, 0}, {50, 60}, 7.08, 90, true, "reaches the fan's edge at 45 degrees"},
        {{1, 0}, {50, 60}, 7.0, 90, false, "short of the fan's edge"},
        {{1, 0}, {40, 5}, 0, 90, true, "a point inside"},
        {{0, 1}, {0, 105}, 10, 90, true, "turned down"},
        {{0, 1}, {105, 0}, 10, 90, false, "turned away"},
        {{1, 0}, {0, 90}, 1, 180, true, "a half disc holds its side"},
        {{1, 0}, {-10, 0}, 10, 180, true, "behind, reaching the origin"},
        {{1, 0}, {-11, 0}, 10, 180, false, "behind, short of the origin"},
        {{1, 0}, {NAN, 0}, 10, 90, false, "not a point"},
    };
    // From (50, 60) to the 45 degree edge is 10 / sqrt(2), about 7.071, so a radius of 7.08
    // reaches it and 7.0 does not.
    for (const Case& c : cases) {
        EXPECT_EQ(AttackGeometry::sector_hits({}, c.facing, c.target, c.radius, 100, c.angle), c.hit)
            << c.why;
    }
    // The same test away from the origin.
    EXPECT_TRUE(AttackGeometry::sector_hits({300, 200}, {-1, 0}, {195, 200}, 10, 100, 90));
}

TEST(AttackGeometryTest, CullingSquaresFitWhatEachPhaseDraws) {
    EnemyAttackView view;
    view.kind = EnemyAttackKind::ground_zone;
    view.reach = 300;
    view.area_radius = 50;
    view.target_offset = {300, 400};
    EXPECT_DOUBLE_EQ(AttackGeometry::extent(view), 480.0 + 500.0)
        << "a zone warning reaches to its target point";
    // The same view is reused, so fields that are not set again carry over. The offset (300, 400),
    // whose length gave the 500 above, is still set here but adds nothing for a melee sector.
    view.kind = EnemyAttackKind::melee_sector;
    view.reach = 20;
    view.area_radius = 0;
    EXPECT_DOUBLE_EQ(AttackGeometry::extent(view), 64.0);
    view.phase = EnemyAttackView::Phase::projectile;
    view.radius = 8;
    EXPECT_DOUBLE_EQ(AttackGeometry::extent(view), 64.0);
    view.phase = EnemyAttackView::Phase::impact;
    view.area_radius = 20;
    EXPECT_DOUBLE_EQ(AttackGeometry::extent(view), 40.0);
    view.phase = EnemyAttackView::Phase::zone;
    view.area_radius = 84;
    EXPECT_DOUBLE_EQ(AttackGeometry::extent(view), 130.0);
}

}  // namespace
}  // namespace game

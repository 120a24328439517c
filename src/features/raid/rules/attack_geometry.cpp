/*
 * Builds the fan polygon of a sector attack, tests a round target against that same polygon, and
 * sizes the square an attack view needs. The hit test first moves the target into the fan's own
 * frame, where the fan opens about +x from the origin, then tries the crossing test and, failing
 * that, the distance to the edges. No state is kept between calls.
 */
#include "features/raid/rules/attack_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game {

namespace {

double distance_to_segment(engine::Vector2 p, engine::Vector2 a, engine::Vector2 b) {
    const engine::Vector2 ab = b - a;
    const double length_squared = ab.length_squared();
    // Clamping keeps the nearest point on the segment itself. A segment of zero length, such as an
    // edge of a fan with reach 0, takes t = 0 instead of dividing by zero.
    const double t = length_squared > 0.0 ? std::clamp((p - a).dot(ab) / length_squared, 0.0, 1.0) : 0.0;
    return p.distance_to(a + ab * t);
}

// Crossing test over the polygon's consecutive edges.
bool inside(const std::vector<engine::Vector2>& polygon, engine::Vector2 p) {
    bool in = false;
    for (std::size_t i = 0; i + 1 < polygon.size(); ++i) {
        const engine::Vector2 a = polygon[i], b = polygon[i + 1];
        // The uneven comparison gives a vertex exactly at p.y to one side only, so it is not
        // counted twice, and skips horizontal edges, so the division below never meets b.y == a.y.
        if ((a.y > p.y) != (b.y > p.y)) {
            const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x) in = !in;
        }
    }
    return in;
}

}  // namespace

std::vector<engine::Vector2> AttackGeometry::sector_points(double reach, double angle_degrees) {
    // Half the opening in radians: 90 degrees gives pi/4, so the arc runs from -45 to +45 degrees
    // in steps of 3.75.
    const double half = angle_degrees * std::numbers::pi / 360.0;
    std::vector<engine::Vector2> points;
    points.reserve(SECTOR_CHORDS + 3);
    points.push_back({});
    for (int i = 0; i <= SECTOR_CHORDS; ++i) {
        const double angle = -half + 2.0 * half * static_cast<double>(i) / SECTOR_CHORDS;
        points.push_back(engine::Vector2::from_angle(angle) * reach);
    }
    points.push_back({});
    return points;
}

bool AttackGeometry::sector_hits(engine::Vector2 origin, engine::Vector2 facing, engine::Vector2 target,
                                  double target_radius, double reach, double angle_degrees) {
    if (!origin.is_finite() || !facing.is_finite() || !target.is_finite() || !std::isfinite(target_radius) ||
        !std::isfinite(reach) || !std::isfinite(angle_degrees)) {
        return false;
    }
    const engine::Vector2 local = (target - origin).rotated(-facing.angle());
    const std::vector<engine::Vector2> fan = sector_points(reach, angle_degrees);
    if (inside(fan, local)) return true;
    // A centre outside the fan still hits when its circle reaches an edge. The repeated origin at
    // the end of the fan lets these pairs cover both straight sides.
    for (std::size_t i = 0; i + 1 < fan.size(); ++i) {
        if (distance_to_segment(local, fan[i], fan[i + 1]) <= target_radius) return true;
    }
    return false;
}

double AttackGeometry::extent(const EnemyAttackView& view) {
    using Phase = EnemyAttackView::Phase;
    if (view.phase == Phase::projectile) return std::max(48.0, 8.0 * view.radius);
    if (view.phase == Phase::impact) return std::max(32.0, 2.0 * view.area_radius);
    if (view.phase == Phase::zone) return std::max(32.0, 1.5 * view.area_radius + 4.0);
    // For example, reach 100 and area radius 50 give max(64, 160, 79) = 160.
    double value = std::max({64.0, 1.6 * view.reach, 1.5 * view.area_radius + 4.0});
    // A zone telegraphed far from its caster is still drawn while its target point is near.
    if (view.kind == EnemyAttackKind::ground_zone) value += view.target_offset.length();
    return value;
}

}  // namespace game

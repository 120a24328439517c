#include "features/raid/projectile_sweep.h"

#include <cmath>

namespace game {

namespace {

constexpr std::uint32_t SOLID_LAYER = 1;

}  // namespace

double ProjectileSweep::wall_fraction(const engine::CollisionWorld& space, engine::Vector2 from,
                                      engine::Vector2 motion, double radius) {
    // The collision world refuses what it cannot answer as blocked: the shot stops where it is.
    if (space.intersect_circle(from, radius, SOLID_LAYER)) return 0.0;
    if (motion.length_squared() == 0.0) return 1.0;
    const double fraction = space.cast_circle(from, motion, radius, SOLID_LAYER);
    return std::isfinite(fraction) ? std::fmin(1.0, std::fmax(0.0, fraction)) : 0.0;
}

double ProjectileSweep::contact_fraction(engine::Vector2 from, engine::Vector2 to, engine::Vector2 center,
                                         double radius) {
    if (!from.is_finite() || !to.is_finite() || !center.is_finite() || !std::isfinite(radius) || radius < 0.0) {
        return -1.0;
    }
    const engine::Vector2 offset = from - center;
    const double c = offset.length_squared() - radius * radius;
    if (c <= 0.0) return 0.0;
    const engine::Vector2 d = to - from;
    const double a = d.length_squared();
    if (a == 0.0) return -1.0;
    const double b = 2.0 * offset.dot(d);
    const double discriminant = b * b - 4.0 * a * c;
    if (discriminant < 0.0) return -1.0;
    // `from` lies outside, so the smaller root is where the segment enters the circle.
    const double t = (-b - std::sqrt(discriminant)) / (2.0 * a);
    return t >= 0.0 && t <= 1.0 ? t : -1.0;
}

bool ProjectileSweep::before_wall(double contact, double wall) {
    return contact >= 0.0 && (contact < wall || (wall == 1.0 && contact <= 1.0));
}

}  // namespace game

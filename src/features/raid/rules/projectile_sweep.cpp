#include "features/raid/rules/projectile_sweep.h"

#include <algorithm>
#include <cmath>

#include "features/raid/records/raid_actor.h"

namespace game {

double ProjectileSweep::wall_fraction(const engine::CollisionWorld& space, engine::Vector2 from,
                                      engine::Vector2 motion, double radius) {
    // The cast tests the start for overlap first and refuses what it cannot answer with 0.
    const double fraction = space.cast_circle(from, motion, radius, RaidActor::SOLID_LAYER);
    if (!std::isfinite(fraction)) return 0.0;
    return std::clamp(fraction, 0.0, 1.0);
}

double ProjectileSweep::contact_fraction(engine::Vector2 from, engine::Vector2 to, engine::Vector2 center,
                                         double radius) {
    if (!from.is_finite() || !to.is_finite() || !center.is_finite() || !std::isfinite(radius) || radius < 0.0) {
        return -1.0;
    }
    const engine::Vector2 offset = from - center;
    const double outside = offset.length_squared() - radius * radius;
    if (outside <= 0.0) return 0.0;
    const engine::Vector2 motion = to - from;
    const double a = motion.length_squared();
    if (a == 0.0) return -1.0;
    // a t² + 2 b t + outside = 0; starting outside, the segment can only reach the circle while it
    // moves towards the centre (b < 0).
    const double b = offset.dot(motion);
    if (b >= 0.0) return -1.0;
    const double discriminant = b * b - a * outside;
    if (discriminant < 0.0) return -1.0;
    // The nearer root in the form that does not cancel: outside / (−b + √disc).
    const double t = outside / (-b + std::sqrt(discriminant));
    if (!std::isfinite(t) || t < 0.0 || t > 1.0) return -1.0;
    return t;
}

bool ProjectileSweep::before_wall(double contact, double wall) {
    return contact >= 0.0 && (contact < wall || (wall == 1.0 && contact <= 1.0));
}

}  // namespace game

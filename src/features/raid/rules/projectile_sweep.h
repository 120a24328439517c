#pragma once

#include "engine/core/collision_world.h"
#include "engine/core/vector2.h"

namespace game {

// Swept-circle tests of a moving shot: against the walls of a collision space (layer 1) and
// against one actor circle. Every answer is defined: a zero motion, a zero radius or input that is
// not finite never divides by zero and never reads as a free path it is not. Shared by the
// player's weapons, the enemies' shots and the rift's skills.
class ProjectileSweep {
public:
    // The largest fraction 0..1 of `motion` that a circle of `radius` starting at `from` travels
    // without overlapping a wall: 0 when it overlaps one already (whatever the motion), 1 when the
    // whole motion is free (a zero motion outside every wall included). The circle at the returned
    // fraction never overlaps a wall. Refused input (not finite, negative radius) answers 0.
    static double wall_fraction(const engine::CollisionWorld& space, engine::Vector2 from, engine::Vector2 motion,
                                double radius);
    // The first fraction t in [0, 1] at which from + t × (to − from) lies on the circle (a tangent
    // touch included); 0 when `from` lies inside or on it, whichever way the segment points; −1
    // when the segment never reaches it, a zero-length segment outside the circle included.
    static double contact_fraction(engine::Vector2 from, engine::Vector2 to, engine::Vector2 center, double radius);
    // A contact counts when it is at least 0 and comes before the wall, or at most 1 when the
    // motion was wholly free. A contact exactly at the wall does not count.
    static bool before_wall(double contact, double wall);
};

}  // namespace game

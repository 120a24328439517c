#pragma once

#include "engine/core/collision_world.h"
#include "engine/core/vector2.h"

namespace game {

// Swept-circle collision of a moving shot: how far it gets before a wall, where along its motion
// it first touches a circle, and which of the two comes first. Shared by the player's weapons,
// the enemies' shots and the rift's skills.
class ProjectileSweep {
public:
    // The share 0..1 of `motion` that a circle of `radius` at `from` travels before it touches a
    // solid of collision layer 1: 0 when it already overlaps one (or the input is refused), 1 when
    // the whole motion is free (a zero motion included).
    static double wall_fraction(const engine::CollisionWorld& space, engine::Vector2 from, engine::Vector2 motion,
                                double radius);
    // 0 when `from` lies within the circle; else the first fraction 0..1 along from -> to at which
    // the segment meets it (a tangent touch included), or -1 when it never does (a segment of
    // zero length outside it, or input that is not finite).
    static double contact_fraction(engine::Vector2 from, engine::Vector2 to, engine::Vector2 center, double radius);
    // A contact that counts: at or after the start, and before the wall, or anywhere up to the
    // end when the motion was wholly free.
    static bool before_wall(double contact, double wall);
};

}  // namespace game

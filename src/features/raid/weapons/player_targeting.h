#pragma once

#include <string>

#include "engine/core/vector2.h"

namespace game {

class RaidWorld;
struct EnemyRecord;

// Finding the nearest visible enemy and steering homing shots. An enemy is visible from a point
// when the world's sight ray from there to its position meets no wall.
class PlayerTargeting {
public:
    // The longest sub-step of any homing flight.
    static constexpr double MAX_FLIGHT_STEP = 1.0 / 60.0;

    // The nearest living enemy within `reach` (inclusive) visible from `origin`; of equal
    // distances the earlier in `enemies` wins. A sight ray is cast only for an enemy that would
    // beat the best so far. Null when none.
    static EnemyRecord* nearest(RaidWorld& world, engine::Vector2 origin, double reach);
    // `nearest`, and `direction` turned to the enemy found unless it stands on `origin`.
    static EnemyRecord* face_nearest(RaidWorld& world, engine::Vector2 origin, double reach, engine::Vector2& direction);

    // Once per flight sub-step, before the shot moves: drops a target that is gone, dead or out
    // of sight from `position`; with none and `retarget` on, takes the nearest visible enemy
    // within `remaining`; then points `direction` straight at the target, unless the two points
    // coincide. `target` is an enemy uid, empty for none.
    static void steer(RaidWorld& world, engine::Vector2 position, double remaining, std::string& target,
                      engine::Vector2& direction, bool retarget);

    // The same for any flying record with `position`, `remaining`, `target` (uid) and `direction`.
    template <typename Shot>
    static void steer(RaidWorld& world, Shot& shot, bool retarget) {
        steer(world, shot.position, shot.remaining, shot.target, shot.direction, retarget);
    }
};

}  // namespace game

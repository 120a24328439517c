#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "features/raid/records/player_shot.h"

namespace game {

class PlayerProjectileDef;
class RaidWorld;
class SkillDef;
struct EnemyRecord;

// The flight shared by the player's homing shots: sub-steps of at most
// PlayerTargeting::MAX_FLIGHT_STEP, each steering first, and the single-hit travel that stops at
// the first enemy or wall (fireballs and bolts; arrows have a multi-contact travel of their own).
class ShotFlight {
public:
    // The outcome of one single-hit travel: the uid of the enemy hit (empty for none) and whether
    // the shot ended (a hit, a wall, or its range flown out).
    struct Travel {
        std::string hit;
        bool ended = false;
    };

    // The keys every shot starts with: `uid`, at the player's position flying `direction`, the
    // release `damage`, the skill's range to fly, `target` (or none), and the flight row's speed
    // and sweep radius (half its width).
    static void launch(PlayerShot& shot, const RaidWorld& world, std::string uid, const SkillDef& skill,
                       std::int64_t damage, engine::Vector2 direction, const EnemyRecord* target,
                       const PlayerProjectileDef& flight);

    // Flies `seconds` (cut again while more than 0.0000001 s is left): in each sub-step the shot
    // steers with its `retarget` flag when `homing`, then `travel(speed × sub-step)` moves it and
    // answers false once the shot ended, which stops the flight. False when the shot ended.
    static bool fly(RaidWorld& world, PlayerShot& shot, double seconds, bool homing,
                    const std::function<bool(double distance)>& travel);

    // Moves the shot by `requested` px (at most its `remaining`), stopping at the nearest enemy
    // contact before the wall (the earlier enemy in the list on equal fractions) or at the wall.
    // `remaining` drops by the whole distance even when the shot stopped early. The caller applies
    // its hit effect to the enemy named.
    static Travel single_hit(RaidWorld& world, PlayerShot& shot, double requested);

    // `single_hit`, handing the enemy hit to `on_hit(shot, enemy_uid)` with a copy of the shot:
    // its record may go with a clear inside the hit. False once the shot ended.
    template <class Shot, class OnHit>
    static bool travel_to_hit(RaidWorld& world, Shot& shot, double requested, OnHit&& on_hit) {
        const Travel travel = single_hit(world, shot, requested);
        if (!travel.hit.empty()) {
            const Shot copy = shot;
            on_hit(copy, travel.hit);
        }
        return !travel.ended;
    }
};

}  // namespace game

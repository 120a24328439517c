/*
 * Starts shots and carries them through a step in short slices, so that a homing shot turns often
 * and its path bends smoothly. Each slice hands a distance to the caller's travel function; the
 * single-hit travel here sweeps it against walls and enemies, moves the shot and reports how it
 * ended. Position and remaining range live in the shot itself and carry over to the next slice.
 */
#include "features/raid/weapons/shot_flight.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/numbers.h"
#include "features/raid/rules/projectile_sweep.h"
#include "features/raid/weapons/player_targeting.h"
#include "features/raid/world/raid_world.h"

namespace game {

void ShotFlight::launch(PlayerShot& shot, const RaidWorld& world, std::string uid, const SkillDef& skill,
                        std::int64_t damage, engine::Vector2 direction, const EnemyRecord* target,
                        const PlayerProjectileDef& flight) {
    shot.uid = std::move(uid);
    shot.position = world.player_position();
    shot.direction = direction;
    shot.damage = damage;
    shot.remaining = skill.range();
    shot.target = target ? target->uid : std::string();
    shot.speed = flight.speed();
    shot.radius = flight.width() * 0.5;
}

bool ShotFlight::fly(RaidWorld& world, PlayerShot& shot, double seconds, bool homing,
                     const std::function<bool(double distance)>& travel) {
    double left = std::isfinite(seconds) ? seconds : 0.0;
    // A step of 0.04 s flies as two slices of 1/60 s and one of about 0.0067 s. Zero, negative or
    // non-finite time flies nothing and leaves the shot going.
    while (left > engine::Numbers::TIME_EPSILON) {
        const double sub = std::min(left, PlayerTargeting::MAX_FLIGHT_STEP);
        if (homing) PlayerTargeting::steer(world, shot, shot.retarget);
        if (!travel(shot.speed * sub)) return false;
        left -= sub;
    }
    return true;
}

ShotFlight::Travel ShotFlight::single_hit(RaidWorld& world, PlayerShot& shot, double requested) {
    const double distance = std::max(0.0, std::min(std::isfinite(requested) ? requested : 0.0, shot.remaining));
    const engine::Vector2 motion = shot.direction * distance;
    const engine::Vector2 end = shot.position + motion;
    const double wall = ProjectileSweep::wall_fraction(world.space(), shot.position, motion, shot.radius);
    // Both radii are summed because the sweep takes the enemy as a point: radii 6 and 14 touch at
    // 20 px between centres.
    const double contact_radius =
        shot.radius + (world.runtime() ? static_cast<double>(world.runtime()->actor_radius()) : 0.0);

    Travel result;
    double best = 0.0;
    for (const EnemyRecord& enemy : world.enemies()) {
        if (!enemy.alive || enemy.removed) continue;
        const double c = ProjectileSweep::contact_fraction(shot.position, end, enemy.position, contact_radius);
        if (!ProjectileSweep::before_wall(c, wall)) continue;
        // The empty uid marks that no contact is stored yet, so the starting 0.0 in `best` is
        // never compared.
        if (result.hit.empty() || c < best) {
            result.hit = enemy.uid;
            best = c;
        }
    }
    // Fractions are parts of `motion`: a contact at 0.4 of a 10 px travel leaves the shot 4 px on.
    shot.position = shot.position + motion * (result.hit.empty() ? wall : best);
    shot.remaining -= distance;
    result.ended = !result.hit.empty() || wall < 1.0 || shot.remaining <= 0.0;
    return result;
}

}  // namespace game

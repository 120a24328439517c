/*
 * Picks targets for the player's attacks and turns shots toward them. The search takes the world's
 * enemies in list order and compares squared distances, and the steering falls back on that search
 * when a shot has lost its target. Nothing is kept between calls: target and direction live with
 * the caller.
 */
#include "features/raid/weapons/player_targeting.h"

#include <cmath>

#include "features/raid/world/raid_world.h"

namespace game {

EnemyRecord* PlayerTargeting::nearest(RaidWorld& world, engine::Vector2 origin, double reach) {
    if (!origin.is_finite() || !std::isfinite(reach) || reach < 0.0) return nullptr;
    double best = reach * reach;
    EnemyRecord* result = nullptr;
    for (EnemyRecord& enemy : world.enemies()) {
        if (!enemy.alive || enemy.removed) continue;
        const double d = origin.distance_squared_to(enemy.position);
        // Written as a negated `<=` so that a NaN distance is skipped too. With reach 100, `best`
        // starts at 10000: a first enemy exactly 100 px away passes, a second at the same distance
        // does not.
        if (!(d <= best) || (d == best && result)) continue;
        if (!world.attack_path_clear(origin, enemy.position)) continue;
        result = &enemy;
        // Lowered only after the sight test, so a near enemy behind a wall can't shut out a
        // visible one farther off.
        best = d;
    }
    return result;
}

EnemyRecord* PlayerTargeting::face_nearest(RaidWorld& world, engine::Vector2 origin, double reach,
                                           engine::Vector2& direction) {
    EnemyRecord* enemy = nearest(world, origin, reach);
    if (enemy) {
        const engine::Vector2 toward = RaidWorld::straight_direction(origin, enemy->position);
        if (toward.length_squared() > 0.0) direction = toward;
    }
    return enemy;
}

void PlayerTargeting::steer(RaidWorld& world, engine::Vector2 position, double remaining, std::string& target,
                            engine::Vector2& direction, bool retarget) {
    const EnemyRecord* held = target.empty() ? nullptr : world.find_enemy(target);
    if (held && (!held->alive || !world.attack_path_clear(position, held->position))) held = nullptr;
    if (!held && retarget) held = nearest(world, position, remaining);
    // Without a target the uid is emptied and `direction` stays, so the shot keeps its course.
    target = held ? held->uid : std::string();
    if (!held) return;
    const engine::Vector2 toward = RaidWorld::straight_direction(position, held->position);
    if (toward.length_squared() > 0.0) direction = toward;
}

}  // namespace game

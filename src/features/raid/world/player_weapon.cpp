/*
 * Shared behaviour of the player's weapons: following the movement direction, and turning windup
 * and recoil times into a body pose with a progress from 0 to 1. World values fall back to neutral
 * ones while the runtime or session is absent.
 */
#include "features/raid/world/player_weapon.h"

#include <algorithm>
#include <cmath>

#include "features/raid/world/raid_world.h"

namespace game {

PlayerWeapon::~PlayerWeapon() = default;

void PlayerWeapon::track_movement(engine::Vector2 displacement) {
    // The bound is on the squared length. A player standing still keeps the last aim, and a zero
    // vector is never normalized.
    if (displacement.is_finite() && displacement.length_squared() > 0.0001) aim = displacement.normalized();
}

void PlayerWeapon::show_aim(RaidWorld&) {}

double PlayerWeapon::actor_radius(const RaidWorld& world) {
    return world.runtime() ? static_cast<double>(world.runtime()->actor_radius()) : 0.0;
}

BodyPose PlayerWeapon::attack_pose(BodyPose::Kind tool, bool drawing, double progress, double recoil,
                                   double recoil_seconds, engine::Vector2 direction) {
    BodyPose pose;
    if (drawing) {
        pose.kind = tool;
        pose.phase = BodyPose::Phase::windup;
    } else if (recoil > 0.0) {
        pose.kind = tool;
        pose.phase = BodyPose::Phase::recover;
        // Recoil counts down while progress counts up: 0.03 s left of 0.12 s gives 0.75.
        progress = 1.0 - recoil / recoil_seconds;
    } else {
        progress = 0.0;
    }
    pose.progress = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
    if (direction.is_finite()) pose.direction = direction;
    return pose;
}

double PlayerWeapon::radius_multiplier(const RaidWorld& world) {
    return world.session() ? world.session()->rift_radius_multiplier() : 1.0;
}

double PlayerWeapon::windup_progress(const SkillDef& skill, double remaining) {
    if (!std::isfinite(remaining)) return 1.0;
    // At least 1 ms, so an instant skill doesn't divide by zero. A 400 ms windup with 0.1 s left
    // gives 0.75.
    const double windup_ms = std::max<double>(1.0, static_cast<double>(skill.windup_ms()));
    return std::clamp(1.0 - remaining * 1000.0 / windup_ms, 0.0, 1.0);
}

}  // namespace game

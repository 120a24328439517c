#include "features/raid/world/player_weapon.h"

#include <algorithm>
#include <cmath>

#include "features/raid/world/raid_world.h"

namespace game {

PlayerWeapon::~PlayerWeapon() = default;

void PlayerWeapon::track_movement(engine::Vector2 displacement) {
    if (displacement.is_finite() && displacement.length_squared() > 0.0001) aim = displacement.normalized();
}

void PlayerWeapon::show_aim(RaidWorld&) {}

double PlayerWeapon::actor_radius(const RaidWorld& world) {
    return world._runtime ? static_cast<double>(world._runtime->actor_radius()) : 0.0;
}

void PlayerWeapon::pose_body(RaidActor& body, std::string_view tool, bool drawing, double progress, double recoil,
                             double recoil_seconds, engine::Vector2 direction) {
    if (drawing) {
        body.set_attack_pose(tool, "windup", progress, direction);
    } else if (recoil > 0.0) {
        body.set_attack_pose(tool, "recover", 1.0 - recoil / recoil_seconds, direction);
    } else {
        body.set_attack_pose("", "", 0.0, direction);
    }
}

double PlayerWeapon::radius_multiplier(const RaidWorld& world) {
    return world.session ? world.session->rift_radius_multiplier() : 1.0;
}

double PlayerWeapon::windup_progress(const SkillDef& skill, double remaining) {
    if (!std::isfinite(remaining)) return 1.0;
    const double windup_ms = std::max<double>(1.0, static_cast<double>(skill.windup_ms()));
    return std::clamp(1.0 - remaining * 1000.0 / windup_ms, 0.0, 1.0);
}

}  // namespace game

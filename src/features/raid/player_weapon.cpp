/*
 * Supplies the weapon's base behaviour: aim follows movement, and showing it does nothing.
 */
#include "features/raid/player_weapon.h"

namespace game {

PlayerWeapon::~PlayerWeapon() = default;

void PlayerWeapon::track_movement(engine::Vector2 displacement) {
    // A movement of 0.01 units or less keeps the last aim.
    if (displacement.is_finite() && displacement.length_squared() > 0.0001) aim = displacement.normalized();
}

void PlayerWeapon::show_aim(RaidWorld&) {}

}  // namespace game

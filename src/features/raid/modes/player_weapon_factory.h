#pragma once

#include <memory>
#include <string_view>

#include "features/raid/world/player_weapon.h"

namespace game {

// The weapon of a player by its id: "player_riftwind" archery, "player_leiming" storm magic,
// "player_liaoxing" fire magic. Null for any other player (and for a weapon this build lacks):
// that player is the plain slime with the world's melee slash.
class PlayerWeaponFactory {
public:
    static std::unique_ptr<PlayerWeapon> create(std::string_view player_id);
    static std::unique_ptr<PlayerWeapon> archery();
    static std::unique_ptr<PlayerWeapon> storm_magic();
    static std::unique_ptr<PlayerWeapon> fire_magic();
};

}  // namespace game

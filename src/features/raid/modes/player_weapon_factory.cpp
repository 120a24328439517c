/*
 * Matches the whole player id, case included, and makes a new weapon on each successful call,
 * which the caller then owns.
 */
#include "features/raid/modes/player_weapon_factory.h"

#include "features/raid/weapons/player_archery.h"
#include "features/raid/weapons/player_fire_magic.h"
#include "features/raid/weapons/player_storm_magic.h"

namespace game {

std::unique_ptr<PlayerWeapon> PlayerWeaponFactory::create(std::string_view player_id) {
    if (player_id == "player_riftwind") return archery();
    if (player_id == "player_leiming") return storm_magic();
    if (player_id == "player_liaoxing") return fire_magic();
    // Ids without a branch above end here, the empty id included, so callers have to handle a null
    // weapon.
    return nullptr;
}

// Each weapon joins here as it is built.

std::unique_ptr<PlayerWeapon> PlayerWeaponFactory::archery() { return std::make_unique<PlayerArchery>(); }

std::unique_ptr<PlayerWeapon> PlayerWeaponFactory::storm_magic() { return std::make_unique<PlayerStormMagic>(); }

std::unique_ptr<PlayerWeapon> PlayerWeaponFactory::fire_magic() { return std::make_unique<PlayerFireMagic>(); }

}  // namespace game

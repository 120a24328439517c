/*
 * Gives a world pointers to static factory functions, so nothing is built here and no factory
 * object has to outlive the call.
 */
#include "features/raid/modes/raid_modes.h"

#include "features/raid/modes/player_weapon_factory.h"
#include "features/raid/modes/raid_mode_factory.h"
#include "features/raid/world/raid_world.h"

namespace game {

void RaidModes::install(RaidWorld& world) {
    world.set_controller_factory(&RaidModeFactory::controller);
    world.set_weapon_factory(&PlayerWeaponFactory::create);
    world.set_rift_skills_factory(&RaidModeFactory::rift_skills);
}

}  // namespace game

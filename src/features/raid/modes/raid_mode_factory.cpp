/*
 * Picks a controller by the exact name of the generation mode and hands the caller a newly made
 * object to own.
 */
#include "features/raid/modes/raid_mode_factory.h"

#include "features/raid/map/raid_map.h"
#include "features/raid/rift/rift_map.h"
#include "features/raid/rift/rift_skills.h"
#include "features/raid/tower/tower_map.h"

namespace game {

std::unique_ptr<RaidMapController> RaidModeFactory::controller(std::string_view generation_mode) {
    if (generation_mode == "rift_v1") return rift();
    if (generation_mode == "tower_v1") return tower();
    // Takes any name not matched above, an empty one too, so a misspelt mode plays as the forest
    // instead of failing.
    return forest();
}

// Each mode's controller joins here as it is built.

std::unique_ptr<RaidMapController> RaidModeFactory::forest() { return std::make_unique<RaidMap>(); }

std::unique_ptr<RaidMapController> RaidModeFactory::tower() { return std::make_unique<TowerMap>(); }

std::unique_ptr<RaidMapController> RaidModeFactory::rift() { return std::make_unique<RiftMap>(); }

std::unique_ptr<RiftAutoSkillRunner> RaidModeFactory::rift_skills() { return std::make_unique<RiftSkills>(); }

}  // namespace game

#pragma once

#include <memory>
#include <string_view>

#include "features/raid/world/raid_map_controller.h"
#include "features/raid/world/rift_auto_skill_runner.h"

namespace game {

// Makes the parts of a raid that depend on the map's generation mode. Null means the mode has no
// such part in this build; the world then refuses to set up the map.
class RaidModeFactory {
public:
    // "rift_v1" the rift floors, "tower_v1" the tower floors, any other generated mode the forest.
    static std::unique_ptr<RaidMapController> controller(std::string_view generation_mode);
    static std::unique_ptr<RaidMapController> forest();
    static std::unique_ptr<RaidMapController> tower();
    static std::unique_ptr<RaidMapController> rift();
    // The rift's automatic skills.
    static std::unique_ptr<RiftAutoSkillRunner> rift_skills();
};

}  // namespace game

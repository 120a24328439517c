#pragma once

#include <memory>
#include <string_view>

#include "core/config/generated/config_types.h"

namespace game {

class RaidWorld;

// The continuous spawner of generated maps: reinforcements around the player through the world's
// `_spawn_enemy`, and the removal of distant enemies off screen.
class EnemySpawnDirector {
public:
    // Finds the map's spawn rule; nothing without one or on a static map.
    void setup(RaidWorld& world, std::string_view map_id, std::string_view seed_text);
    void update(RaidWorld& world, double delta);

    // None when the map has no continuous spawning.
    std::shared_ptr<const EnemySpawnRuleDef> rule;
};

}  // namespace game

#include "features/raid/enemy_spawn_director.h"

#include "features/raid/raid_world.h"

namespace game {

// No map spawns continuously yet: the rule stays empty and no reinforcement comes.

void EnemySpawnDirector::setup(RaidWorld&, std::string_view, std::string_view) { rule.reset(); }

void EnemySpawnDirector::update(RaidWorld&, double) {}

}  // namespace game

#pragma once

#include <cstdint>
#include <string>

#include "engine/core/vector2.h"
#include "features/raid/records/enemy_attack_view.h"

namespace game {

// One lingering ground zone of an enemy attack: it checks the player every `tick` seconds while
// it lasts and outlives the enemy that cast it.
struct EnemyZone {
    std::string uid;  // unique within the raid
    EnemyAttackView view;  // phase "zone", at the centre
    engine::Vector2 point;
    double radius = 0.0;
    double remaining = 0.0;   // lifetime left
    double tick = 0.0;        // seconds between checks
    double until_tick = 0.0;  // time until the next check
    std::int64_t damage = 0;  // fixed at the release
    std::string source;       // uid of the enemy that cast it
    std::string monster_id;

    // Leaves its list once the walk over it is done.
    bool removed = false;
};

}  // namespace game

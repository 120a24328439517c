#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/vector2.h"
#include "features/raid/records/enemy_attack_view.h"

namespace game {

// One flying enemy projectile in the world's `projectiles`. Only the enemy attack rules create,
// move and remove them. Everything it needs of the enemy that fired it is copied at the release,
// so the shot flies on unchanged when that enemy dies or leaves.
struct EnemyShot {
    // Shared by every shot of one release: the first hit of any of them ends the volley's damage.
    struct Volley {
        bool hit = false;
    };

    std::string uid;  // unique within the raid
    // Phase "projectile"; its position is the shot's position. Its look (kind, effect pictures)
    // also shapes the shot's impact flash.
    EnemyAttackView view;
    engine::Vector2 direction;
    double speed = 0.0;
    double radius = 0.0;
    double remaining = 0.0;  // distance still to fly
    std::int64_t damage = 0;
    std::shared_ptr<Volley> volley;
    std::string source;      // uid of the enemy that fired
    std::string monster_id;  // and its monster

    // Leaves `projectiles` at the end of the step.
    bool removed = false;
};

}  // namespace game

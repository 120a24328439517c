#pragma once

#include <string>

#include "features/raid/records/enemy_attack_view.h"

namespace game {

// A short-lived view after an enemy strike ("recover") or at an impact ("impact").
struct AttackFlash {
    std::string uid;  // unique within the raid
    EnemyAttackView view;
    double remaining = 0.0;  // seconds left
    double duration = 0.0;   // total seconds

    // Leaves its list once the walk over it is done.
    bool removed = false;
};

}  // namespace game

#pragma once

#include <cstdint>

namespace game {

class GameSession;

// Enemy strength scaled by the player's power at departure.
class EnemyScaling {
public:
    void setup(const GameSession& session);
    // At least 1.
    std::int64_t health(std::int64_t base) const;
    // 0 for a base of 0 or less, else at least 1.
    std::int64_t damage(std::int64_t base) const;

    double loot_multiplier = 1.0;
};

}  // namespace game

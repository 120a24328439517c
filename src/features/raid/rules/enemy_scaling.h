#pragma once

#include <cstdint>

#include "features/session/player_stats.h"

namespace game {

class GameSession;

// Enemy strength scaled by the player's power at departure: one power ratio from the raid's entry
// stats against the selected player's base values, and from it the multipliers of enemy hit
// points, enemy damage and monster drop chances. Set up once per raid; potions and rift cards
// taken later change nothing here.
class EnemyScaling {
public:
    // Computes the power and the three multipliers from the rule "scaling_default", the selected
    // player, its basic attack's effect and the raid record's stats. Without the rule, the player
    // or the effect every multiplier stays 1.
    void setup(const GameSession& session);
    // max(1, round(base x health_multiplier)), at most 2147483647.
    std::int64_t health(std::int64_t base) const;
    // 0 for a base of 0 or less, else max(1, round(base x damage_multiplier)), at most 2147483647.
    std::int64_t damage(std::int64_t base) const;

    double power = 1.0;
    double health_multiplier = 1.0;
    double damage_multiplier = 1.0;
    double loot_multiplier = 1.0;
    // The raid record's stats at set-up.
    PlayerStats entry_stats;
};

}  // namespace game

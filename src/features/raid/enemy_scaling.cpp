#include "features/raid/enemy_scaling.h"

#include <algorithm>

namespace game {

// Unscaled until the scaling rule is built: every multiplier is 1.

void EnemyScaling::setup(const GameSession&) { loot_multiplier = 1.0; }

std::int64_t EnemyScaling::health(std::int64_t base) const { return std::max<std::int64_t>(1, base); }

std::int64_t EnemyScaling::damage(std::int64_t base) const { return base <= 0 ? 0 : base; }

}  // namespace game

/*
 * Rejects the first scaling row whose four weights do not add up to 1.
 */
#include "core/config/validators/enemy_scaling_rules.h"

#include <cmath>

#include "core/config/validators/raw_rows.h"

namespace game {

std::string EnemyScalingRules::validate(const RawTables& tables) {
    for (const auto& row : RawRows::table(tables, "enemy_scaling")) {
        const double sum = RawRows::number(row, "attack_weight") + RawRows::number(row, "health_weight") +
                           RawRows::number(row, "defense_weight") + RawRows::number(row, "speed_weight");
        // The tolerance absorbs floating-point rounding, as in 0.1 + 0.2; the negated comparison
        // also rejects a NaN sum.
        if (!(std::fabs(sum - 1.0) <= WEIGHT_TOLERANCE)) return "enemy_scaling: weights must sum to 1";
    }
    return {};
}

}  // namespace game

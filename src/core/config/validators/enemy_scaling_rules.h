#pragma once

#include <string>

#include "core/config/raw_tables.h"

namespace game {

// Every enemy scaling row splits the player's strength among its four weights.
class EnemyScalingRules {
public:
    static constexpr double WEIGHT_TOLERANCE = 0.000001;

    static std::string validate(const RawTables& tables);
};

}  // namespace game

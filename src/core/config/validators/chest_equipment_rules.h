#pragma once

#include <cstdint>
#include <string>

#include "core/config/raw_tables.h"

namespace game {

// The extra equipment draw of containers: a chance only with a pool, and every such pool picks
// exactly one piece of equipment by a positive total weight within the cap.
class ChestEquipmentRules {
public:
    static constexpr std::int64_t WEIGHT_CAP = 2147483647;

    static std::string validate(const RawTables& tables);
};

}  // namespace game

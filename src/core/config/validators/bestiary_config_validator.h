#pragma once

#include <string>

#include "core/config/raw_tables.h"

namespace game {

// One bestiary entry per monster with its own display order; every entry has kill milestones
// with distinct thresholds.
class BestiaryConfigValidator {
public:
    static std::string validate(const RawTables& tables);
};

}  // namespace game

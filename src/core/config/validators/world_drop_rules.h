#pragma once

#include <string>

#include "core/config/raw_tables.h"

namespace game {

// Ground drops fade and expire off screen within their total lifetime.
class WorldDropRules {
public:
    static std::string validate(const RawTables& tables);
};

}  // namespace game

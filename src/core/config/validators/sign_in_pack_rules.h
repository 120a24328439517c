#pragma once

#include <cstdint>
#include <string>

#include "core/config/raw_tables.h"

namespace game {

// Rewarded-ad placements and the seven-day sign-in: each placement grants what its purpose
// says, the one sign-in rule runs a seven-day cycle made up by a placement of its own
// timezone, and every day of the cycle has one non-empty reward.
class SignInPackRules {
public:
    static constexpr const char* GEM_PLACEMENT = "ad_gems";
    static constexpr const char* RULE_ID = "sign_in_default";
    static constexpr std::int64_t CYCLE_DAYS = 7;

    static std::string validate(const RawTables& tables);
};

}  // namespace game

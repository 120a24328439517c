#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/config/raw_tables.h"

namespace game {

// The collection room: the one rule collection_default; monsters and collectible items matched
// one to one; each collectible priced and reaching the player only through its own monster's
// death, one at a time; no other source of collectibles; and an income ledger that stays within
// the whole numbers a JSON number holds exactly.
class CollectionConfigValidator {
public:
    static constexpr std::string_view RULE_ID = "collection_default";
    static constexpr std::int64_t MAX_EXACT_INTEGER = 9007199254740991;

    static std::string validate(const RawTables& tables);

    // T x C + D x 3600 - 1 <= MAX_EXACT_INTEGER, computed exactly; false when it would leave
    // the 64-bit range.
    static bool income_fits(std::int64_t total_price, std::int64_t capacity_seconds,
                            std::int64_t value_divisor);
};

}  // namespace game

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/config_catalog.h"
#include "engine/core/json_reader.h"

namespace game {

// The collection room's ledger arithmetic: displayed collectibles earn income units over time,
// `denominator()` units making one coin.
class CollectionRules {
public:
    static constexpr std::int64_t MAX_TIME = 253402300799;  // 9999-12-31 23:59:59 UTC
    static constexpr std::int64_t MAX_SAFE_INTEGER = 9007199254740991;
    static constexpr std::string_view RULE_ID = "collection_default";

    static std::shared_ptr<const CollectionRuleDef> rule(const ConfigCatalog& catalog);
    // The `sell_price` of the first economy row of the entry's item; 0 when either is missing.
    static std::int64_t value(const ConfigCatalog& catalog, std::string_view entry_id);
    static std::int64_t total_value(const ConfigCatalog& catalog, const std::vector<std::string>& entry_ids);
    // `value_divisor` x 3600; 0 without a rule.
    static std::int64_t denominator(const ConfigCatalog& catalog);
    // The profile's `collection` ledger (an absent key is valid).
    static bool valid(const engine::Json& profile, const ConfigCatalog& catalog);
};

}  // namespace game

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/config_catalog.h"
#include "engine/core/json_reader.h"
#include "features/session/collection_view.h"

namespace game {

// The collection room's ledger arithmetic: displayed collectibles earn income units over time,
// `denominator()` units making one coin.
class CollectionRules {
public:
    static constexpr std::int64_t MAX_TIME = 253402300799;  // 9999-12-31 23:59:59 UTC
    static constexpr std::int64_t MAX_SAFE_INTEGER = 9007199254740991;
    static constexpr std::string_view RULE_ID = "collection_default";

    // The entry rows by ascending `sort_order`.
    static std::vector<std::shared_ptr<const CollectionEntryDef>> entries(const ConfigCatalog& catalog);
    // The entry that displays the collectible, or none.
    static std::shared_ptr<const CollectionEntryDef> entry_for_item(const ConfigCatalog& catalog,
                                                                    std::string_view item_id);
    static std::shared_ptr<const CollectionRuleDef> rule(const ConfigCatalog& catalog);
    // The `sell_price` of the first economy row of the entry's item; 0 when either is missing.
    static std::int64_t value(const ConfigCatalog& catalog, std::string_view entry_id);
    static std::int64_t total_value(const ConfigCatalog& catalog, const std::vector<std::string>& entry_ids);
    // `value_divisor` x 3600; 0 without a rule.
    static std::int64_t denominator(const ConfigCatalog& catalog);
    // A clock reading within 0..MAX_TIME.
    static std::int64_t clamp_time(std::int64_t now);
    // A copy of the profile's ledger, or a fresh one starting at `now`.
    static engine::Json state(const engine::Json& profile, std::int64_t now);
    // The displayed entry ids of a ledger.
    static std::vector<std::string> displayed(const engine::Json& ledger);
    // Credits the income up to `now` into the profile's ledger (creating it). A clock that stands
    // still or went back credits nothing, and `last_time` never moves backwards, so no interval is
    // paid twice; time beyond the capacity is dropped, not carried.
    static void accrue(engine::Json& profile, const ConfigCatalog& catalog, std::int64_t now);
    // The ledger as `accrue` would leave it at `now`; the profile is not changed.
    static CollectionView view(const engine::Json& profile, const ConfigCatalog& catalog, std::int64_t now);
    // The profile's `collection` ledger (an absent key is valid).
    static bool valid(const engine::Json& profile, const ConfigCatalog& catalog);
};

}  // namespace game

/*
 * Works out how many units of an item a profile can sell and what a sale pays. Counts are read
 * afresh from the profile's JSON on each call, and pricing is integer arithmetic, with fractions
 * of a coin passed on as hundredths.
 */
#include "features/session/sale_rules.h"

#include <algorithm>
#include <string>

#include "engine/core/numbers.h"
#include "features/session/inventory_store.h"
#include "features/session/profile_rules.h"

namespace game {

std::int64_t SaleRules::sellable_count(const engine::Json& profile, std::string_view item_id) {
    if (!profile.is_object()) return 0;
    const auto list = [&](const char* key) {
        const auto it = profile.find(key);
        return it == profile.end() ? ItemList() : InventoryStore::from_json(*it);
    };
    std::int64_t count = InventoryStore::count_of(list("stash"), item_id) -
                         InventoryStore::count_of(list("loadout"), item_id);
    const auto worn = profile.find("equipment");
    if (worn != profile.end() && worn->is_object()) {
        for (std::string_view slot : ProfileRules::SLOTS) {
            const auto id = worn->find(std::string(slot));
            if (id != worn->end() && id->is_string() && id->get_ref<const std::string&>() == item_id) {
                --count;
                // One unit is held back even if both slots name the same item.
                break;
            }
        }
    }
    // The loadout may list more units than the stash holds, which would give a negative count.
    return std::max<std::int64_t>(0, count);
}

bool SaleRules::sold_in_bulk(std::string_view category) {
    return category != "consumable" && category != "collectible";
}

bool SaleRules::price(std::int64_t base_coins, std::int64_t sale_percent, std::int64_t carried, SaleQuote& quote) {
    std::int64_t hundredths = 0;
    std::int64_t coins = 0;
    // With base 250, bonus 15 and 60 carried, hundredths are 3750 + 60 = 3810, giving 250 + 38 =
    // 288 coins and remainder 10. Locals hold the results until every step has fitted.
    if (!engine::Numbers::checked_mul(base_coins, sale_percent, hundredths) ||
        !engine::Numbers::checked_add(hundredths, carried, hundredths) ||
        !engine::Numbers::checked_add(base_coins, hundredths / 100, coins)) {
        return false;
    }
    quote.coins = coins;
    quote.remainder = hundredths % 100;
    return true;
}

}  // namespace game

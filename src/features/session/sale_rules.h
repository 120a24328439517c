#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/json_reader.h"
#include "features/session/sale_quote.h"

namespace game {

// Prices of sales and what of the stash may be sold. The sale bonus is whole percentage points;
// the hundredths of a coin it yields are carried in the profile from one sale to the next.
class SaleRules {
public:
    // Stash units less the loadout's units, less one more when the item is worn; never below 0.
    static std::int64_t sellable_count(const engine::Json& profile, std::string_view item_id);
    // Consumables and collectibles are only ever sold one kind at a time.
    static bool sold_in_bulk(std::string_view category);
    // Prices `base_coins` with the bonus and the carried hundredths into the quote's `coins` and
    // `remainder`. False when the result does not fit 64 bits; the quote is then untouched.
    static bool price(std::int64_t base_coins, std::int64_t sale_percent, std::int64_t carried, SaleQuote& quote);
};

}  // namespace game

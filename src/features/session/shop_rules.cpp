/*
 * Checks an offer's shape, multiplies its price and count by a quantity, and records an unlocked
 * character in the profile.
 */
#include "features/session/shop_rules.h"

#include <algorithm>

#include "engine/core/numbers.h"

namespace game {

bool ShopRules::well_formed(const ShopOfferDef& offer) {
    if (offer.category() == "slime") return offer.player_id().is_string();
    return offer.item_id().is_string();
}

bool ShopRules::totals(const ShopOfferDef& offer, std::int64_t quantity, std::int64_t& cost, std::int64_t& count) {
    // A cost that overflows ends the test before the count is computed, so use both outputs only
    // on true.
    return engine::Numbers::checked_mul(offer.price(), quantity, cost) &&
           engine::Numbers::checked_mul(offer.count(), quantity, count);
}

void ShopRules::unlock_player(engine::Json& profile, const std::string& player_id, const std::string& selected_id,
                              const std::string& default_id) {
    engine::Json& owned = profile["owned_players"];
    // An absent key reads as null here and is replaced like any other non-list.
    if (!owned.is_array()) owned = engine::Json::array({default_id});
    if (std::find(owned.begin(), owned.end(), engine::Json(player_id)) == owned.end()) owned.push_back(player_id);
    profile["selected_player_id"] = selected_id;
}

}  // namespace game

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/config/config_catalog.h"
#include "engine/core/json_reader.h"

namespace game {

// Offers of the shop and the unlock of a character.
class ShopRules {
public:
    // Largest quantity of one purchase, and largest item count it may deliver.
    static constexpr std::int64_t MAX_QUANTITY = 2147483647;
    static constexpr std::int64_t MAX_COUNT = 2147483647;
    static constexpr std::string_view EXCHANGE_ID = "exchange_gems_coins";

    // A character unlock names a player; every other offer names an item.
    static bool well_formed(const ShopOfferDef& offer);
    // `price` x quantity and `count` x quantity; false when either does not fit 64 bits.
    static bool totals(const ShopOfferDef& offer, std::int64_t quantity, std::int64_t& cost, std::int64_t& count);
    // Adds the player to the owned players, creating the list with the default player when the
    // profile has none, and writes the current selection so that both keys exist together.
    static void unlock_player(engine::Json& profile, const std::string& player_id, const std::string& selected_id,
                              const std::string& default_id);
};

}  // namespace game

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/generated/config_types.h"
#include "engine/core/color.h"
#include "engine/core/rect2.h"

namespace game {

class Button;
class ConfigCatalog;
class GameShell;

// What the shop's item tabs share: where their list, detail card and buy button stand, which
// offer is selected, the texts of an offer card and the purchase itself.
class ShopOffers {
public:
    ShopOffers() = delete;

    using Offers = std::vector<std::shared_ptr<const ShopOfferDef>>;

    // The band under the tabs: the list on the left, the detail card right of it, the buy button
    // under the detail card (beside the header's back button at the bottom).
    static constexpr engine::Rect2 LIST{16.0, 150.0, 636.0, 306.0};
    static constexpr engine::Rect2 DETAIL{664.0, 150.0, 280.0, 306.0};
    static constexpr engine::Rect2 BUY{664.0, 466.0, 280.0, 58.0};

    // The rows of a shop tab in table order, leaving out those whose item the catalog lacks.
    static Offers of_category(const ConfigCatalog& catalog, std::string_view category);
    // The offer `selected_offer` names when it is in the list, else the first one, whose id then
    // becomes the selection; null for an empty list.
    static const ShopOfferDef* selected(GameShell& app, const Offers& offers);
    // The localized name of an item's rarity; empty when either is missing.
    static std::string rarity_name(const GameShell& app, std::string_view item_id);
    static std::string item_of(const ShopOfferDef& offer);

    // The texts of an offer card: `OfferName` centred at the top and clipped to the card (also its
    // tooltip), `OfferRarity` in `rarity_rect`, a coin and `OfferPrice` from `price_at`.
    static void card_texts(GameShell& app, Button& card, const ShopOfferDef& offer, const engine::Rect2& rarity_rect,
                           engine::Vector2 price_at, engine::Color rarity_color);

    // The confirm window, unless one is on top already (the second tap of a double tap).
    static void confirm_once(GameShell& app, const std::string& title, const std::string& message,
                             std::function<void()> callback);
    // Buys and reports the outcome: the success text, or the session's message with nothing spent.
    static void buy(GameShell& app, const std::string& offer_id, std::int64_t quantity, const std::string& success);
};

}  // namespace game

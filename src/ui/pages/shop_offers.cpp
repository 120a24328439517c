/*
 * Picks the offers a shop tab can show, keeps the shell's selected offer pointing at one of them
 * and carries a purchase to the session. `selected` works on a list such as `of_category` returns
 * and may overwrite the shared `selected_offer`. `confirm_once` and `buy` are separate steps: the
 * caller joins them by calling `buy` from the callback.
 */
#include "ui/pages/shop_offers.h"

#include <algorithm>

#include "shell/game_shell.h"
#include "ui/kit/button.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"

namespace game {

using engine::HorizontalAlignment;

ShopOffers::Offers ShopOffers::of_category(const ConfigCatalog& catalog, std::string_view category) {
    Offers offers;
    for (const auto& offer : catalog.rows<ShopOfferDef>()) {
        if (offer->category() != category) continue;
        const std::string item = item_of(*offer);
        // An item id that is not text arrives here as an empty string, so such a row is dropped
        // without asking the catalog.
        if (!item.empty() && catalog.get_item(item)) offers.push_back(offer);
    }
    return offers;
}

// The result is borrowed from a shared pointer in `offers`, so the list must stay alive while it
// is used.
const ShopOfferDef* ShopOffers::selected(GameShell& app, const Offers& offers) {
    if (offers.empty()) return nullptr;
    const auto named = std::find_if(offers.begin(), offers.end(),
                                    [&app](const auto& offer) { return offer->id() == app.selected_offer; });
    if (named != offers.end()) return named->get();
    // Storing the fallback makes the shell name the same offer that the page shows, also after a
    // tab change has cleared the selection.
    app.selected_offer = offers.front()->id();
    return offers.front().get();
}

std::string ShopOffers::rarity_name(const GameShell& app, std::string_view item_id) {
    const auto item = app.catalog().get_item(item_id);
    const auto rarity = item ? app.catalog().get<RarityDef>(item->rarity_id()) : nullptr;
    return rarity ? app.catalog().text(rarity->name_key()) : std::string();
}

std::string ShopOffers::item_of(const ShopOfferDef& offer) {
    return offer.item_id().is_string() ? offer.item_id().get<std::string>() : std::string();
}

void ShopOffers::card_texts(GameShell& app, Button& card, const ShopOfferDef& offer, const engine::Rect2& rarity_rect,
                            engine::Vector2 price_at, engine::Color rarity_color) {
    const std::string item = item_of(offer);
    const std::string name = app.item_name(item);
    const double width = card.get_size().x;
    // A long name runs out at the card's edges.
    card.set_clip_contents(true);
    card.set_tooltip_text(name);
    Kit::label(&card, name, {4.0, 4.0, width - 8.0, 28.0}, 17.0, Kit::PAPER, HorizontalAlignment::center)
        ->set_name("OfferName");
    Kit::label(&card, rarity_name(app, item), rarity_rect, 16.0, rarity_color)->set_name("OfferRarity");
    constexpr double COIN = 22.0;
    Kit::icon(&card, "coin", {price_at.x, price_at.y + 2.0, COIN, COIN});
    // The width makes the label end 6 before the card's right edge: on a card 194 wide with
    // `price_at.x` 10 it starts at 36 and is 152 wide, ending at 188.
    Kit::label(&card, std::to_string(offer.price()), {price_at.x + COIN + 4.0, price_at.y, width - price_at.x - COIN - 10.0, 26.0},
               18.0, Kit::YELLOW)
        ->set_name("OfferPrice");
}

void ShopOffers::confirm_once(GameShell& app, const std::string& title, const std::string& message,
                              std::function<void()> callback) {
    // The request is dropped, not queued: its callback never runs.
    if (app.top_window_kind() == WindowKind::CONFIRM) return;
    app.confirm_action(title, message, std::move(callback));
}

void ShopOffers::buy(GameShell& app, const std::string& offer_id, std::int64_t quantity, const std::string& success) {
    GameSession* session = app.session();
    // Without a session the test yields false, so the press is still reported, as a failure.
    app.action(session && session->buy(offer_id, quantity), success);
}

}  // namespace game

/*
 * Builds the potion part of the shop: a row of family filters, a scrolling grid of offers, and a
 * detail panel with a buy button for the chosen offer. Filter and card presses do not change the
 * widgets; they write the filter, scroll offset and selection to the shell and ask for a refresh,
 * and build reads those fields again. Within build the offers are filtered, sorted and searched
 * for the selection before cards are made, and the grid gets its size before the scroll offset is
 * restored. Buying runs from the button through a quantity prompt to ShopOffers::buy.
 */
#include "ui/pages/potion_shop.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "features/session/profile_value.h"
#include "shell/game_shell.h"
#include "ui/kit/button.h"
#include "ui/kit/drag_scroll.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/text_format.h"
#include "ui/kit/texture_rect.h"
#include "ui/pages/shop_offers.h"

namespace game {

using engine::HorizontalAlignment;
using engine::Rect2;

namespace {

constexpr double PADDING = 12.0;
constexpr double FILTER_HEIGHT = 38.0;
constexpr double FILTER_GAP = 6.0;
constexpr double LIST_TOP = PADDING + FILTER_HEIGHT + 6.0;
// Exactly two rows of cards and the gap between them are visible.
constexpr double LIST_HEIGHT = 2 * PotionShop::CARD_HEIGHT + PotionShop::CARD_GAP;

// Where a family stands in the list order: an item without a family first, one the list does
// not name last.
std::size_t family_rank(std::string_view family) {
    // Rank 0 is kept for an empty family, so listed ones start at 1. For an unlisted name
    // std::find returns the end, which gives size + 1 and sorts after the rest.
    if (family.empty()) return 0;
    const auto at = std::find(PotionShop::FAMILIES.begin(), PotionShop::FAMILIES.end(), family);
    return static_cast<std::size_t>(at - PotionShop::FAMILIES.begin()) + 1;
}

// Without a session the family is empty, so a filter other than "all" removes every offer, and
// under "all" the order depends on price alone.
std::string family_of(const GameShell& app, const ShopOfferDef& offer) {
    GameSession* session = app.session();
    return session ? session->potion_family(ShopOffers::item_of(offer)) : std::string();
}

// Common potions in paper, the next rarity in cyan, anything rarer in red.
engine::Color rarity_tint(const GameShell& app, std::string_view item_id) {
    const auto item = app.catalog().get_item(item_id);
    const auto rarity = item ? app.catalog().get<RarityDef>(item->rarity_id()) : nullptr;
    // An unknown item or rarity counts as order 1 and gets the common colour.
    const std::int64_t order = rarity ? rarity->sort_order() : 1;
    if (order <= 1) return Kit::PAPER;
    return order == 2 ? Kit::CYAN : Kit::RED;
}

// Rounds to the nearest whole unit, with halves away from zero: 12.5 is stored as 13.
std::int64_t whole_offset(double offset) { return static_cast<std::int64_t>(std::llround(offset)); }

}  // namespace

std::int64_t PotionShop::_most_affordable(std::int64_t coins, std::int64_t price) {
    // Handles a zero or negative price before the division. Otherwise the quotient is cut to whole
    // potions, so 250 coins at 60 allow 4, and a negative balance is clamped to 0.
    if (price <= 0) return MOST_AT_ONCE;
    return std::clamp<std::int64_t>(coins / price, 0, MOST_AT_ONCE);
}

void PotionShop::build(GameShell& app, engine::Control& page) {
    Panel* panel = Kit::panel(&page, ShopOffers::LIST);
    panel->set_name("PotionShop");
    const double inner = ShopOffers::LIST.size.x - 2 * PADDING;
    // The filters share the inner width after the gaps between them are taken off, so adding a
    // family narrows them all.
    const double width = (inner - (FAMILIES.size() - 1) * FILTER_GAP) / FAMILIES.size();
    for (std::size_t i = 0; i < FAMILIES.size(); ++i) {
        const std::string family(FAMILIES[i]);
        // The title is taken from TITLES by the family's index, so both arrays must keep the same
        // order.
        Kit::button(panel, "PotionFilter_" + family, TITLES[i], {PADDING + i * (width + FILTER_GAP), PADDING, width, FILTER_HEIGHT},
                    [&app, family] {
                        // The old offset and selection belong to the previous list, so they are
                        // reset together with the filter, before the refresh that reads them.
                        app.potion_filter = family;
                        app.potion_scroll_y = 0;
                        app.selected_offer.clear();
                        app.refresh_page();
                    },
                    "", app.potion_filter == family ? "selected" : "dark", 18.0);
    }

    ShopOffers::Offers offers = ShopOffers::of_category(app.catalog(), "consumable");
    if (app.potion_filter != "all") {
        std::erase_if(offers, [&app](const auto& offer) { return family_of(app, *offer) != app.potion_filter; });
    }
    // With no offers left, the page ends at the filter row, without list, note or detail, and
    // another filter can still be picked.
    if (offers.empty()) return;
    // Sorts by family rank, then by price. The sort is stable, so offers equal in both keep the
    // order in which they were fetched.
    std::stable_sort(offers.begin(), offers.end(), [&app](const auto& a, const auto& b) {
        const std::size_t ra = family_rank(family_of(app, *a));
        const std::size_t rb = family_rank(family_of(app, *b));
        return ra != rb ? ra < rb : a->price() < b->price();
    });
    // Chosen from the filtered list, so the detail panel matches what is shown. The pointer is
    // used at the end of the function, so the offers must stay alive and unchanged until then.
    const ShopOfferDef* chosen = ShopOffers::selected(app, offers);

    auto* scroll = panel->add<DragScroll>("PotionScroll");
    scroll->app = &app;
    scroll->set_rect({PADDING, LIST_TOP, inner, LIST_HEIGHT});
    scroll->set_horizontal_scroll_mode(ScrollContainer::ScrollMode::DISABLED);
    auto* grid = scroll->add<engine::Control>("PotionGrid");
    grid->set_mouse_filter(engine::MouseFilter::IGNORE);
    int index = 0;
    for (const auto& offer : offers) _card(app, *grid, *offer, *scroll, index++);
    const int rows = (index + COLUMNS - 1) / COLUMNS;
    grid->set_custom_minimum_size({0.0, rows * CARD_HEIGHT + (rows - 1) * CARD_GAP});
    // The list has its size now: back to where the player left it, and every move remembered.
    scroll->update_scroll_layout();
    // The offset is restored before the handler below is connected, so the restoring itself does
    // not write back to the shell.
    scroll->set_scroll_vertical(static_cast<double>(app.potion_scroll_y));
    scroll->get_v_scroll_bar()->value_changed.connect([&app, scroll](double offset) {
        // A change reported once the list has left the tree is ignored, so taking the page down
        // cannot overwrite the remembered position.
        if (scroll->is_inside_tree()) app.potion_scroll_y = whole_offset(offset);
    });

    Kit::label(panel, NOTE, {PADDING, LIST_TOP + LIST_HEIGHT + 4.0, inner, 28.0}, 17.0, Kit::PAPER,
               HorizontalAlignment::center)
        ->set_name("PotionNote");
    if (chosen) _detail(app, page, *chosen);
}

void PotionShop::_card(GameShell& app, engine::Control& grid, const ShopOfferDef& offer, DragScroll& scroll, int index) {
    const std::string id = offer.id();
    const std::string item = ShopOffers::item_of(offer);
    const Rect2 rect{(index % COLUMNS) * (CARD_WIDTH + CARD_GAP), (index / COLUMNS) * (CARD_HEIGHT + CARD_GAP), CARD_WIDTH,
                     CARD_HEIGHT};
    // The card's callback tests this reference before reading the list, since the list is a
    // separate node that may be gone.
    engine::NodeRef<DragScroll> list = &scroll;
    Button* card = Kit::slot(&grid, "PotionOffer_" + id, rect, app.item_icon(item), 1,
                             [&app, id, list] {
                                 // The offset is saved before the refresh, which builds a new list
                                 // that starts from the stored value.
                                 if (list) app.potion_scroll_y = whole_offset(list->get_scroll_vertical());
                                 app.selected_offer = id;
                                 app.refresh_page();
                             },
                             app.selected_offer == id, {10.0, 36.0, 48.0, 48.0});
    ShopOffers::card_texts(app, *card, offer, {66.0, 34.0, CARD_WIDTH - 72.0, 24.0}, {66.0, 62.0}, rarity_tint(app, item));
    GameSession* session = app.session();
    card->set_tooltip_text(app.item_name(item) + "\n" + (session ? session->potion_description(item) : std::string()));
}

void PotionShop::_detail(GameShell& app, engine::Control& page, const ShopOfferDef& offer) {
    const std::string item = ShopOffers::item_of(offer);
    const std::string name = app.item_name(item);
    const double width = ShopOffers::DETAIL.size.x;
    GameSession* session = app.session();

    Panel* detail = Kit::panel(&page, ShopOffers::DETAIL);
    detail->set_name("PotionDetail");
    Kit::label(detail, name, {12.0, 12.0, width - 24.0, 38.0}, 24.0, Kit::PAPER, HorizontalAlignment::center)
        ->set_name("PotionName");
    Kit::art(detail, app.item_icon(item), {(width - 96.0) / 2.0, 54.0, 96.0, 96.0})->set_name("PotionPicture");
    Kit::paragraph(detail, session ? session->potion_description(item) : std::string(), {18.0, 160.0, width - 36.0, 134.0},
                   16.0, Kit::PAPER)
        ->set_name("PotionDescription");

    // Id, price and name are copied into the callback, which may run after the offer reference has
    // ended.
    const std::string id = offer.id();
    const std::int64_t price = offer.price();
    Kit::button(&page, "BuyPotion", TextFormat::fill("%lld 金币 / 瓶", price), ShopOffers::BUY,
                [&app, id, price, name] {
                    // A second press while the quantity window is open is ignored. Coins are read
                    // at press time, not when the page was built, so the limit follows the current
                    // balance.
                    if (app.top_window_kind() == WindowKind::QUANTITY) return;
                    GameSession* s = app.session();
                    const std::int64_t coins = s ? ProfileValue::whole_or(s->profile(), "coins", 0) : 0;
                    const std::int64_t most = _most_affordable(coins, price);
                    // When not even one potion is affordable, a message is shown and no quantity
                    // is asked for.
                    if (most <= 0) {
                        app.toast(std::string(COINS_SHORT));
                        return;
                    }
                    // The first callback carries out the purchase for the picked quantity and the
                    // second gives its total cost, so 3 at 60 come to 180. For a positive price, a
                    // quantity up to the limit costs no more than the coins read above.
                    app.quantity_action(
                        "购买 " + name, most, 1,
                        [&app, id](std::int64_t quantity) {
                            ShopOffers::buy(app, id, quantity, TextFormat::fill("购买成功，%lld 瓶药剂已放入仓库", quantity));
                        },
                        [price](std::int64_t quantity) { return quantity * price; });
                },
                "coin", "primary", 22.0);
}

}  // namespace game

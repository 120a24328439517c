/*
 * Builds the weapon or armour tab from the shell's state. `build` narrows the category's offers to
 * one profession, sorts them by price, deals them into a column per rarity through `_card`, and
 * passes the chosen one to `_detail`. What the player picks is kept in the shell as
 * `shop_profession` and `selected_offer`; the buttons write those fields and then call
 * `refresh_page`, so no control is altered in place. Buying starts in `_detail` and goes through
 * the confirm window.
 */
#include "ui/pages/equipment_shop.h"

#include <algorithm>
#include <vector>

#include "shell/game_shell.h"
#include "ui/kit/button.h"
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

// Also the strip kept free below the lowest card of a column.
constexpr double PADDING = 12.0;
constexpr double FILTER_HEIGHT = 42.0;
// Where the columns start: under the profession filters on the weapon tab.
constexpr double WEAPON_TOP = PADDING + FILTER_HEIGHT + 10.0;
// Armour has no filter row, so its cards start near the panel's top edge.
constexpr double ARMOR_TOP = 16.0;

// Null without a session, so callers test the result before reading it.
std::shared_ptr<const EquipmentDef> equipment_of(const GameShell& app, const ShopOfferDef& offer) {
    GameSession* session = app.session();
    return session ? session->equipment_for(ShopOffers::item_of(offer)) : nullptr;
}

// The profession is a JSON value. One that is not a string becomes the empty name, which equals
// none of the three filter keys, so such a weapon is dropped under each of them.
std::string profession_of(const EquipmentDef& equipment) {
    return equipment.profession().is_string() ? equipment.profession().get<std::string>() : std::string();
}

// Null counts as "not a weapon", so `_use` and `_stats` fall through to the armour texts for
// equipment that was not found.
bool is_weapon(const EquipmentDef* equipment) { return equipment && equipment->slot() == "weapon"; }

}  // namespace

void EquipmentShop::build(GameShell& app, engine::Control& page) {
    const ConfigCatalog& catalog = app.catalog();
    const bool weapons = app.shop_category == "weapon";
    Panel* panel = Kit::panel(&page, ShopOffers::LIST);
    panel->set_name("EquipmentShop");
    const Rect2 inside{{}, ShopOffers::LIST.size};

    if (weapons) {
        // Starts on the selected player's profession and keeps a later choice. Without a session
        // or player it stays empty and no filter button is marked.
        if (app.shop_profession.empty()) {
            const auto player = app.session() ? app.session()->selected_player() : nullptr;
            if (player) app.shop_profession = player->profession();
        }
        // Two paddings of 12 and two gaps of 8 take 40 units; each of the three buttons gets a
        // third of the rest.
        const double width = (inside.size.x - 2 * PADDING - (PROFESSIONS.size() - 1) * 8.0) / PROFESSIONS.size();
        double x = PADDING;
        for (std::string_view profession : PROFESSIONS) {
            const std::string key(profession);
            Kit::button(panel, "ShopProfession_" + key, app.profession_name(key), {x, PADDING, width, FILTER_HEIGHT},
                        [&app, key] {
                            app.shop_profession = key;
                            // The old pick belongs to the profession being left and would not be
                            // in the new list.
                            app.selected_offer.clear();
                            app.refresh_page();
                        },
                        "", app.shop_profession == key ? "selected" : "dark", 19.0);
            x += width + 8.0;
        }
    }

    ShopOffers::Offers offers = ShopOffers::of_category(catalog, app.shop_category);
    if (weapons) {
        // Drops weapons of other professions and also offers whose equipment is not found. The
        // armour tab does not make this check, which is why the later helpers accept null.
        std::erase_if(offers, [&app](const auto& offer) {
            const auto equipment = equipment_of(app, *offer);
            return !equipment || profession_of(*equipment) != app.shop_profession;
        });
    }
    // Tested after the filter, since a profession can be empty while the category is not. The
    // filter buttons are already in place, so the player can still switch; the detail card and buy
    // button are not made.
    if (offers.empty()) {
        const double top = weapons ? WEAPON_TOP : 0.0;
        Kit::label(panel, NO_OFFER, {0.0, top, inside.size.x, inside.size.y - top}, 22.0, Kit::MUTED,
                   HorizontalAlignment::center)
            ->set_name("NoOffer");
        return;
    }
    // Sorting before the offers are dealt out puts every column in price order. The stable sort
    // leaves equal prices in the order they came in.
    std::stable_sort(offers.begin(), offers.end(), [](const auto& a, const auto& b) { return a->price() < b->price(); });
    // May be null, and is borrowed from `offers` like the pointers in `in_column`, so the list
    // must not change until the page is filled.
    const ShopOfferDef* chosen = ShopOffers::selected(app, offers);

    // One column per rarity, lowest first, whether or not it has an offer.
    auto rarities = catalog.rows<RarityDef>();
    std::stable_sort(rarities.begin(), rarities.end(),
                     [](const auto& a, const auto& b) { return a->sort_order() < b->sort_order(); });
    const double top = weapons ? WEAPON_TOP : ARMOR_TOP;
    const double card_height = weapons ? WEAPON_CARD_HEIGHT : ARMOR_CARD_HEIGHT;
    // An empty rarity still takes up its column, so a rarity keeps its place whatever is on sale:
    // the third column starts at 12 + 2 * 155 = 322.
    for (std::size_t column = 0; column < rarities.size(); ++column) {
        std::vector<const ShopOfferDef*> in_column;
        for (const auto& offer : offers) {
            // An offer whose item is unknown, or whose rarity has no row, gets no card.
            const auto item = catalog.get_item(ShopOffers::item_of(*offer));
            if (item && item->rarity_id() == rarities[column]->id()) in_column.push_back(offer.get());
        }
        const double step = _row_step(in_column.size(), card_height, inside.size.y - PADDING - top);
        for (std::size_t row = 0; row < in_column.size(); ++row) {
            _card(app, *panel, *in_column[row], {PADDING + column * COLUMN_STEP, top + row * step}, weapons);
        }
    }
    if (chosen) _detail(app, page, *chosen);
}

void EquipmentShop::_card(GameShell& app, engine::Control& panel, const ShopOfferDef& offer, engine::Vector2 position,
                          bool weapon) {
    // The click handler runs after this call has returned, so it holds a copy of the id and not
    // the reference to the offer.
    const std::string id = offer.id();
    const std::string item = ShopOffers::item_of(offer);
    const double height = weapon ? WEAPON_CARD_HEIGHT : ARMOR_CARD_HEIGHT;
    // In the card's own coordinates. The armour picture ends at 36 + 118 = 154, just above the
    // rarity text at 158.
    const Rect2 picture = weapon ? Rect2{10.0, 36.0, 48.0, 48.0} : Rect2{18.0, 36.0, CARD_WIDTH - 36.0, 118.0};
    Button* card = Kit::slot(&panel, "Offer_" + id, {position, {CARD_WIDTH, height}}, app.item_icon(item), 1,
                             [&app, id] {
                                 app.selected_offer = id;
                                 app.refresh_page();
                             },
                             app.selected_offer == id, picture);
    if (weapon) {
        ShopOffers::card_texts(app, *card, offer, {66.0, 34.0, CARD_WIDTH - 72.0, 24.0}, {64.0, 60.0}, Kit::CYAN);
    } else {
        ShopOffers::card_texts(app, *card, offer, {18.0, 158.0, CARD_WIDTH - 36.0, 24.0}, {18.0, 188.0}, Kit::CYAN);
        // `card_texts` hands back no label, so it is looked up by name; if it is missing or of
        // another type, the alignment is skipped.
        if (auto* rarity = dynamic_cast<Label*>(card->find_child("OfferRarity", false))) {
            rarity->set_align(HorizontalAlignment::center);
        }
    }
}

double EquipmentShop::_row_step(std::size_t cards, double card_height, double room) {
    // With no card or one there is no gap to work out, and `cards - 1` would wrap around or divide
    // by zero.
    if (cards < 2) return ROW_STEP;
    // For weapon cards 94 high in a room of 400, four cards give 306 / 3 = 102, the full step;
    // five give 306 / 4 = 76.5, so each covers 17.5 of the one before. A room lower than one card
    // gives 0 and stacks them all.
    return std::min(ROW_STEP, std::max(0.0, room - card_height) / static_cast<double>(cards - 1));
}

std::string EquipmentShop::_use(const GameShell& app, const ShopOfferDef& offer) {
    const auto equipment = equipment_of(app, offer);
    if (!is_weapon(equipment.get())) return "全职业通用";
    return app.profession_name(profession_of(*equipment)) + "专用";
}

std::string EquipmentShop::_stats(const GameShell& app, const ShopOfferDef& offer) {
    const auto equipment = equipment_of(app, offer);
    if (is_weapon(equipment.get())) return TextFormat::fill("伤害 +%lld", equipment->damage_bonus());
    // Equipment that was not found reads as zeros.
    return TextFormat::fill("生命 +%lld  ·  减伤 %lld", equipment ? equipment->hp_bonus() : 0,
                            equipment ? equipment->damage_reduction() : 0);
}

void EquipmentShop::_detail(GameShell& app, engine::Control& page, const ShopOfferDef& offer) {
    const std::string item = ShopOffers::item_of(offer);
    const std::string name = app.item_name(item);
    const std::string use = _use(app, offer);
    const std::string stats = _stats(app, offer);
    const double width = ShopOffers::DETAIL.size.x;

    Panel* detail = Kit::panel(&page, ShopOffers::DETAIL);
    detail->set_name("OfferDetail");
    Kit::label(detail, ShopOffers::rarity_name(app, item) + "  ·  " + use, {12.0, 14.0, width - 24.0, 28.0}, 18.0,
               Kit::CYAN, HorizontalAlignment::center)
        ->set_name("DetailUse");
    Kit::art(detail, app.item_icon(item), {(width - 150.0) / 2.0, 50.0, 150.0, 130.0})->set_name("DetailPicture");
    Kit::label(detail, name, {12.0, 188.0, width - 24.0, 44.0}, 28.0, Kit::PAPER, HorizontalAlignment::center)
        ->set_name("DetailName");
    Kit::label(detail, stats, {12.0, 240.0, width - 24.0, 32.0}, 20.0, Kit::GREEN, HorizontalAlignment::center)
        ->set_name("DetailStats");

    // Everything the handlers need is copied out of the offer here, as they run long after this
    // call.
    const std::string id = offer.id();
    const std::int64_t price = offer.price();
    const std::string title = "购买 " + name;
    const std::string message = use + "  ·  " + stats + TextFormat::fill("\n共 %lld 金币，确认后放入仓库。", price);
    // The button sits on the page, not in the detail card, so `BUY` is in page coordinates.
    // Pressing it opens the confirm window; the purchase of one piece runs from the inner handler.
    Kit::button(&page, "Buy", TextFormat::fill("%lld 金币购买", price), ShopOffers::BUY,
                [&app, id, title, message] {
                    ShopOffers::confirm_once(app, title, message,
                                             [&app, id] { ShopOffers::buy(app, id, 1, std::string(BOUGHT)); });
                },
                "coin", "primary", 22.0);
}

}  // namespace game

/*
 * Draws the header and the tab row, then hands the page to the builder for the category stored in
 * the shell. A tab press alters no control itself: it stores its key, clears the selected offer
 * and asks for a refresh, and the rebuilt page reads the key back. A category that no builder
 * claims ends at the placeholder.
 */
#include "ui/pages/shop_page.h"

#include <string>

#include "shell/game_shell.h"
#include "ui/kit/button.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/texture_rect.h"
#include "ui/pages/equipment_shop.h"
#include "ui/pages/meta_pages.h"
#include "ui/pages/potion_shop.h"
#include "ui/pages/shop_offers.h"
#include "ui/pages/slime_cards.h"
#include "ui/pages/summon_tab.h"

namespace game {

using engine::HorizontalAlignment;
using engine::Rect2;

namespace {

constexpr double TAB_GAP = 8.0;

// The whole band under the tabs, for the bodies that use it alone.
constexpr Rect2 BODY{ShopOffers::LIST.position.x, ShopOffers::LIST.position.y,
                     ShopOffers::DETAIL.end().x - ShopOffers::LIST.position.x, ShopOffers::LIST.size.y};

Panel* body_panel(engine::Control& page, std::string_view name) {
    Panel* panel = Kit::panel(&page, BODY);
    panel->set_name(std::string(name));
    return panel;
}

}  // namespace

void ShopPage::build(GameShell& app, engine::Control& page, PageKind /*kind*/) { _shop(app, page); }

void ShopPage::_shop(GameShell& app, engine::Control& page) {
    MetaPages::_header(app, page, TITLE, "shop");

    // The band is 928 wide, so six tabs with five gaps of 8 get (928 - 40) / 6 = 148 each.
    const double width = (BODY.size.x - TAB_GAP * (TABS.size() - 1)) / static_cast<double>(TABS.size());
    double x = BODY.position.x;
    for (const Tab& tab : TABS) {
        // The press comes after this loop has ended, so the lambda keeps its own copy of the key.
        const std::string key(tab.key);
        Kit::button(&page, "ShopTab_" + key, tab.caption, {x, TAB_TOP, width, TAB_HEIGHT},
                    [&app, key] {
                        app.shop_category = key;
                        // The old id belongs to the list being left. Both fields have to be set
                        // before the refresh, since the rebuild reads them.
                        app.selected_offer.clear();
                        app.refresh_page();
                    },
                    tab.icon, app.shop_category == key ? "selected" : "dark");
        x += width + TAB_GAP;
    }

    const std::string& category = app.shop_category;
    if (category == "consumable") return PotionShop::build(app, page);
    if (category == "summon") return _summon_tab(app, page);
    if (category == "slime") return SlimeCards::build(app, page);
    if (category == "weapon" || category == "armor") return EquipmentShop::build(app, page);
    // Reached by "skin" and by any key not tested above, so an unknown category still gets a body.
    _placeholder(app, page);
}

void ShopPage::_summon_tab(GameShell& app, engine::Control& page) { SummonTab::build(app, page); }

void ShopPage::_placeholder(GameShell& app, engine::Control& page) {
    Panel* panel = body_panel(page, "ShopPlaceholder");
    // Stays in use when the stored category matches no tab.
    std::string_view icon = "skin";
    for (const Tab& tab : TABS) {
        if (tab.key == app.shop_category) icon = tab.icon;
    }
    const double middle = BODY.size.y / 2.0;
    constexpr double ICON = 88.0;
    constexpr double LINE_WIDTH = 380.0;
    // The text is centred in the band and the rest hangs on it: it starts at 274, the icon spans
    // 162 to 250, and the note runs from 678 to 912, which leaves 16 at the right.
    const double line_x = (BODY.size.x - LINE_WIDTH) / 2.0;
    Kit::icon(panel, icon, {line_x - ICON - 24.0, middle - ICON / 2.0, ICON, ICON})->set_name("PlaceholderIcon");
    Kit::label(panel, NO_GOODS, {line_x, middle - 24.0, LINE_WIDTH, 48.0}, 26.0, Kit::PAPER, HorizontalAlignment::center)
        ->set_name("PlaceholderText");
    Kit::label(panel, SKIN_NOTE, {line_x + LINE_WIDTH + 24.0, middle - 30.0, BODY.size.x - line_x - LINE_WIDTH - 40.0, 60.0},
               17.0, Kit::MUTED)
        ->set_name("PlaceholderNote");
}

}  // namespace game

/*
 * Fills a scrolled grid with a card for each player row that has no summon exchange, showing
 * whether the slime is owned, priced or closed. A running index counts only the rows kept; it
 * places the cards and, after the loop, gives the grid its height. Nothing is bought here: a press
 * only hands the slime's id to the shell.
 */
#include "ui/pages/slime_cards.h"

#include <string>

#include "features/session/summon_rules.h"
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

void SlimeCards::build(GameShell& app, engine::Control& page) {
    const Rect2 area{ShopOffers::LIST.position, {ShopOffers::DETAIL.end().x - ShopOffers::LIST.position.x, ShopOffers::LIST.size.y}};
    Panel* panel = Kit::panel(&page, area);
    panel->set_name("SlimeShop");
    // Four cards and three gaps take 4 * 200 + 3 * 12 = 836 of the panel's 928, and the bar and
    // both side margins share the other 92.
    constexpr double GRID_WIDTH = COLUMNS * CARD_WIDTH + (COLUMNS - 1) * CARD_GAP;
    constexpr double MARGIN = 12.0;
    auto* scroll = panel->add<DragScroll>("SlimeScroll");
    scroll->app = &app;
    // Room for the scroll bar right of the grid.
    scroll->set_rect({(area.size.x - GRID_WIDTH - ScrollBar::THICKNESS) / 2.0, MARGIN, GRID_WIDTH + ScrollBar::THICKNESS,
                      area.size.y - 2 * MARGIN});
    scroll->set_horizontal_scroll_mode(ScrollContainer::ScrollMode::DISABLED);
    auto* grid = scroll->add<engine::Control>("SlimeGrid");
    grid->set_mouse_filter(engine::MouseFilter::IGNORE);

    GameSession* session = app.session();
    const ConfigCatalog& catalog = app.catalog();
    int index = 0;
    // Skipped rows must not advance `index`, or they would leave holes in the grid.
    for (const auto& player : catalog.rows<PlayerDef>()) {
        // Summoned slimes are had in the summon shop.
        if (SummonRules::exchange_for_player(catalog, player->id())) continue;
        const std::string id = player->id();
        // Integer division gives the row: index 5 is column 1 of row 1, at x 212 and y 248.
        const Rect2 rect{(index % COLUMNS) * (CARD_WIDTH + CARD_GAP), (index / COLUMNS) * (CARD_HEIGHT + CARD_GAP), CARD_WIDTH,
                         CARD_HEIGHT};
        // The caption is empty because the labels added below carry the texts.
        Button* card = Kit::button(grid, "ShopSlime_" + id, "", rect, [&app, id] { app.open_shop_slime(id); });
        Kit::art(card, app.player_portrait(*player), {14.0, 12.0, CARD_WIDTH - 28.0, 148.0})->set_name("Portrait");
        Kit::label(card, catalog.text(player->name_key()), {8.0, 164.0, CARD_WIDTH - 16.0, 34.0}, 23.0, Kit::PAPER,
                   HorizontalAlignment::center)
            ->set_name("Name");
        const auto offer = app.slime_offer(id);
        std::string status = "暂未开放";
        engine::Color color = Kit::YELLOW;
        // Ownership goes before the price, so an owned slime that still has an offer shows as
        // owned. Without a session no slime counts as owned, and prices still show.
        if (session && session->owns_player(id)) {
            status = "已拥有";
            color = Kit::GREEN;
        } else if (offer) {
            status = TextFormat::fill("%lld 金币", offer->price());
        }
        Kit::label(card, status, {8.0, 198.0, CARD_WIDTH - 16.0, 28.0}, 19.0, color, HorizontalAlignment::center)
            ->set_name("Status");
        ++index;
    }
    // The height can only be set now that the cards are counted: 5 cards make 2 rows, 2 * 236 + 12
    // = 484. An empty grid gets 0 instead of a negative gap.
    const int rows = (index + COLUMNS - 1) / COLUMNS;
    grid->set_custom_minimum_size({0.0, rows > 0 ? rows * CARD_HEIGHT + (rows - 1) * CARD_GAP : 0.0});
}

}  // namespace game

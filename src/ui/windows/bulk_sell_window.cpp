/*
 * Lays out one sale button per rarity in a scrolling list, ordered by the rarities' sort order.
 * Each button carries the quote taken while the list was built, and pressing it only opens a
 * confirmation. The confirmation's callback passes that same quote to the session, so the numbers
 * shown in the row, the question and the result message agree.
 */
#include "ui/windows/bulk_sell_window.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/once_latch.h"
#include "shell/game_shell.h"
#include "ui/kit/button.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/scroll_container.h"
#include "ui/kit/text_format.h"
#include "ui/windows/game_windows.h"

namespace game {

void BulkSellWindow::build(GameShell& app, engine::Control& root, WindowKind /*kind*/, WindowPayload& /*payload*/) {
    Panel* panel = GameWindows::_shell(app, root, TITLE, GameWindows::centred(WIDTH, HEIGHT));
    constexpr double PAD = 28.0;
    Kit::paragraph(panel, RULES, {PAD, 70.0, WIDTH - 2 * PAD, 56.0}, 18.0)->set_name("BulkSellRules");

    auto* scroll = panel->add<ScrollContainer>("BulkSellScroll");
    // With these sizes the list starts at (520 - 448) / 2 = 36 and the scroll area is 520 - 36 -
    // 16 = 468 wide, 20 more than a row. Its height of 276 holds four rows (4 * 60 + 3 * 10 =
    // 270); a fifth has to be scrolled to.
    const double list_x = (WIDTH - ROW_WIDTH) / 2.0;
    scroll->set_rect({list_x, 136.0, WIDTH - list_x - 16.0, HEIGHT - 136.0 - 20.0});
    scroll->set_horizontal_scroll_mode(ScrollContainer::ScrollMode::DISABLED);
    auto* list = scroll->add<engine::Control>("BulkSellList");
    list->set_mouse_filter(engine::MouseFilter::IGNORE);

    std::vector<std::shared_ptr<const RarityDef>> rarities = app.catalog().rows<RarityDef>();
    std::stable_sort(rarities.begin(), rarities.end(),
                     [](const auto& a, const auto& b) { return a->sort_order() < b->sort_order(); });
    GameSession* session = app.session();
    // One sale per window, whatever reaches a confirmation after the first.
    engine::OnceLatch sold;
    double y = 0.0;
    for (const auto& rarity : rarities) {
        const std::string id = rarity->id();
        const std::string name = app.catalog().text(rarity->name_key());
        // Frozen now: the sale goes through only while the stash still gives this quote.
        const SaleQuote quote = session ? session->sale_by_rarity(id) : SaleQuote{};
        Button* row = Kit::button(
            list, "Sell_" + id, TextFormat::fill("%s     %lld 件     %lld 金币", name, quote.count, quote.coins),
            {0.0, y, ROW_WIDTH, ROW_HEIGHT}, [&app, id, name, quote, sold] {
                app.confirm_action(
                    "出售全部" + name + "品质物品",
                    TextFormat::fill("将从仓库出售 %lld 件%s物品，获得 %lld 金币。", quote.count, name, quote.coins),
                    [&app, id, quote, sold]() mutable {
                        if (!sold.take()) return;
                        app.clear_overlays();
                        // The session is asked for again because time has passed since the build;
                        // a missing one counts as a failed sale.
                        GameSession* s = app.session();
                        app.action(s && s->sell_rarity(id, quote),
                                   TextFormat::fill("已出售 %lld 件，获得 %lld 金币", quote.count, quote.coins));
                    });
            });
        // A rarity with nothing to sell keeps its row but cannot open the confirmation.
        row->set_disabled(quote.count <= 0);
        y += ROW_HEIGHT + ROW_GAP;
    }
    // Takes off the gap after the last row: five rows leave y at 350 and need 340. With no
    // rarities the difference would be -10, hence the floor of 0.
    list->set_custom_minimum_size({0.0, std::max(0.0, y - ROW_GAP)});
}

}  // namespace game

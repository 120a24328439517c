/*
 * Lays out a pool's prizes as a two-column grid with each prize's percentage, all read once from
 * the catalog. The pool comes from the payload or, failing that, from SummonPrizes, which also
 * supplies the order, picture, colour and text of each cell. The percentages are divided by the
 * total weight of the same pool, so both must use one pool id. The window has no callbacks of its
 * own and changes nothing.
 */
#include "ui/windows/summon_odds_window.h"

#include <algorithm>
#include <string>

#include "shell/game_shell.h"
#include "shell/window_payload.h"
#include "ui/kit/drag_scroll.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/text_format.h"
#include "ui/kit/texture_rect.h"
#include "ui/windows/game_windows.h"
#include "ui/windows/summon_prizes.h"

namespace game {

using engine::HorizontalAlignment;

namespace {

constexpr double MARGIN = 28.0;
constexpr double LIST_TOP = 106.0;
constexpr double LIST_HEIGHT = 284.0;
constexpr double CELL_HEIGHT = 62.0;
// Cells repeat every 62 + 10 = 72 units, so four lines take 278 of the 284 units in LIST_HEIGHT
// and a fifth needs scrolling.
constexpr double CELL_GAP = 10.0;

}  // namespace

void SummonOddsWindow::build(GameShell& app, engine::Control& root, WindowKind /*kind*/,
                             WindowPayload& payload) {
    Panel* frame = GameWindows::_shell(app, root, TITLE, GameWindows::centred(WIDTH, HEIGHT));
    const auto pool = payload.pool ? payload.pool : SummonPrizes::pool(app);
    // Reached when the payload names no pool and the catalog lacks the default one; everything
    // below reads from the pool.
    if (!pool) return GameWindows::_not_available(*frame);

    Kit::label(frame, "常规单抽概率 · 每次获得一项奖励", {MARGIN, 66.0, WIDTH - 2 * MARGIN, 34.0}, 18.0,
               Kit::CYAN)
        ->set_name("OddsNote");
    auto* scroll = frame->add<DragScroll>("SummonOddsScroll");
    scroll->app = &app;
    scroll->set_rect({MARGIN, LIST_TOP, WIDTH - 2 * MARGIN, LIST_HEIGHT});
    scroll->set_horizontal_scroll_mode(ScrollContainer::ScrollMode::DISABLED);
    // Small movements up to this distance still count as a tap instead of a drag.
    scroll->set_scroll_deadzone(DRAG_DEADZONE);
    auto* list = scroll->add<engine::Control>("Prizes");
    list->set_mouse_filter(engine::MouseFilter::IGNORE);

    const std::int64_t total = SummonRules::total_weight(SummonRules::rewards(app.catalog(), pool->id()));
    // (720 - 56 - 10) / 2 = 327, so the second column starts at 337 and ends exactly at the list's
    // width of 664.
    const double cell_width = (WIDTH - 2 * MARGIN - CELL_GAP) / 2.0;
    int index = 0;
    for (const auto& reward : SummonPrizes::_sorted_rewards(app, pool->id())) {
        // The remainder picks the column and the whole-number quotient the line: index 3 lands at
        // x 337, y 72.
        const double x = (index % 2) * (cell_width + CELL_GAP);
        const double y = (index / 2) * (CELL_HEIGHT + CELL_GAP);
        Panel* cell = Kit::panel(list, {x, y, cell_width, CELL_HEIGHT});
        cell->set_name("OddsReward_" + reward->id());
        cell->set_mouse_filter(engine::MouseFilter::IGNORE);
        Kit::rarity_border(cell, SummonPrizes::_reward_color(app, *reward));
        Kit::art(cell, SummonPrizes::_reward_icon(app, *reward), {10.0, 7.0, 48.0, 48.0})->set_name("Icon");
        Kit::label(cell, SummonPrizes::_reward_name(app, *reward),
                   {68.0, 0.0, cell_width - 160.0, CELL_HEIGHT}, 17.0)
            ->set_name("Name");
        Kit::label(cell, SummonPrizes::share(reward->weight(), total),
                   {cell_width - 96.0, 0.0, 84.0, CELL_HEIGHT}, 18.0, Kit::YELLOW, HorizontalAlignment::right)
            ->set_name("Share");
        ++index;
    }
    // Rounds up so that a last line with one cell still counts: nine prizes make five lines and a
    // height of 5 * 72 - 10 = 350. An empty pool would give -10 and is held at 0.
    const int lines = (index + 1) / 2;
    list->set_custom_minimum_size(
        {WIDTH - 2 * MARGIN, std::max(0.0, lines * (CELL_HEIGHT + CELL_GAP) - CELL_GAP)});

    Kit::label(
        frame,
        TextFormat::fill("连续未抽到兑换石，第 %lld 次必得。获得兑换石后重新计数。", pool->pity_limit()),
        {MARGIN, HEIGHT - 54.0, WIDTH - 2 * MARGIN, 34.0}, 17.0, Kit::PAPER, HorizontalAlignment::center)
        ->set_name("OddsGuarantee");
}

}  // namespace game

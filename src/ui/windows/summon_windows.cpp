// The three summon windows that show prizes: the odds of the pool, and the results of a single and a
// ten-fold draw.
#include "ui/windows/summon_windows.h"

#include <algorithm>
#include <string>

#include "shell/game_shell.h"
#include "shell/window_payload.h"
#include "ui/kit/button.h"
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

// Measures of the odds list. A cell and its gap take 72 units, so four lines need 4 * 72 - 10 =
// 278 and fit into LIST_HEIGHT without scrolling.
constexpr double ODDS_MARGIN = 28.0;
constexpr double LIST_TOP = 106.0;
constexpr double LIST_HEIGHT = 284.0;
constexpr double CELL_HEIGHT = 62.0;
constexpr double CELL_GAP = 10.0;

// Measures of the ten-fold result's cards. A card and its gap take 162 units across and 134 down.
constexpr double CARD_WIDTH = 150.0;
constexpr double CARD_HEIGHT = 122.0;
constexpr double CARD_GAP = 12.0;
constexpr double CARDS_TOP = 70.0;
constexpr double CARD_PICTURE = 62.0;

// The last line serves each kind that is neither stone nor coins, so a new kind would read as an
// item put into storage unless it gets its own branch.
std::string_view caption_of(const SummonRewardDef& reward) {
    if (reward.reward_kind() == "stone") return "可在召唤兑换中使用";
    if (reward.reward_kind() == "coins") return "已存入钱包";
    return "已存入仓库，超出容量的部分可在待领取区领取";
}

}  // namespace

// Passes the same root and payload on to the builder for the kind. Each one reads its own part of
// the payload: pool, reward or rewards. Any other kind falls through and adds nothing to root.
void SummonWindows::build(GameShell& app, engine::Control& root, WindowKind kind, WindowPayload& payload) {
    if (kind == WindowKind::SUMMON_ODDS) return odds(app, root, payload);
    if (kind == WindowKind::SUMMON_RESULT) return result(app, root, payload);
    if (kind == WindowKind::SUMMON_TEN_RESULT) return ten_result(app, root, payload);
}

// Fills the list from top to bottom in one pass, then sizes it from the number of cells placed.
// The texts and percentages are fixed at that moment, so a different pool needs a new build.
void SummonWindows::odds(GameShell& app, engine::Control& root, WindowPayload& payload) {
    Panel* frame = GameWindows::_shell(app, root, ODDS_TITLE, GameWindows::centred(ODDS_WIDTH, ODDS_HEIGHT));
    // A pool in the payload takes precedence over the default one, and its id is used for both the
    // total and the cells.
    const auto pool = payload.pool ? payload.pool : SummonPrizes::pool(app);
    if (!pool) return GameWindows::_not_available(*frame);

    Kit::label(frame, "常规单抽概率 · 每次获得一项奖励",
               {ODDS_MARGIN, 66.0, ODDS_WIDTH - 2 * ODDS_MARGIN, 34.0}, 18.0, Kit::CYAN)
        ->set_name("OddsNote");
    auto* scroll = frame->add<DragScroll>("SummonOddsScroll");
    scroll->app = &app;
    scroll->set_rect({ODDS_MARGIN, LIST_TOP, ODDS_WIDTH - 2 * ODDS_MARGIN, LIST_HEIGHT});
    scroll->set_horizontal_scroll_mode(ScrollContainer::ScrollMode::DISABLED);
    scroll->set_scroll_deadzone(ODDS_DEADZONE);
    auto* list = scroll->add<engine::Control>("Prizes");
    // The list and its cells take no pointer input themselves, which leaves presses and drags to
    // the scroll around them.
    list->set_mouse_filter(engine::MouseFilter::IGNORE);

    // The sum covers every reward of the pool and is taken once, before the loop, as the common
    // divisor for the shares.
    const std::int64_t total = SummonRules::total_weight(SummonRules::rewards(app.catalog(), pool->id()));
    // Two cells and the gap between them fill the width inside the margins exactly, so the list
    // needs no sideways scrolling.
    const double cell_width = (ODDS_WIDTH - 2 * ODDS_MARGIN - CELL_GAP) / 2.0;
    int index = 0;
    for (const auto& reward : SummonPrizes::_sorted_rewards(app, pool->id())) {
        // Even indexes go to the left column and odd ones to the right; index / 2 drops the
        // remainder, so 4 and 5 share the third line at y = 144.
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
    // Adding one before halving counts a half-filled line: seven cells give four lines and a
    // height of 278. Without it the last odd cell would lie outside the list's minimum size.
    const int lines = (index + 1) / 2;
    list->set_custom_minimum_size(
        {ODDS_WIDTH - 2 * ODDS_MARGIN, std::max(0.0, lines * (CELL_HEIGHT + CELL_GAP) - CELL_GAP)});

    // The limit comes from the pool row, so the sentence follows the pool that is shown. The label
    // hangs on the frame and not on the list, so it stays in place while the prizes scroll.
    Kit::label(
        frame,
        TextFormat::fill("连续未抽到兑换石，第 %lld 次必得。获得兑换石后重新计数。", pool->pity_limit()),
        {ODDS_MARGIN, ODDS_HEIGHT - 54.0, ODDS_WIDTH - 2 * ODDS_MARGIN, 34.0}, 17.0, Kit::PAPER,
        HorizontalAlignment::center)
        ->set_name("OddsGuarantee");
}

// Places are worked out from the frame's actual size, so the centred picture, texts and button
// follow a change of the shared frame measures.
void SummonWindows::result(GameShell& app, engine::Control& root, WindowPayload& payload) {
    Panel* frame = GameWindows::_shell(
        app, root, RESULT_TITLE, GameWindows::centred(GameWindows::FRAME_WIDTH, GameWindows::FRAME_HEIGHT));
    const auto reward = payload.reward;
    if (!reward) return GameWindows::_not_available(*frame);
    const double width = frame->get_size().x;
    const double height = frame->get_size().y;

    // The prize's rarity frame over the whole window, beneath its title and close button.
    Panel* border = Kit::panel(frame, {{}, frame->get_size()});
    border->set_name("SingleReward");
    border->set_mouse_filter(engine::MouseFilter::IGNORE);
    Kit::rarity_border(border, SummonPrizes::_reward_color(app, *reward));
    // Children are drawn in order, and the border was added last so far. At index 0 it lies under
    // the title and close button, and the parts added below also come after it.
    frame->move_child(border, 0);

    Kit::art(frame, SummonPrizes::_reward_icon(app, *reward),
             {(width - RESULT_PICTURE) / 2.0, 66.0, RESULT_PICTURE, RESULT_PICTURE})
        ->set_name("RewardIcon");
    Kit::label(frame, SummonPrizes::_reward_name(app, *reward), {24.0, 204.0, width - 48.0, 38.0}, 25.0,
               Kit::YELLOW, HorizontalAlignment::center)
        ->set_name("RewardName");
    Kit::label(frame, caption_of(*reward), {24.0, 242.0, width - 48.0, 28.0}, 17.0, Kit::PAPER,
               HorizontalAlignment::center)
        ->set_name("RewardCaption");
    const engine::Rect2 button{(width - 220.0) / 2.0, height - 24.0 - 58.0, 220.0, 58.0};
    // A stone is the one prize with a further step, so its button leads to the exchange; the
    // return keeps the closing button from being added in the same place.
    if (reward->reward_kind() == "stone") {
        Kit::button(
            frame, "GoExchange", "前往兑换", button,
            [&app] {
                // Once the first press has closed this window, a repeated one finds another kind
                // on top and does nothing.
                if (app.top_window_kind() != WindowKind::SUMMON_RESULT) return;
                app.close_overlay(true);
                app.open_window(WindowKind::SUMMON_EXCHANGE);
            },
            "gem", "primary");
        return;
    }
    Kit::button(
        frame, "SummonResultDone", "完成", button,
        [&app] {
            if (app.top_window_kind() == WindowKind::SUMMON_RESULT) app.close_overlay();
        },
        "check", "primary");
}

// Each reward that is present gets one card, placed by a running count. With no rewards the window
// still opens, holding just its title and the closing button.
void SummonWindows::ten_result(GameShell& app, engine::Control& root, WindowPayload& payload) {
    Panel* frame = GameWindows::_shell(app, root, TEN_TITLE, GameWindows::centred(TEN_WIDTH, TEN_HEIGHT));
    // What the cards and the gaps between them leave of the width is split evenly; there is one
    // gap fewer than there are cards in a row.
    const double left = (TEN_WIDTH - TEN_PER_ROW * CARD_WIDTH - (TEN_PER_ROW - 1) * CARD_GAP) / 2.0;
    int index = 0;
    for (const auto& reward : payload.rewards) {
        // The count does not move for an empty entry, so there is neither a hole in the grid nor a
        // skipped number in the names.
        if (!reward) continue;
        const double x = left + (index % TEN_PER_ROW) * (CARD_WIDTH + CARD_GAP);
        // The quotient counts the full rows already placed, so rows begin at 70, then 70 + 134 =
        // 204.
        const double y = CARDS_TOP + (index / TEN_PER_ROW) * (CARD_HEIGHT + CARD_GAP);
        ++index;
        Panel* card = Kit::panel(frame, {x, y, CARD_WIDTH, CARD_HEIGHT});
        card->set_name("DrawReward" + std::to_string(index));
        Kit::rarity_border(card, SummonPrizes::_reward_color(app, *reward));
        Kit::art(card, SummonPrizes::_reward_icon(app, *reward),
                 {(CARD_WIDTH - CARD_PICTURE) / 2.0, 12.0, CARD_PICTURE, CARD_PICTURE})
            ->set_name("Icon");
        Kit::label(card, SummonPrizes::_reward_name(app, *reward), {6.0, 80.0, CARD_WIDTH - 12.0, 32.0}, 15.0,
                   reward->reward_kind() == "stone" ? Kit::YELLOW : Kit::PAPER, HorizontalAlignment::center)
            ->set_name("Name");
    }
    Kit::button(
        frame, "SummonTenDone", "完成", {(TEN_WIDTH - 220.0) / 2.0, TEN_HEIGHT - 20.0 - 56.0, 220.0, 56.0},
        [&app] {
            if (app.top_window_kind() == WindowKind::SUMMON_TEN_RESULT) app.close_overlay();
        },
        "check", "primary");
}

}  // namespace game

/*
 * Builds the exchange window once from the current catalog and session, then leaves further
 * changes to button callbacks. Ownership, the selected player and the stone balance are read
 * during the build, so the rows are a snapshot and do not follow later changes. A redeem passes
 * from a row's button through a confirmation to the session. On success the window is closed and
 * opened again, which is how the wallet and button states catch up.
 */
#include "ui/windows/summon_exchange_window.h"

#include <algorithm>
#include <memory>

#include "shell/game_shell.h"
#include "shell/window_payload.h"
#include "ui/kit/button.h"
#include "ui/kit/drag_scroll.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/text_format.h"
#include "ui/windows/game_windows.h"
#include "ui/windows/summon_prizes.h"

namespace game {

namespace {

constexpr double MARGIN = 28.0;
constexpr double LIST_TOP = 140.0;
constexpr double ROW_HEIGHT = 124.0;
constexpr double ROW_GAP = 10.0;
// Six units above and below the preview make up the row: 6 + 112 + 6 = 124, so this size and
// ROW_HEIGHT must change together.
constexpr double PREVIEW = 112.0;

}  // namespace

void SummonExchangeWindow::build(GameShell& app, engine::Control& root, WindowKind /*kind*/,
                                 WindowPayload& /*payload*/) {
    Panel* frame = GameWindows::_shell(app, root, "召唤兑换", GameWindows::centred(WIDTH, HEIGHT));
    const GameSession* session = app.session();
    // Ownership and selection come from the session, so without one the frame shows only the
    // not-available content and no rows are built.
    if (!session) return GameWindows::_not_available(*frame);
    SummonPrizes::_stone_wallet(app, frame, {MARGIN, 70.0});

    auto* scroll = frame->add<DragScroll>("SummonExchangeScroll");
    scroll->app = &app;
    // The viewport is 504 wide and 450 - 140 - 24 = 286 high. Two rows take 124 + 10 + 124 = 258,
    // so a third one has to be scrolled to.
    scroll->set_rect({MARGIN, LIST_TOP, WIDTH - 2 * MARGIN, HEIGHT - LIST_TOP - 24.0});
    scroll->set_horizontal_scroll_mode(ScrollContainer::ScrollMode::DISABLED);
    auto* list = scroll->add<engine::Control>("Rows");
    list->set_mouse_filter(engine::MouseFilter::IGNORE);

    const double width = WIDTH - 2 * MARGIN;
    const double text_x = PREVIEW + 16.0;
    const std::int64_t stones = SummonPrizes::stones(app);
    // May be empty when no player is selected, hence the check before its id is compared below.
    const auto selected = session->selected_player();
    double y = 0.0;
    for (const auto& exchange : app.catalog().rows<SummonExchangeDef>()) {
        const auto player = app.catalog().get<PlayerDef>(exchange->player_id());
        // Skipped before y advances, so an exchange row whose player is not in the catalog leaves
        // no gap in the list.
        if (!player) continue;
        Panel* row = Kit::panel(list, {0.0, y, width, ROW_HEIGHT});
        row->set_name("ExchangeRow_" + exchange->id());
        row->set_mouse_filter(engine::MouseFilter::IGNORE);
        Kit::slot(row, "Preview_" + exchange->id(), {6.0, 6.0, PREVIEW, PREVIEW},
                  app.player_portrait(*player), 0, [&app, player] {
                      // A press counts only while this window is on top, so one that arrives after
                      // another window has opened cannot stack a detail window over it.
                      if (app.top_window_kind() != WindowKind::SUMMON_EXCHANGE) return;
                      WindowPayload payload;
                      payload.player = player;
                      app.open_window(WindowKind::SUMMON_DETAIL, std::move(payload));
                  });
        const std::string name = app.catalog().text(player->name_key());
        Kit::label(row, name, {text_x, 8.0, width - text_x - 12.0, 30.0}, 22.0)->set_name("Name");
        Kit::label(row, TextFormat::fill("%s · 永久解锁", app.profession_name(player->profession())),
                   {text_x, 38.0, width - text_x - 12.0, 24.0}, 16.0, Kit::CYAN)
            ->set_name("Profession");
        const engine::Rect2 action{text_x, 66.0, width - text_x - 12.0, 50.0};
        // An owned player gets the deploy button instead of the redeem one, disabled when that
        // player is already the selected one.
        if (session->owns_player(player->id())) {
            const bool deployed = selected && selected->id() == player->id();
            Button* deploy = Kit::button(
                row, "SummonDeploy", deployed ? "当前出战" : "已拥有 · 设为出战", action,
                [&app, id = player->id()] {
                    if (app.top_window_kind() != WindowKind::SUMMON_EXCHANGE) return;
                    app.select_player(id);
                },
                "check", "primary", 18.0);
            deploy->set_disabled(deployed);
        } else {
            // Compares with the balance read at build time and only decides the button's text and
            // state. The session's own answer in _redeem settles whether the exchange goes
            // through.
            const bool affordable = stones >= exchange->stone_cost();
            Button* redeem = Kit::button(
                row, "Redeem_" + exchange->id(),
                affordable ? TextFormat::fill("兑换 · %lld 颗兑换石", exchange->stone_cost())
                           : TextFormat::fill("兑换石不足 · 需 %lld 颗", exchange->stone_cost()),
                action, [&app, exchange] { _redeem(app, *exchange); }, "gem", "primary", 18.0);
            redeem->set_disabled(!affordable);
        }
        y += ROW_HEIGHT + ROW_GAP;
    }
    // Each row added 134 to y, so the gap after the last one is taken off: three rows give 402 -
    // 10 = 392. With no rows the result would be -10, which the max turns into 0.
    list->set_custom_minimum_size({width, std::max(0.0, y - ROW_GAP)});
}

// Nothing is spent here: the work sits in the callback handed to confirm_action. That callback
// copies the id and name, so it does not depend on the exchange reference staying valid until the
// player answers.
void SummonExchangeWindow::_redeem(GameShell& app, const SummonExchangeDef& exchange) {
    if (app.top_window_kind() != WindowKind::SUMMON_EXCHANGE) return;
    const auto player = app.catalog().get<PlayerDef>(exchange.player_id());
    const std::string name = player ? app.catalog().text(player->name_key()) : exchange.player_id();
    app.confirm_action(
        "兑换" + name + "？",
        TextFormat::fill("消耗 %lld 枚召唤兑换石\n永久解锁%s，确认后立即到账。", exchange.stone_cost(), name),
        [&app, id = exchange.id(), name] {
            // The session is fetched anew because it may have changed between the question and the
            // answer.
            GameSession* session = app.session();
            if (!session) return;
            // On refusal the player sees the session's error and the open window stays as it was.
            if (!session->redeem_summon(id)) {
                app.toast(session->last_error());
                return;
            }
            // The old window goes before the new one opens, since its balance and buttons still
            // show the state before the redeem. The kind check keeps this from closing some other
            // window.
            if (app.top_window_kind() == WindowKind::SUMMON_EXCHANGE) app.close_overlay(true);
            app.refresh_page();
            app.open_window(WindowKind::SUMMON_EXCHANGE);
            app.toast(std::string(UNLOCKED) + name);
        });
}

}  // namespace game

/*
 * Builds the shop's summon tab and carries a draw from the button press to the result window.
 * build lays out the circle, the grand prizes, the skip box and the buttons, or a single notice
 * when there is no pool or session. A press goes to _draw, which has the session make the whole
 * batch first and then either shows the result at once or plays the circle over a page that takes
 * no presses. Both ways end in _show_result, which refreshes the page and opens the window for one
 * or for several prizes.
 */
#include "ui/pages/summon_tab.h"

#include <memory>
#include <string>

#include "features/session/profile_value.h"
#include "shell/game_shell.h"
#include "shell/shell_ref.h"
#include "shell/window_payload.h"
#include "ui/kit/button.h"
#include "ui/kit/check_box.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/text_format.h"
#include "ui/kit/texture_rect.h"
#include "ui/pages/shop_offers.h"
#include "ui/pages/summon_circle.h"
#include "ui/windows/game_windows.h"
#include "ui/windows/summon_prizes.h"

namespace game {

using engine::HorizontalAlignment;
using engine::Rect2;

namespace {

// The band under the shop's tabs, as the other full-width tabs use it.
constexpr Rect2 BODY{ShopOffers::LIST.position.x, ShopOffers::LIST.position.y,
                     ShopOffers::DETAIL.end().x - ShopOffers::LIST.position.x, ShopOffers::LIST.size.y};
// The right-hand column of the panel, beside the circle.
constexpr double SIDE_X = SummonCircle::WIDTH + 18.0;
// Leaves a margin of 14 at the panel's right edge.
constexpr double SIDE_WIDTH = BODY.size.x - SIDE_X - 14.0;
constexpr double PRIZE_WIDTH = 184.0;
constexpr double PRIZE_TOP = 58.0;
constexpr double PRIZE_HEIGHT = 108.0;
constexpr double BUTTON_TOP = Kit::PAGE_HEIGHT - 16.0 - 58.0;

// A missing session or setting counts as not skipping.
bool skip_animation(const GameShell& app) {
    const GameSession* session = app.session();
    return session && ProfileValue::flag_or(ProfileValue::member(session->profile(), "settings"),
                                            SummonTab::SKIP_SETTING, false);
}

std::int64_t coins(const GameShell& app) {
    // Without a session the balance is 0.
    return app.session() ? ProfileValue::whole_or(app.session()->profile(), "coins", 0) : 0;
}

}  // namespace

void SummonTab::build(GameShell& app, engine::Control& page) {
    SummonPrizes::_stone_wallet(app, &page, WALLET_POSITION);
    Panel* panel = Kit::panel(&page, BODY);
    panel->set_name("SummonShop");
    const auto pool = SummonPrizes::pool(app);
    // Everything after this check uses the pool and the session without testing them again;
    // _grand_prizes relies on it too.
    if (!pool || !app.session()) {
        // A pack without the pool has nothing to draw from.
        Kit::label(panel, GameWindows::NOT_AVAILABLE, {{}, BODY.size}, 26.0, Kit::MUTED,
                   HorizontalAlignment::center)
            ->set_name("NotAvailable");
        return;
    }

    auto* circle = panel->add<SummonCircle>("SummonCircle");
    // Placed from the panel's lower edge, so the circle stays 6 above it whatever the height of
    // the band.
    circle->set_position({4.0, BODY.size.y - SummonCircle::HEIGHT - 6.0});
    Kit::label(panel, "召唤兑换石", {22.0, 8.0, 300.0, 36.0}, 24.0, Kit::YELLOW)->set_name("StoneHeading");
    Kit::label(panel, "大奖角色", {SIDE_X, 10.0, 150.0, 36.0}, 22.0)->set_name("PrizeHeading");
    const std::int64_t prizes =
        static_cast<std::int64_t>(SummonRules::rewards(app.catalog(), pool->id()).size());
    Kit::button(
        panel, "SummonOdds", TextFormat::fill("查看全部 %lld 项", prizes),
        {SIDE_X + SIDE_WIDTH - 176.0, 8.0, 176.0, 40.0},
        [&app, pool] {
            // A second tap while the odds window is on top would otherwise open another one over
            // it.
            if (app.top_window_kind() == WindowKind::SUMMON_ODDS) return;
            WindowPayload payload;
            payload.pool = pool;
            app.open_window(WindowKind::SUMMON_ODDS, std::move(payload));
        },
        {}, "dark", 16.0);
    _grand_prizes(app, *panel);
    Kit::label(panel,
               TextFormat::fill("最多再召唤 %lld 次获得兑换石", app.session()->summon_remaining(*pool)),
               {SIDE_X, 224.0, SIDE_WIDTH, 30.0}, 18.0, Kit::YELLOW)
        ->set_name("SummonProgress");
    _skip_box(app, *panel);

    Kit::button(
        &page, "SummonExchange", "召唤兑换", {222.0, BUTTON_TOP, 196.0, 58.0},
        [&app] { GameWindows::open(app, WindowKind::SUMMON_EXCHANGE); }, "gem", "primary");
    const struct {
        const char* name;
        std::string_view caption;
        std::int64_t count;
        const char* kind;
        double x;
        double width;
    } draws[] = {{"SummonOnce", ONCE_CAPTION, 1, "dark", 430.0, 240.0},
                 {"SummonTen", TEN_CAPTION, 10, "yellow", 682.0, 262.0}};
    const std::int64_t balance = coins(app);
    for (const auto& draw : draws) {
        // The batch costs its count times the single price: at 100 coins a draw, ten cost 1000. A
        // balance of exactly 1000 is enough, while 999 disables the button.
        const std::int64_t cost = pool->coin_cost() * draw.count;
        Button* button =
            Kit::button(&page, draw.name, TextFormat::fill("%s · %lld 金币", std::string(draw.caption), cost),
                        {draw.x, BUTTON_TOP, draw.width, 58.0}, {}, "coin", draw.kind);
        button->set_disabled(balance < cost);
        const std::int64_t count = draw.count;
        // Connected after creation because the handler needs the button itself, which _draw
        // disables. Button and circle belong to the same page.
        button->pressed.connect([&app, button, count, circle] { _draw(app, *button, count, circle); });
    }
}

void SummonTab::_grand_prizes(GameShell& app, engine::Control& panel) {
    const GameSession& session = *app.session();
    double x = SIDE_X;
    for (const auto& exchange : app.catalog().rows<SummonExchangeDef>()) {
        const auto player = app.catalog().get<PlayerDef>(exchange->player_id());
        // An exchange whose character isn't in the catalog is skipped before x moves on, so it
        // leaves no gap in the row.
        if (!player) continue;
        Button* slot = Kit::button(&panel, "GrandPrize_" + exchange->id(), "",
                                   {x, PRIZE_TOP, PRIZE_WIDTH, PRIZE_HEIGHT}, [&app, player] {
                                       if (app.top_window_kind() == WindowKind::SUMMON_DETAIL) return;
                                       WindowPayload payload;
                                       payload.player = player;
                                       app.open_window(WindowKind::SUMMON_DETAIL, std::move(payload));
                                   });
        Kit::art(slot, app.player_portrait(*player), {8.0, 6.0, PRIZE_WIDTH - 16.0, PRIZE_HEIGHT - 12.0})
            ->set_name("Portrait");
        Kit::label(&panel, app.catalog().text(player->name_key()),
                   {x, PRIZE_TOP + PRIZE_HEIGHT + 4.0, PRIZE_WIDTH, 28.0}, 20.0, Kit::PAPER,
                   HorizontalAlignment::center)
            ->set_name("PrizeName_" + exchange->id());
        // Ownership is read when the page is built; a newly unlocked character changes from its
        // price to the owned mark at the next refresh.
        const bool owned = session.owns_player(player->id());
        Kit::label(
            &panel,
            owned ? std::string("已拥有") : TextFormat::fill("%lld 石永久解锁", exchange->stone_cost()),
            {x, PRIZE_TOP + PRIZE_HEIGHT + 30.0, PRIZE_WIDTH, 24.0}, 16.0, owned ? Kit::GREEN : Kit::YELLOW,
            HorizontalAlignment::center)
            ->set_name("PrizeStatus_" + exchange->id());
        x += PRIZE_STEP;
    }
}

void SummonTab::_skip_box(GameShell& app, engine::Control& panel) {
    auto* box = panel.add<CheckBox>("SkipSummonAnimation");
    box->set_rect({SIDE_X, 258.0, SIDE_WIDTH, 36.0});
    box->set_text("跳过抽奖动画");
    box->set_font_color(Kit::PAPER);
    // Set before the handler is connected, so showing the stored value doesn't store it again.
    box->set_checked(skip_animation(app));
    // Set while a refused toggle is undone, so that undoing stores nothing.
    auto restoring = std::make_shared<bool>(false);
    // A toggle is saved at once. When the session refuses it, the box goes back to its former
    // state and the reason is shown: after a refused tick, set_checked(false) may call this
    // handler again, and restoring makes that inner call return before it saves anything.
    box->toggled.connect([&app, box, restoring](bool checked) {
        GameSession* session = app.session();
        if (*restoring || !session) return;
        if (session->set_setting(SKIP_SETTING, engine::Json(checked))) return;
        *restoring = true;
        box->set_checked(!checked);
        *restoring = false;
        app.toast(session->last_error());
    });
}

void SummonTab::_draw(GameShell& app, Button& button, std::int64_t count, SummonCircle* circle) {
    GameSession* session = app.session();
    const auto pool = SummonPrizes::pool(app);
    // The state may have changed since the button was built, so it is checked again at the press:
    // a draw needs an enabled, visible button, no transition under way and no open overlay.
    if (button.is_disabled() || app.transitioning() || !button.is_visible_in_tree() ||
        !app.overlays().empty() || !session || !pool) {
        return;
    }
    // Disabled before the batch runs, so a further press of this button stops at the check above.
    // It stays disabled until the page is refreshed, which every way out from here does.
    button.set_disabled(true);
    const SummonRules::Rewards rewards = session->summon_batch(pool->id(), count);
    if (rewards.empty()) {
        // Copied before the refresh, so that nothing done while rebuilding the page can replace
        // the message.
        const std::string message = session->last_error();
        app.refresh_page();
        app.toast(message);
        return;
    }
    // The prizes are saved: from here on nothing can undo the draw, the circle only shows it.
    if (skip_animation(app) || app.reduced_motion() || !circle || !app.page())
        return _show_result(app, count, rewards);
    // While this flag is up, _draw turns away the other draw button as well; the shield added
    // below catches pointer presses over the whole page.
    app.set_transitioning(true);
    auto* shield = app.page()->add<engine::Control>("SummonShield");
    shield->set_rect({0.0, 0.0, Kit::PAGE_WIDTH, Kit::PAGE_HEIGHT});
    shield->set_mouse_filter(engine::MouseFilter::STOP);
    // The callback runs after this function has returned, so it holds its own copies of the count
    // and the rewards, and reaches the shell through a reference that gives null once the shell is
    // gone.
    circle->play([shell = ShellRef(app), count, rewards] {
        GameShell* owner = shell.get();
        if (!owner) return;
        // Lowered before the result is shown, so the page refresh and the window run outside the
        // transition.
        owner->set_transitioning(false);
        _show_result(*owner, count, rewards);
    });
}

void SummonTab::_show_result(GameShell& app, std::int64_t count, const SummonRules::Rewards& rewards) {
    // The refresh comes first, so that the page under the result window already has the new
    // balance and the remaining draws.
    app.refresh_page();
    WindowPayload payload;
    if (count == 1) {
        // Needs at least one reward; _draw has already returned on an empty batch.
        payload.reward = rewards.front();
        app.open_window(WindowKind::SUMMON_RESULT, std::move(payload));
        return;
    }
    payload.rewards = rewards;
    app.open_window(WindowKind::SUMMON_TEN_RESULT, std::move(payload));
}

}  // namespace game

/*
 * Lets the player choose a number of portions and trade gems for coins at the catalog's rate. The
 * step buttons change the number and call refresh, which clamps it to the wallet and rewrites the
 * labels and button states. Confirming opens a second window whose callback comes back to
 * _exchange with the number agreed there. Success closes all windows, while a failure shows the
 * session's error and leaves this one in use.
 */
#include "ui/windows/exchange_window.h"

#include <algorithm>

#include "engine/core/node_ref.h"
#include "engine/core/once_latch.h"
#include "features/session/profile_value.h"
#include "features/session/shop_rules.h"
#include "shell/game_shell.h"
#include "ui/kit/button.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/text_format.h"
#include "ui/windows/game_windows.h"

namespace game {

using engine::HorizontalAlignment;

namespace {

constexpr double MARGIN = 28.0;
constexpr double STEP_SIZE = 56.0;
constexpr double QUANTITY_WIDTH = 132.0;
constexpr double ROW_Y = 190.0;

// A label the window rewrites, under its name.
Label* named_label(engine::Control* parent, const char* name, const engine::Rect2& rect, double font_size,
                   engine::Color color = Kit::PAPER,
                   HorizontalAlignment align = HorizontalAlignment::left) {
    Label* label = Kit::label(parent, "", rect, font_size, color, align);
    label->set_name(name);
    return label;
}

}  // namespace

ExchangeWindow::ExchangeWindow() : engine::Control("ExchangeWindow") {
    // The control spans its whole frame, so it lets the mouse through and leaves presses to its
    // buttons.
    set_mouse_filter(engine::MouseFilter::IGNORE);
}

void ExchangeWindow::build(GameShell& app, engine::Control& root, WindowKind /*kind*/, WindowPayload& /*payload*/) {
    Panel* frame = GameWindows::_shell(app, root, TITLE, GameWindows::centred(WIDTH, HEIGHT));
    auto* window = frame->add<ExchangeWindow>();
    window->set_rect({0.0, 0.0, WIDTH, HEIGHT});
    window->app_ = &app;
    window->root_ = &root;
    if (const auto rate = app.catalog().get<CurrencyExchangeDef>(ShopRules::EXCHANGE_ID)) {
        // The pack's check keeps both at 1 or more; a cost of 0 would make every wallet endless.
        window->gem_cost_ = std::max<std::int64_t>(1, rate->gem_cost());
        window->coin_reward_ = rate->coin_reward();
    }
    // Runs after the rate is read, because the rate label is written only once, and before
    // refresh, which uses the labels and buttons made here.
    window->_setup();
    window->refresh();
}

void ExchangeWindow::_setup() {
    const double inner = WIDTH - 2 * MARGIN;
    Kit::icon(this, "coin", {48.0, 76.0, 60.0, 60.0});
    named_label(this, "ExchangeRate", {124.0, 72.0, WIDTH - 124.0 - MARGIN, 38.0}, 27.0, Kit::YELLOW)
        ->set_text(TextFormat::fill("%lld 钻石 = %lld 金币", gem_cost_, coin_reward_));
    balance_ = named_label(this, "ExchangeBalance", {124.0, 108.0, WIDTH - 124.0 - MARGIN, 30.0}, 19.0);
    Kit::label(this, "兑换份数", {MARGIN, 148.0, inner, 32.0}, 20.0, Kit::PAPER, HorizontalAlignment::center);

    // Centres minus, number and plus as one group: 2 * 56 + 132 + 16 = 260 wide, so it starts at
    // 150 and ends at 410. The 16 is two gaps of 8 around the number. The maximum button stands
    // outside the group, from 426 to 514.
    const double left = (WIDTH - (2 * STEP_SIZE + QUANTITY_WIDTH + 16.0)) / 2.0;
    minus_ = Kit::button(this, "ExchangeMinus", "", {left, ROW_Y, STEP_SIZE, STEP_SIZE}, [this] { minus(); }, "minus");
    quantity_ = named_label(this, "ExchangeQuantity", {left + STEP_SIZE + 8.0, ROW_Y, QUANTITY_WIDTH, STEP_SIZE}, 28.0,
                            Kit::PAPER, HorizontalAlignment::center);
    const double plus_x = left + STEP_SIZE + QUANTITY_WIDTH + 16.0;
    plus_ = Kit::button(this, "ExchangePlus", "", {plus_x, ROW_Y, STEP_SIZE, STEP_SIZE}, [this] { plus(); }, "plus");
    max_ = Kit::button(this, "ExchangeMax", "最大", {plus_x + STEP_SIZE + 16.0, ROW_Y + 6.0, 88.0, 44.0},
                       [this] { maximum(); }, "", "dark", 18.0);

    cost_ = named_label(this, "ExchangeCost", {MARGIN, 260.0, inner, 30.0}, 21.0, Kit::PAPER,
                        HorizontalAlignment::center);
    reward_ = named_label(this, "ExchangeReward", {MARGIN, 292.0, inner, 36.0}, 25.0, Kit::YELLOW,
                          HorizontalAlignment::center);
    confirm_ = Kit::button(this, "ExchangeConfirm", "", {MARGIN, HEIGHT - 24.0 - 58.0, inner, 58.0},
                           [this] { confirm(); }, "coin", "yellow", 24.0);
}

// Whole division drops the rest: 25 gems at a cost of 10 pay for 2 portions. A negative balance
// counts as 0, as does having no session. The division relies on gem_cost_ being at least 1, which
// build ensures.
std::int64_t ExchangeWindow::limit() const {
    GameSession* session = app_ ? app_->session() : nullptr;
    if (!session) return 0;
    return std::max<std::int64_t>(0, ProfileValue::whole_or(session->profile(), "gems", 0)) / gem_cost_;
}

void ExchangeWindow::refresh() {
    GameSession* session = app_ ? app_->session() : nullptr;
    const std::int64_t most = limit();
    // The number stays at 1 or more even when nothing can be paid for, so the price of one portion
    // is still shown. With 5 chosen and 3 affordable it becomes 3; with 0 affordable it becomes 1.
    // The inner max also keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    portions_ = std::clamp<std::int64_t>(portions_, 1, std::max<std::int64_t>(1, most));
    // A named value because profile may refer to it until the end of the method; reads from it
    // give the fallback 0.
    const engine::Json empty;
    const engine::Json& profile = session ? session->profile() : empty;
    quantity_->set_text(std::to_string(portions_));
    balance_->set_text(TextFormat::fill("持有 %lld 钻石 · %lld 金币", ProfileValue::whole_or(profile, "gems", 0),
                                        ProfileValue::whole_or(profile, "coins", 0)));
    cost_->set_text(TextFormat::fill("消耗 %lld 钻石", portions_ * gem_cost_));
    reward_->set_text(TextFormat::fill("获得 %lld 金币", portions_ * coin_reward_));
    minus_->set_disabled(portions_ <= 1 || most == 0);
    plus_->set_disabled(portions_ >= most);
    max_->set_disabled(portions_ >= most);
    confirm_->set_disabled(most == 0);
    confirm_->set_text(most == 0 ? "钻石不足" : "确定");
}

void ExchangeWindow::minus() {
    // No bound is checked here or in plus: refresh brings the number back into range before it is
    // shown.
    --portions_;
    refresh();
}

void ExchangeWindow::plus() {
    ++portions_;
    refresh();
}

void ExchangeWindow::maximum() {
    // May be 0 for a moment; refresh raises it to 1.
    portions_ = limit();
    refresh();
}

// True only when the top entry of the overlay stack has this window's root. While the confirmation
// lies above, a further press on the button does nothing.
bool ExchangeWindow::_on_top() const {
    const auto& stack = app_->overlays();
    return !stack.empty() && stack.back().root.get() == root_;
}

void ExchangeWindow::confirm() {
    if (!app_ || !_on_top()) return;
    // The wallet may have changed since the last press; ask only for what it pays for now.
    refresh();
    if (confirm_->is_disabled()) return;
    // Copied so that the question and the later exchange use the same number, even if portions_
    // changes in between.
    const std::int64_t count = portions_;
    // The callback may run when this window is already gone, so it holds a reference that can be
    // tested and not a bare pointer.
    engine::NodeRef<ExchangeWindow> self(this);
    app_->confirm_action(std::string(CONFIRM_TITLE),
                         TextFormat::fill("消耗 %lld 钻石，兑换 %lld 份\n获得 %lld 金币，确认后立即到账。",
                                          count * gem_cost_, count, count * coin_reward_),
                         [self, count, once = engine::OnceLatch()]() mutable {
                             // Each confirmation carries its own latch, so after a failed exchange
                             // a new one can try again.
                             if (!once.take()) return;
                             if (ExchangeWindow* window = self.get()) window->_exchange(count);
                         });
}

void ExchangeWindow::_exchange(std::int64_t count) {
    GameShell& app = *app_;
    GameSession* session = app.session();
    if (!session) return;
    if (session->exchange_coins(count)) {
        // Worked out before the windows close, since coin_reward_ belongs to this one.
        const std::int64_t coins = count * coin_reward_;
        // Closing every window frees this one: nothing of it is touched below.
        app.clear_overlays();
        app.action(true, TextFormat::fill("%lld 金币已到账", coins));
        return;
    }
    app.toast(session->last_error());
    // Brings the number, balance and buttons in line with the wallet as it is after the refusal.
    refresh();
}

}  // namespace game

/*
 * Offers one rewarded ad and keeps its button in step with the ad service. build() wires the
 * window, then a timer and the service's signal both lead to refresh(), which reads the stage and
 * the remaining views anew and passes them through button_state(). A press goes to watch(), which
 * refreshes before it decides. The window stores no stage of its own, so the service stays the
 * single source for it.
 */
#include "ui/windows/rewarded_ad_window.h"

#include <sigc++/sigc++.h>

#include "engine/core/timer.h"
#include "shell/game_shell.h"
#include "ui/kit/button.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/text_format.h"
#include "ui/windows/game_windows.h"

namespace game {

using Stage = RewardedAdService::Stage;

namespace {

constexpr double MARGIN = 28.0;

}  // namespace

RewardedAdWindow::RewardedAdWindow() : engine::Control("RewardedAdWindow") {
    set_mouse_filter(engine::MouseFilter::IGNORE);
}

// A busy or unsaved ad decides the button before the daily count does; only idle falls through to
// it. With 0 views left, save_pending still gives an enabled button, while idle gives a disabled
// one.
RewardedAdWindow::ButtonState RewardedAdWindow::button_state(Stage stage, std::int64_t remaining) {
    switch (stage) {
        // An earned reward may always be saved again, whatever is left of the day.
        case Stage::save_pending: return {"重试领取奖励", true};
        case Stage::loading: return {"广告加载中…", false};
        case Stage::showing: return {"广告播放中…", false};
        case Stage::idle: break;
    }
    if (remaining <= 0) return {"今日次数已用完", false};
    return {"观看广告", true};
}

void RewardedAdWindow::build(GameShell& app, engine::Control& root, WindowKind /*kind*/, WindowPayload& /*payload*/) {
    Panel* frame = GameWindows::_shell(app, root, TITLE, GameWindows::centred(WIDTH, HEIGHT));
    auto* window = frame->add<RewardedAdWindow>();
    window->set_rect({0.0, 0.0, WIDTH, HEIGHT});
    // The order matters: _setup() reads the catalog through app_ without a null check, and
    // refresh() writes to the counter and button that _setup() creates.
    window->app_ = &app;
    window->_setup();
    window->refresh();
    auto* timer = window->add<engine::Timer>("RewardedAdRefreshTimer");
    timer->set_wait_time(REFRESH_SECONDS);
    timer->timeout.connect([window] { window->refresh(); });
    timer->start();
    // Every status comes after the service's stage has changed: show the new stage at once
    // rather than up to one refresh later.
    if (RewardedAdService* ads = app.ads()) {
        // The service can outlive the window. track_object drops the slot when the window is
        // destroyed, so the captured pointer is not called afterwards.
        ads->updated.connect(sigc::track_object([window](const std::string&) { window->refresh(); }, *window));
    }
}

void RewardedAdWindow::_setup() {
    // A missing placement row gives a reward and a limit of 0 instead of stopping the build.
    const auto placement = app_->catalog().get<RewardedAdDef>(PLACEMENT);
    const std::int64_t reward = placement ? placement->gem_reward() : 0;
    daily_limit_ = placement ? placement->daily_limit() : 0;
    const double inner = WIDTH - 2 * MARGIN;
    Kit::icon(this, "gem", {48.0, 78.0, 56.0, 56.0});
    Kit::label(this, TextFormat::fill("每次获得 %lld 钻石", reward), {120.0, 78.0, WIDTH - 120.0 - MARGIN, 56.0}, 29.0,
               Kit::CYAN)
        ->set_name("AdReward");
    counter_ = Kit::label(this, "", {48.0, 146.0, inner - 20.0, 34.0}, 22.0);
    counter_->set_name("AdRemaining");
    Kit::paragraph(this, "完整观看后发放奖励\n每天 00:00 刷新（北京时间）", {48.0, 188.0, inner - 20.0, 64.0}, 19.0)
        ->set_name("AdNote");
    watch_ = Kit::button(this, "WatchRewardedAd", "", {MARGIN, HEIGHT - 24.0 - 58.0, inner, 58.0}, [this] { watch(); },
                         "gem", "primary", 23.0);
}

// Without a session no views are left, so an idle button is disabled.
std::int64_t RewardedAdWindow::_remaining() const {
    GameSession* session = app_ ? app_->session() : nullptr;
    return session ? session->ad_remaining(PLACEMENT) : 0;
}

void RewardedAdWindow::refresh() {
    const std::int64_t remaining = _remaining();
    const RewardedAdService* ads = app_ ? app_->ads() : nullptr;
    const ButtonState state = button_state(ads ? ads->stage() : Stage::idle, remaining);
    counter_->set_text(TextFormat::fill("今日剩余 %lld / %lld 次", remaining, daily_limit_));
    watch_->set_text(std::string(state.text));
    watch_->set_disabled(!state.enabled);
}

void RewardedAdWindow::watch() {
    RewardedAdService* ads = app_ ? app_->ads() : nullptr;
    // A press that reaches a button the service no longer offers does nothing.
    refresh();
    // The refresh above makes is_disabled() reflect the stage of this press, not one up to 0.2
    // seconds old.
    if (!ads || watch_->is_disabled()) return;
    // The same call serves a new ad and the retry of an unsaved reward; the service's stage tells
    // them apart.
    ads->watch(PLACEMENT);
    refresh();
}

}  // namespace game

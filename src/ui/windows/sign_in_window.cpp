/*
 * Shows the seven-day sign-in cycle and turns one button into either a daily claim or an ad
 * watched for a missed day. _setup creates the nodes once with empty texts; refresh then reads the
 * session's view and refills them, on a timer, after a selection and after a press of the claim
 * button. Each refresh records in presented_ what the player now sees, and claim compares a new
 * view with that record before it acts. Nodes must exist before the first refresh, and presented_
 * must be set before the detail is filled.
 */
#include "ui/windows/sign_in_window.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/timer.h"
#include "features/session/sign_in_rules.h"
#include "platform/ads/rewarded_ad_service.h"
#include "shell/game_shell.h"
#include "ui/kit/button.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/text_format.h"
#include "ui/kit/texture_rect.h"
#include "ui/windows/game_windows.h"

namespace game {

using engine::Color;
using engine::HorizontalAlignment;
using engine::Rect2;
using DrawMode = BaseButton::DrawMode;
using Stage = RewardedAdService::Stage;

namespace {

constexpr double CARDS_TOP = 110.0;
// Centres the row: seven cards span 6 * 112 + 102 = 774 of the 840, which leaves 33 on each side.
constexpr double CARDS_LEFT = (SignInWindow::WIDTH - 6.0 * SignInWindow::CARD_STEP - SignInWindow::CARD_WIDTH) / 2.0;
constexpr double DAY_ICON = 40.0;

bool claimed(SignInStatus status) { return status == SignInStatus::NORMAL || status == SignInStatus::MAKEUP; }

// A day without a configured reward becomes a default reward, so callers need no check of their
// own.
SignInDayReward reward_of(const GameSession& session, std::int64_t day) {
    return session.sign_in_reward(day).value_or(SignInDayReward{});
}

// A day that pays both coins and gems shows the coin.
std::string icon_of(const SignInDayReward& reward) {
    return std::string(Kit::ICONS) + (reward.coins == 0 ? "gem.png" : "coin.png");
}

// A card's amount: both parts when the day pays both, else the one it pays, coins first.
std::string amount_of(const SignInDayReward& reward) {
    if (reward.coins > 0 && reward.gems > 0) return TextFormat::fill("%lld + %lld钻", reward.coins, reward.gems);
    return std::to_string(reward.coins > 0 ? reward.coins : reward.gems);
}

// "MM/DD" of a day number.
std::string month_and_day(std::int64_t day) {
    // Cuts everything through the first hyphen, then turns the remaining ones into slashes:
    // YYYY-MM-DD becomes MM-DD and then MM/DD. A string without a hyphen is kept whole.
    std::string date = SignInRules::date_string(day);
    const std::size_t hyphen = date.find('-');
    if (hyphen != std::string::npos) date.erase(0, hyphen + 1);
    std::replace(date.begin(), date.end(), '-', '/');
    return date;
}

Frame day_frame(Color fill, Color border) {
    Frame frame;
    frame.bg_color = fill;
    frame.border_width = 2.0;
    frame.border_color = border;
    frame.corner_radius = 16.0;
    return frame;
}

// FUTURE leaves the switch and shares the final return, which also covers a value outside the
// enum.
std::string_view sentence_of(SignInStatus status) {
    switch (status) {
        case SignInStatus::NORMAL: return "这一天的补给已经领取";
        case SignInStatus::MAKEUP: return "这一天已通过观看广告补签";
        case SignInStatus::TODAY: return "今天的营地补给已备好，领取后继续冒险吧";
        case SignInStatus::MISSED: return "完整观看一次广告，即可补领这一天的奖励";
        case SignInStatus::FUTURE: break;
    }
    return "奖励预览 · 对应日期到来后即可领取";
}

// Returns the node with its own type, so a label or picture can be created, named and stored in a
// member in one expression.
template <class T>
T* named(T* node, const char* name) {
    node->set_name(name);
    return node;
}

}  // namespace

// Sets only the frame; app_ and the child nodes come from build, so a window made in another way
// shows nothing on refresh.
SignInWindow::SignInWindow() : Panel("SignInPanel") { set_frame(Kit::style("panel_dark")); }

std::string_view SignInWindow::status_text(SignInStatus status) {
    switch (status) {
        case SignInStatus::NORMAL: return "✓ 已签到";
        case SignInStatus::MAKEUP: return "✓ 已补签";
        case SignInStatus::TODAY: return "今日可领";
        case SignInStatus::MISSED: return "可补签";
        case SignInStatus::FUTURE: break;
    }
    return "未到日期";
}

// Joins the parts that are above zero: 80 and 5 give "80 金币 + 5 钻石", 0 and 5 give "5 钻石", and 0
// and 0 give an empty string.
std::string SignInWindow::reward_text(std::int64_t coins, std::int64_t gems) {
    std::string text;
    if (coins > 0) text = TextFormat::fill("%lld 金币", coins);
    if (gems > 0) text += (text.empty() ? "" : " + ") + TextFormat::fill("%lld 钻石", gems);
    return text;
}

// The order matters: _setup reads app_, and refresh writes to the nodes _setup made. The direct
// refresh fills the window at once, without waiting 0.2 seconds for the first timeout.
void SignInWindow::build(GameShell& app, engine::Control& root, WindowKind /*kind*/, WindowPayload& /*payload*/) {
    auto* window = root.add<SignInWindow>();
    window->app_ = &app;
    window->set_rect(GameWindows::centred(WIDTH, HEIGHT));
    window->_setup();
    window->refresh();
    auto* timer = window->add<engine::Timer>("SignInRefreshTimer");
    timer->set_wait_time(REFRESH_SECONDS);
    timer->timeout.connect([window] { window->refresh(); });
    timer->start();
}

// Runs once per window. The child names given to the cards here are the keys _fill_card looks them
// up by, so a rename has to be made in both places.
void SignInWindow::_setup() {
    GameShell& app = *app_;
    Kit::label(this, TITLE, {28.0, 14.0, 500.0, 48.0}, 28.0)->set_name("Title");
    Kit::button(this, "CloseWindow", "", {WIDTH - 60.0, 12.0, 48.0, 48.0}, [&app] { app.close_overlay(); }, "close");
    progress_ = named(Kit::label(this, "", {28.0, 68.0, 380.0, 32.0}, 19.0, Kit::YELLOW), "SignInProgress");
    period_ = named(Kit::label(this, "", {412.0, 68.0, 400.0, 32.0}, 17.0, Kit::PAPER, HorizontalAlignment::right),
                    "SignInPeriod");
    for (std::int64_t day = 1; day <= 7; ++day) {
        const Rect2 rect{CARDS_LEFT + static_cast<double>(day - 1) * CARD_STEP, CARDS_TOP, CARD_WIDTH, CARD_HEIGHT};
        Button* card = Kit::button(this, TextFormat::fill("SignInDay%lld", day), "", rect, [this, day] { select(day); });
        const double w = CARD_WIDTH;
        Kit::label(card, "", {0.0, 8.0, w, 26.0}, 20.0, Kit::PAPER, HorizontalAlignment::center)->set_name("DayTitle");
        Kit::label(card, "", {0.0, 34.0, w, 20.0}, 15.0, Kit::PAPER, HorizontalAlignment::center)->set_name("DayDate");
        Kit::art(card, "", {(w - DAY_ICON) / 2.0, 58.0, DAY_ICON, DAY_ICON})->set_name("DayIcon");
        Kit::label(card, "", {0.0, 100.0, w, 24.0}, 18.0, Kit::PAPER, HorizontalAlignment::center)->set_name("DayAmount");
        Kit::label(card, "", {0.0, 124.0, w, 22.0}, 16.0, Kit::PAPER, HorizontalAlignment::center)->set_name("DayState");
        // Days run from 1 to 7 and the array from 0 to 6, so day - 1 is the index here and in the
        // view's statuses.
        cards_[static_cast<std::size_t>(day - 1)] = card;
    }
    detail_icon_ = named(Kit::art(this, "", {40.0, 284.0, 48.0, 48.0}), "SignInRewardIcon");
    detail_ = named(Kit::label(this, "", {100.0, 276.0, 470.0, 34.0}, 23.0, Kit::YELLOW), "SignInRewardDetail");
    sentence_ = named(Kit::label(this, "", {100.0, 310.0, 470.0, 28.0}, 17.0), "SignInSentence");
    // claim must run before refresh: refresh overwrites presented_, and the check for a stale view
    // would then compare the new view with itself. The refresh afterwards shows the result without
    // waiting for the timer.
    claim_ = Kit::button(this, "ClaimDaily", "", {WIDTH - 268.0, 280.0, 240.0, 58.0},
                         [this] {
                             claim();
                             refresh();
                         },
                         "coin", "primary", 22.0);
    note_ = named(Kit::label(this, "", {28.0, 370.0, WIDTH - 56.0, 32.0}, 16.0, Kit::PAPER, HorizontalAlignment::center),
                  "SignInNote");
}

// Also true without an app or a parent, or when the window is queued for deletion. Otherwise it
// looks for the parent root among the shell's open overlays.
bool SignInWindow::_closing() const {
    // A closing window has already left the stack while it fades out.
    const engine::Node* root = get_parent();
    if (!app_ || !root || is_queued_for_deletion()) return true;
    return std::none_of(app_->overlays().begin(), app_->overlays().end(),
                        [root](const OverlayEntry& entry) { return entry.root.get() == root; });
}

// Empty when the rule is absent from the catalog.
std::string SignInWindow::_makeup_placement() const {
    const auto rule = app_->catalog().get<SignInRuleDef>("sign_in_default");
    return rule ? rule->makeup_ad_id() : std::string();
}

// Out-of-range days are pulled to the nearest end, 0 to 1 and 9 to 7, which keeps selected_ - 1 a
// valid index.
void SignInWindow::select(std::int64_t day) {
    selected_ = std::clamp<std::int64_t>(day, 1, 7);
    refresh();
}

void SignInWindow::refresh() {
    if (_closing() || !app_->session()) return;
    // Read once and passed on, so the cards, the record and the detail all describe the same
    // moment.
    const SignInView view = app_->session()->sign_in_view();
    // A new cycle (or the first claim) moves the selection to today; otherwise it stays.
    if (last_start_ != view.start) {
        // last_start_ is empty at first and an empty optional equals no value, so the first
        // refresh lands here too and selects the view's day.
        selected_ = view.day;
        last_start_ = view.start;
    }
    progress_->set_text(TextFormat::fill("本轮已签到  %lld / 7 天", view.count));
    // The period counts both ends, so its last day is start + 6. Before the first claim there is
    // no period and an invitation stands in its place.
    period_->set_text(view.started ? SignInRules::date_string(view.start) + " — " +
                                         SignInRules::date_string(view.start + 6)
                                   : std::string("首次签到后开启七天旅程"));
    for (std::int64_t day = 1; day <= 7; ++day) _fill_card(day, view);
    // Must follow the selection change above and precede _fill_detail, which takes its status from
    // this record.
    presented_ = {view.today, view.start, selected_, view.statuses[static_cast<std::size_t>(selected_ - 1)]};
    _fill_detail(view);
}

void SignInWindow::_fill_card(std::int64_t day, const SignInView& view) {
    Button& card = *cards_[static_cast<std::size_t>(day - 1)];
    const SignInStatus status = view.statuses[static_cast<std::size_t>(day - 1)];
    const SignInDayReward reward = reward_of(*app_->session(), day);
    const bool chosen = day == selected_;
    const bool done = claimed(status);
    const Color fill = done ? Kit::INK : OPEN_FILL;
    // Selection wins over today: a selected today has the cyan border, and gets its yellow one
    // back when another day is chosen.
    const Color border = chosen ? Kit::CYAN : status == SignInStatus::TODAY ? Kit::YELLOW : Kit::MUTED;
    card.set_frame(DrawMode::NORMAL, day_frame(fill, border));
    // The disabled look equals the normal one, while hover and pressed below keep the fill and
    // take the cyan border.
    card.set_frame(DrawMode::DISABLED, day_frame(fill, border));
    card.set_frame(DrawMode::HOVER, day_frame(fill, Kit::CYAN));
    card.set_frame(DrawMode::PRESSED, day_frame(fill, Kit::CYAN));
    const std::string_view state = status_text(status);
    card.set_tooltip_text(TextFormat::fill("第%lld天 · ", day) + reward_text(reward.coins, reward.gems) + " · " +
                          std::string(state));

    dynamic_cast<Label*>(card.find_child("DayTitle", false))
        ->set_text(TextFormat::fill(chosen ? "▸ 第%lld天" : "第%lld天", day));
    // Day 1 falls on start itself, so day 7 is start + 6. Before the cycle has started a dash is
    // shown.
    dynamic_cast<Label*>(card.find_child("DayDate", false))
        ->set_text(view.started ? month_and_day(view.start + day - 1) : std::string("—"));
    auto* icon = dynamic_cast<TextureRect*>(card.find_child("DayIcon", false));
    icon->set_texture_path(icon_of(reward));
    icon->set_self_modulate(done ? CLAIMED_ICON : Color{});
    auto* amount = dynamic_cast<Label*>(card.find_child("DayAmount", false));
    amount->set_text(amount_of(reward));
    amount->set_color(done ? Kit::PAPER : Kit::YELLOW);
    dynamic_cast<Label*>(card.find_child("DayState", false))->set_text(std::string(state));
}

// Chooses the button in layers, each able to override the one before: first the day's status, then
// the stage of an ad, then the blocked state.
void SignInWindow::_fill_detail(const SignInView& view) {
    GameSession& session = *app_->session();
    const SignInStatus status = presented_.status;
    const SignInDayReward reward = reward_of(session, selected_);
    detail_icon_->set_texture_path(icon_of(reward));
    detail_->set_text(TextFormat::fill("第%lld天奖励   ", selected_) + reward_text(reward.coins, reward.gems));
    sentence_->set_text(std::string(sentence_of(status)));

    // Serves twice: it decides whether a missed day can be made up, and it is the count shown in
    // the note.
    const std::int64_t remaining = session.ad_remaining(_makeup_placement());
    std::string text = "未到领取日期";
    bool enabled = false;
    switch (status) {
        // The same status reads differently by day: the current day's claim says it was made
        // today, an earlier one just that it was made.
        case SignInStatus::NORMAL: text = selected_ == view.day ? "今日已签到" : "已签到"; break;
        case SignInStatus::MAKEUP: text = "已补签"; break;
        case SignInStatus::TODAY:
            text = "领取今日奖励";
            enabled = true;
            break;
        case SignInStatus::MISSED:
            text = remaining > 0 ? "观看广告补签" : "今日补签次数已用完";
            enabled = remaining > 0;
            break;
        case SignInStatus::FUTURE: break;
    }
    // An ad under way decides the button, and a reward it earned may always be saved again.
    const Stage stage = app_->ads() ? app_->ads()->stage() : Stage::idle;
    // Disabled while an ad loads or plays, whichever day is selected, so this button cannot start
    // a second one.
    if (stage == Stage::loading || stage == Stage::showing) {
        text = stage == Stage::loading ? "广告加载中…" : "广告播放中…";
        enabled = false;
    } else if (stage == Stage::save_pending) {
        text = "重试领取奖励";
        enabled = true;
    }
    // A blocked view disables claims and make-ups, but not the retry of a reward that waits to be
    // saved.
    if (view.blocked && stage != Stage::save_pending) enabled = false;
    claim_->set_text(text);
    claim_->set_disabled(!enabled);
    note_->set_text(view.blocked
                        ? std::string(BLOCKED_NOTE)
                        : TextFormat::fill("北京时间00:00刷新 · 每7天一轮 · 仅可补本轮（今日剩余%lld次）", remaining));
}

// Does nothing without a session. The rest takes one of three ways: retry a pending save, watch an
// ad for a missed day, or claim today.
void SignInWindow::claim() {
    GameSession* session = app_ ? app_->session() : nullptr;
    if (!session) return;
    RewardedAdService* ads = app_->ads();
    // A reward already paid out by an ad waits only for its save.
    if (ads && ads->stage() == Stage::save_pending) {
        // Goes before the comparison of views, so a pending reward can be retried even after the
        // day has turned.
        ads->watch(_makeup_placement(), selected_);
        return;
    }
    // A press on a view that went stale does nothing; the refresh after it shows the current one.
    const SignInView view = session->sign_in_view();
    // Today, cycle start, selected day and its status must all match. If midnight passes between
    // the last refresh and the press, view.today differs and nothing is claimed.
    if (view.today != presented_.today || view.start != presented_.start || selected_ != presented_.day ||
        view.statuses[static_cast<std::size_t>(selected_ - 1)] != presented_.status) {
        return;
    }
    // Claimed and future days match neither branch. A missed day without an ad service does
    // nothing as well.
    if (presented_.status == SignInStatus::MISSED) {
        if (ads) ads->watch(_makeup_placement(), selected_);
    } else if (presented_.status == SignInStatus::TODAY) {
        app_->action(session->claim_daily(), "今日补给已领取");
    }
}

}  // namespace game

/*
 * Drives the daily sign-in window with taps, a movable test clock and a save that can be made to
 * fail, then compares card texts, frame colours, the claim button and the saved balances. The
 * fixture opens the window and moves `now`; a new date shows once a refresh interval has run, so
 * tests advance the clock first and read afterwards. Make-up claims pass through the app's
 * rewarded ad service, which either has an adapter steered by the test, a stub that refuses, or no
 * provider. An adapter can only be registered once the app is running, and has to be there before
 * the make-up is tapped.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/rewarded_ad_adapter.h"
#include "platform/ads/rewarded_ad_service.h"
#include "platform/ads/stub_rewarded_ad_adapter.h"
#include "ui/camp_rewards_fixture.h"
#include "ui/kit/texture_rect.h"
#include "ui/windows/sign_in_window.h"

namespace game::camp_test {
namespace {

using engine::Color;
using DrawMode = BaseButton::DrawMode;

// An advertising provider standing in for a real one: it loads and pays out at once unless told
// to hold, and then answers only when the test says so.
class AnsweringAdapter final : public RewardedAdAdapter {
public:
    void initialize(const engine::Json&) override {}
    // The id is kept before anything is emitted, so a test that holds the answer can later emit
    // `loaded` or `rewarded` for the very request the service made. Without `hold` the answer goes
    // out before this call returns.
    void load_ad(const std::string& request_id, const std::string&, const std::string&) override {
        ticket = request_id;
        if (!hold) loaded.emit(request_id);
    }
    // With `hold` set nothing is emitted, so the ad counts as playing until the test emits
    // `rewarded` itself.
    void show_ad(const std::string& request_id) override {
        if (!hold) rewarded.emit(request_id);
    }
    void cancel(const std::string&) override {}

    // Read at the moment of each call, so it has to be set before the tap that starts the ad.
    bool hold = false;
    // Id of the latest load request. Another load overwrites it, so it serves one ad at a time.
    std::string ticket;
};

// The accessors below look their node up by name on each call and dereference the result, so
// open() has to come before them.
class SignInWindowTest : public CampRewardsTest {
protected:
    // The lobby on the test's clock with the sign-in window open.
    void open() {
        // A test that needs an adapter starts the app itself. Starting only when there is no app
        // keeps that one, and the provider registered on it.
        if (!app) start_rewards();
        app->open_window(WindowKind::DAILY);
        settle_down();
        // ASSERT macros can only be used in a function that returns void, which this helper
        // therefore has to stay.
        ASSERT_EQ(app->top_window_kind(), WindowKind::DAILY);
    }
    // The shipped placements name the provider "unconfigured"; the game registers none.
    AnsweringAdapter& provide_ads() {
        // The service owns the adapter after the move, so the reference is taken first. It stays
        // valid only as long as the service keeps the adapter.
        auto adapter = std::make_unique<AnsweringAdapter>();
        AnsweringAdapter& raw = *adapter;
        EXPECT_TRUE(app->ads()->register_provider("unconfigured", std::move(adapter)));
        return raw;
    }
    // The next day, as the open window sees it within its refresh.
    void next_day(int days = 1) {
        // The clock moves before the interval runs, so the refresh within it already reads the new
        // date. One interval is enough for a larger jump: next_day(4) goes straight to the fourth
        // day, and the window never shows those between.
        now += days * DAY;
        seconds(SignInWindow::REFRESH_SECONDS);
    }

    SignInWindow& window() const { return *as<SignInWindow>("SignInPanel"); }
    Button& card(int day) const { return *as<Button>("SignInDay" + std::to_string(day)); }
    std::string on_card(int day, const char* part) const {
        auto* label = dynamic_cast<Label*>(card(day).find_child(part));
        return label ? label->get_text() : "<none>";
    }
    // Index 0 is day 1, so states()[1] is day 2.
    std::vector<std::string> states() const {
        std::vector<std::string> out;
        for (int day = 1; day <= 7; ++day) out.push_back(on_card(day, "DayState"));
        return out;
    }
    Color border(int day) const { return card(day).frame(DrawMode::NORMAL).border_color; }
    Color fill(int day) const { return card(day).frame(DrawMode::NORMAL).bg_color; }
    TextureRect& icon(int day) const { return *dynamic_cast<TextureRect*>(card(day).find_child("DayIcon")); }
    Button& claim() const { return *as<Button>("ClaimDaily"); }
    // The flag is true when the button can be pressed, the reverse of is_disabled().
    std::pair<std::string, bool> button() const { return {claim().get_text(), !claim().is_disabled()}; }
};

using Shown = std::pair<std::string, bool>;

// With no claim in the save the cycle has no start date yet: the cards show dashes for dates, and
// day 1 stands as today's.
TEST_F(SignInWindowTest, BeforeTheFirstClaimTheCycleWaitsOnDayOne) {
    open();
    EXPECT_EQ(text("Title"), "七日营地补给");
    EXPECT_EQ(window().get_size(), (engine::Vector2{SignInWindow::WIDTH, SignInWindow::HEIGHT}));
    EXPECT_EQ(text("SignInProgress"), "本轮已签到  0 / 7 天");
    EXPECT_EQ(as<Label>("SignInProgress")->get_color(), Kit::YELLOW);
    EXPECT_EQ(text("SignInPeriod"), "首次签到后开启七天旅程");
    EXPECT_EQ(states(), (std::vector<std::string>{"今日可领", "未到日期", "未到日期", "未到日期", "未到日期", "未到日期",
                                                  "未到日期"}));
    for (int day = 1; day <= 7; ++day) {
        SCOPED_TRACE(day);
        EXPECT_EQ(on_card(day, "DayDate"), "—");
        EXPECT_EQ(card(day).get_size(), (engine::Vector2{102, 150}));
        // Cards 102 wide at a pitch of 112 leave gaps of 10. Day 7 thus starts 672 to the right of
        // day 1 and ends at 774.
        EXPECT_EQ(card(day).get_position().x - card(1).get_position().x, 112.0 * (day - 1));
        EXPECT_EQ(fill(day), SignInWindow::OPEN_FILL);
        EXPECT_EQ(card(day).frame(DrawMode::HOVER).border_color, Kit::CYAN);
        EXPECT_EQ(card(day).frame(DrawMode::NORMAL).corner_radius, 16.0);
    }
    EXPECT_EQ(on_card(1, "DayTitle"), "▸ 第1天");
    EXPECT_EQ(on_card(2, "DayTitle"), "第2天");
    // Day 1 is both today's card and the selected one, and the cyan of the selection wins. The
    // yellow of today only appears once another card is selected, as further down.
    EXPECT_EQ(border(1), Kit::CYAN);
    EXPECT_EQ(border(2), Kit::MUTED);
    // Day 2 pays 100 coins and 5 gems.
    EXPECT_EQ(on_card(2, "DayAmount"), "100 + 5钻");
    EXPECT_EQ(card(2).get_tooltip_text(), "第2天 · 100 金币 + 5 钻石 · 未到日期");
    EXPECT_EQ(on_card(1, "DayAmount"), "80");
    EXPECT_EQ(card(1).get_tooltip_text(), "第1天 · 80 金币 · 今日可领");
    EXPECT_EQ(icon(1).get_texture_path(), "assets/ui/icons/coin.png");
    EXPECT_EQ(dynamic_cast<Label*>(card(1).find_child("DayAmount"))->get_color(), Kit::YELLOW);

    EXPECT_EQ(text("SignInRewardDetail"), "第1天奖励   80 金币");
    EXPECT_EQ(text("SignInSentence"), "今天的营地补给已备好，领取后继续冒险吧");
    EXPECT_EQ(button(), (Shown{"领取今日奖励", true}));
    EXPECT_EQ(text("SignInNote"), "北京时间00:00刷新 · 每7天一轮 · 仅可补本轮（今日剩余2次）");

    // A future day: its preview, nothing to press; today's card keeps its yellow border.
    tap("SignInDay3");
    EXPECT_EQ(window().selected_day(), 3);
    EXPECT_EQ(on_card(3, "DayTitle"), "▸ 第3天");
    EXPECT_EQ(border(3), Kit::CYAN);
    EXPECT_EQ(border(1), Kit::YELLOW);
    EXPECT_EQ(text("SignInRewardDetail"), "第3天奖励   120 金币");
    EXPECT_EQ(text("SignInSentence"), "奖励预览 · 对应日期到来后即可领取");
    EXPECT_EQ(button(), (Shown{"未到领取日期", false}));
}

// Neither function needs an open window, so no app is started here.
TEST_F(SignInWindowTest, TheStateTextsAndTheRewardText) {
    EXPECT_EQ(SignInWindow::status_text(SignInStatus::NORMAL), "✓ 已签到");
    EXPECT_EQ(SignInWindow::status_text(SignInStatus::MAKEUP), "✓ 已补签");
    EXPECT_EQ(SignInWindow::status_text(SignInStatus::TODAY), "今日可领");
    EXPECT_EQ(SignInWindow::status_text(SignInStatus::MISSED), "可补签");
    EXPECT_EQ(SignInWindow::status_text(SignInStatus::FUTURE), "未到日期");
    EXPECT_EQ(SignInWindow::reward_text(100, 5), "100 金币 + 5 钻石");
    // A part that is zero is left out together with its plus sign.
    EXPECT_EQ(SignInWindow::reward_text(0, 5), "5 钻石");
    EXPECT_EQ(SignInWindow::reward_text(80, 0), "80 金币");
}

TEST_F(SignInWindowTest, ClaimingDayOneStartsTheCycleAndAFailedSaveLeavesItToTryAgain) {
    open();
    const std::int64_t coins = saved("coins");
    // The failure strikes one save only: the claim right after it is refused, and the one further
    // down goes through without any reset.
    files->fail_step(SaveFsStep::rename);
    tap("ClaimDaily");
    EXPECT_EQ(notice(), app->session()->last_error());
    // Two empty strings would also pass the comparison above, so the notice has to be shown to say
    // something.
    EXPECT_FALSE(notice().empty());
    EXPECT_EQ(saved("coins"), coins);
    EXPECT_EQ(button(), (Shown{"领取今日奖励", true}));

    // Two taps in one go claim once.
    claim().pressed.emit();
    // The signal is emitted directly, so no refresh can run between the two presses. The balance
    // below must grow by 80 and not by 160.
    claim().pressed.emit();
    EXPECT_EQ(notice(), "今日补给已领取");
    EXPECT_EQ(saved("coins"), coins + 80);
    EXPECT_EQ(on_card(1, "DayState"), "✓ 已签到");
    EXPECT_EQ(fill(1), Kit::INK);
    EXPECT_EQ(icon(1).get_self_modulate(), SignInWindow::CLAIMED_ICON);
    EXPECT_EQ(dynamic_cast<Label*>(card(1).find_child("DayAmount"))->get_color(), Kit::PAPER);
    EXPECT_EQ(text("SignInProgress"), "本轮已签到  1 / 7 天");
    // The first claim fixes the period. It begins on the date of the claim and counts that day, so
    // 3 June runs to 9 June.
    EXPECT_EQ(text("SignInPeriod"), "2024-06-03 — 2024-06-09");
    EXPECT_EQ(on_card(1, "DayDate"), "06/03");
    EXPECT_EQ(on_card(7, "DayDate"), "06/09");
    EXPECT_EQ(text("SignInSentence"), "这一天的补给已经领取");
    EXPECT_EQ(button(), (Shown{"今日已签到", false}));
    // Selecting another day and coming back makes the button follow the selection again, and it
    // must still read as claimed.
    tap("SignInDay2");
    tap("SignInDay1");
    EXPECT_EQ(button(), (Shown{"今日已签到", false}));
}

// Seven days on the clock, one of them missed and made up through an ad, then
// the turn into the next cycle, with the window left open the whole time.
TEST_F(SignInWindowTest, AWholeCycleWithADayMadeUpThroughAnAd) {
    start_rewards();
    provide_ads();
    open();
    // Expected totals, raised by hand with each claim, so that a payout that is wrong, missing or
    // doubled shows at the next comparison with the save.
    std::int64_t coins = saved("coins");
    std::int64_t gems = saved("gems");
    tap("ClaimDaily");
    coins += 80;

    next_day();  // day 2 passes unclaimed
    EXPECT_EQ(states()[1], "今日可领");
    next_day();
    EXPECT_EQ(states(), (std::vector<std::string>{"✓ 已签到", "可补签", "今日可领", "未到日期", "未到日期", "未到日期",
                                                  "未到日期"}));
    EXPECT_EQ(window().selected_day(), 1) << "the selection stays where the player left it";
    // Day 1 was claimed on an earlier date, so the button drops the "今日" it carried on the day of
    // the claim.
    EXPECT_EQ(button(), (Shown{"已签到", false}));
    tap("SignInDay3");
    // A missed day does not block later ones: day 3 is claimed while day 2 is still open.
    tap("ClaimDaily");
    coins += 120;

    tap("SignInDay2");
    EXPECT_EQ(text("SignInSentence"), "完整观看一次广告，即可补领这一天的奖励");
    EXPECT_EQ(button(), (Shown{"观看广告补签", true}));
    // The adapter holds nothing back, so loading, showing and paying out all follow from this one
    // tap, and the stage is idle again afterwards.
    tap("ClaimDaily");
    coins += 100;
    gems += 5;
    EXPECT_EQ(notice(), "广告奖励已到账");
    EXPECT_EQ(app->ads()->stage(), RewardedAdService::Stage::idle);
    EXPECT_EQ(on_card(2, "DayState"), "✓ 已补签");
    EXPECT_EQ(text("SignInSentence"), "这一天已通过观看广告补签");
    EXPECT_EQ(button(), (Shown{"已补签", false}));
    EXPECT_EQ(text("SignInNote"), "北京时间00:00刷新 · 每7天一轮 · 仅可补本轮（今日剩余1次）");
    // Claims are keyed by the day of the cycle, not by date, and the value records that this one
    // came as a make-up.
    EXPECT_EQ(saved_profile()["sign_in"]["claims"]["2"], "makeup");

    for (int day = 4; day <= 7; ++day) {
        next_day();
        // The selection does not follow the clock, so each new day's card has to be picked before
        // the button claims it.
        tap(("SignInDay" + std::to_string(day)).c_str());
        tap("ClaimDaily");
    }
    // Days 4 to 7 pay 850 coins and 50 gems. With the 300 coins and 5 gems of days 1 to 3, the
    // cycle comes to 1150 and 55.
    coins += 150 + 180 + 220 + 300;
    gems += 10 + 10 + 30;
    EXPECT_EQ(text("SignInProgress"), "本轮已签到  7 / 7 天");
    EXPECT_EQ(saved("coins"), coins);
    EXPECT_EQ(saved("gems"), gems);

    // Past day 7 the claims clear and the selection jumps to the new day 1.
    next_day();
    EXPECT_EQ(window().selected_day(), 1);
    EXPECT_EQ(text("SignInProgress"), "本轮已签到  0 / 7 天");
    // The second period starts on the day after the first ended and has its dates at once. Only
    // the very first cycle waits for a claim to get them.
    EXPECT_EQ(text("SignInPeriod"), "2024-06-10 — 2024-06-16");
    EXPECT_EQ(states()[0], "今日可领");
    EXPECT_EQ(button(), (Shown{"领取今日奖励", true}));
}

TEST_F(SignInWindowTest, APressOnAViewGoneStaleDoesNothingAndShowsTheCurrentOne) {
    open();
    const std::int64_t coins = saved("coins");
    // Claimed elsewhere before the window looked again.
    ASSERT_TRUE(app->session()->claim_daily());
    // Empties the notice, so that an empty one after the press proves that the window said
    // nothing.
    app->toast("");
    // No refresh has run since the claim, so the button still offers what is already taken. The
    // test depends on this stale view.
    ASSERT_EQ(button(), (Shown{"领取今日奖励", true}));
    claim().pressed.emit();
    EXPECT_EQ(notice(), "") << "no refusal to read";
    // The 80 coins are those of the session's own claim; the press adds nothing.
    EXPECT_EQ(saved("coins"), coins + 80);
    EXPECT_EQ(button(), (Shown{"今日已签到", false}));

    // The day turned and a missed day is shown, but the press came before the window saw it.
    tap("SignInDay2");
    now += 2 * DAY;
    // The button on view is still the disabled one of a future day, so the signal is emitted
    // directly. Although day 2 can be made up by now, the press only brings the view up to date;
    // it takes a second one to start an ad.
    claim().pressed.emit();
    EXPECT_EQ(app->ads()->stage(), RewardedAdService::Stage::idle);
    EXPECT_EQ(notice(), "");
    EXPECT_EQ(on_card(2, "DayState"), "可补签");
    EXPECT_EQ(button(), (Shown{"观看广告补签", true}));
}

TEST_F(SignInWindowTest, MakeUpsUsedUpAndTheClockSetBackDisableTheButton) {
    open();
    tap("ClaimDaily");
    next_day(4);  // days 2, 3 and 4 missed
    GameSession& session = *app->session();
    for (int day : {2, 3}) {
        // These make-ups go straight to the session, so no adapter is needed. The ticket from the
        // first call has to be handed to the second, and the two of them use up the day's
        // allowance.
        const std::string ticket = session.begin_rewarded_ad("ad_sign_in_makeup", day);
        ASSERT_FALSE(ticket.empty()) << session.last_error();
        ASSERT_TRUE(session.complete_rewarded_ad(ticket)) << session.last_error();
    }
    tap("SignInDay4");
    EXPECT_EQ(button(), (Shown{"今日补签次数已用完", false}));
    EXPECT_EQ(text("SignInNote"), "北京时间00:00刷新 · 每7天一轮 · 仅可补本轮（今日剩余0次）");

    // Set outright, since the date has to fall before the recorded claim.
    now = NOW - DAY;
    seconds(SignInWindow::REFRESH_SECONDS);
    EXPECT_EQ(text("SignInNote"), "设备日期早于签到记录，请检查时间");
    tap("SignInDay5");
    EXPECT_EQ(button().second, false);
}

TEST_F(SignInWindowTest, WhileAnAdRunsTheButtonWaitsAndAnUnsavedRewardIsRetried) {
    start_rewards();
    AnsweringAdapter& ads = provide_ads();
    // Has to be set before the make-up is tapped, or the ad would be loaded and paid out before
    // the waiting texts could be seen.
    ads.hold = true;
    open();
    tap("ClaimDaily");
    next_day(2);
    tap("SignInDay2");
    tap("ClaimDaily");
    EXPECT_EQ(notice(), "广告加载中…");
    seconds(SignInWindow::REFRESH_SECONDS);
    EXPECT_EQ(button(), (Shown{"广告加载中…", false}));
    // Once loading is answered the service goes on to show the ad without another press. The held
    // adapter then stays silent, which keeps it playing.
    ads.loaded.emit(ads.ticket);
    seconds(SignInWindow::REFRESH_SECONDS);
    EXPECT_EQ(button(), (Shown{"广告播放中…", false}));

    // Paid out, but the save fails: the reward waits, and the button retries it even on a clock
    // set back.
    files->fail_step(SaveFsStep::rename);
    ads.rewarded.emit(ads.ticket);
    EXPECT_EQ(app->ads()->stage(), RewardedAdService::Stage::save_pending);
    // Read after the failed payout, so the 100 coins further down can only come from the retry.
    const std::int64_t coins = saved("coins");
    now = NOW - DAY;
    seconds(SignInWindow::REFRESH_SECONDS);
    EXPECT_EQ(text("SignInNote"), "设备日期早于签到记录，请检查时间");
    // A waiting reward takes the button ahead of the clock check, which would otherwise leave it
    // disabled.
    EXPECT_EQ(button(), (Shown{"重试领取奖励", true}));
    // Back to the date on which the ad was started, before the retry is tapped.
    now = NOW + 2 * DAY;
    tap("ClaimDaily");
    EXPECT_EQ(notice(), "广告奖励已到账");
    EXPECT_EQ(saved("coins"), coins + 100);
    EXPECT_EQ(on_card(2, "DayState"), "✓ 已补签");
    // The reward is no longer waiting, so another tap must not pay it again.
    tap("ClaimDaily");
    EXPECT_EQ(saved("coins"), coins + 100);
}

// The game as shipped: no provider stands behind the placement (false), or the stub that refuses
// every request at once (true). Either way the make-up says so, and nothing is spent or granted.
class SignInWithoutAdsTest : public SignInWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SignInWithoutAdsTest, AMakeUpWithNoAdToShowChangesNothing) {
    start_rewards();
    if (GetParam()) {
        ASSERT_TRUE(app->ads()->register_provider("unconfigured", std::make_unique<StubRewardedAdAdapter>()));
    }
    open();
    tap("ClaimDaily");
    next_day(2);
    tap("SignInDay2");
    const std::int64_t coins = saved("coins");
    ASSERT_EQ(button(), (Shown{"观看广告补签", true}));
    tap("ClaimDaily");
    // Both cases have to give the same notice, so the service's answer for a missing provider must
    // match the stub's constant.
    EXPECT_EQ(notice(), StubRewardedAdAdapter::UNAVAILABLE);
    EXPECT_EQ(app->ads()->stage(), RewardedAdService::Stage::idle);
    EXPECT_EQ(on_card(2, "DayState"), "可补签");
    EXPECT_EQ(button(), (Shown{"观看广告补签", true}));
    // Still two left: a request that was refused does not count against the day's allowance.
    EXPECT_EQ(text("SignInNote"), "北京时间00:00刷新 · 每7天一轮 · 仅可补本轮（今日剩余2次）");
    EXPECT_EQ(saved("coins"), coins);
}

INSTANTIATE_TEST_SUITE_P(ProviderOrStub, SignInWithoutAdsTest, ::testing::Bool());

TEST_F(SignInWindowTest, AClosingWindowNoLongerFollowsTheClock) {
    open();
    tap("CloseWindow");
    ASSERT_TRUE(app->overlays().empty());
    // Closing takes the window off the overlay list at once, but its node stays in the tree for
    // the fade, so it is looked up from the overlay root.
    auto* closing = dynamic_cast<SignInWindow*>(app->overlay_root()->find_child("SignInPanel", true));
    ASSERT_NE(closing, nullptr) << "still fading out";
    now += DAY;
    ASSERT_TRUE(app->session()->claim_daily());
    // The date has moved on and day 1 is claimed, so a refresh that still did its work would turn
    // the card to "✓ 已签到". The old text shows that it left the cards alone.
    closing->refresh();
    auto* state = dynamic_cast<Label*>(closing->find_child("SignInDay1")->find_child("DayState"));
    EXPECT_EQ(state->get_text(), "今日可领");
    // The fade ends here and the window leaves the tree, so `closing` must not be used from this
    // point on.
    settle_down();
    EXPECT_EQ(app->overlay_root()->find_child("SignInPanel", true), nullptr);
}

}  // namespace
}  // namespace game::camp_test

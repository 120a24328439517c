/*
 * Drives the rewarded ad window through the camp shell while an ad provider held by the test
 * decides when an ad loads, pays out or closes. A tap on the watch button makes the service ask
 * the provider for an ad under a ticket, and signals emitted with that ticket move the service
 * through loading, showing, save pending and back to idle. The tests then compare the button, the
 * notice, the remaining count and the gems with the stage. Order matters: the app has to be
 * started before a provider can be registered, and the provider has to be there before the tap.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/rewarded_ad_adapter.h"
#include "platform/ads/rewarded_ad_service.h"
#include "platform/ads/stub_rewarded_ad_adapter.h"
#include "ui/camp_rewards_fixture.h"
#include "ui/windows/rewarded_ad_window.h"

namespace game::camp_test {
namespace {

using Stage = RewardedAdService::Stage;
using State = RewardedAdWindow::ButtonState;

// A provider the test answers for: it reports nothing by itself.
class HeldAdapter final : public RewardedAdAdapter {
public:
    void initialize(const engine::Json&) override {}
    // The id kept here is the one the tests pass back through loaded, rewarded and closed. A
    // further request overwrites it, so it names the latest one.
    void load_ad(const std::string& request_id, const std::string&, const std::string&) override {
        ticket = request_id;
    }
    void show_ad(const std::string&) override { ++shows; }
    // Records the id and emits nothing, so a stage change around a cancel is the service's own
    // doing.
    void cancel(const std::string& request_id) override { cancelled = request_id; }

    std::string ticket;
    std::string cancelled;
    int shows = 0;
};

// Pins the mapping itself, without an app. The remaining count matters only in idle, where 0
// disables the button and 1 or 3 enables it. A pending save stays pressable even at 0, otherwise
// the reward of the day's last view could not be claimed.
TEST(RewardedAdButtonState, EveryStageOfTheServiceHasItsButton) {
    struct Row {
        Stage stage;
        std::int64_t remaining;
        State shown;
    };
    const Row rows[] = {
        {Stage::save_pending, 0, {"重试领取奖励", true}}, {Stage::save_pending, 2, {"重试领取奖励", true}},
        {Stage::loading, 3, {"广告加载中…", false}},      {Stage::loading, 0, {"广告加载中…", false}},
        {Stage::showing, 3, {"广告播放中…", false}},      {Stage::idle, 0, {"今日次数已用完", false}},
        {Stage::idle, 1, {"观看广告", true}},             {Stage::idle, 3, {"观看广告", true}},
    };
    for (const Row& row : rows) {
        // The text repeats between rows, so the count is added to tell, for example, the two
        // loading rows apart in a failure.
        SCOPED_TRACE(std::string(row.shown.text) + " " + std::to_string(row.remaining));
        EXPECT_EQ(RewardedAdWindow::button_state(row.stage, row.remaining), row.shown);
    }
}

class RewardedAdWindowTest : public CampRewardsTest {
protected:
    // Starts the app only if the test has not done so; tests with a provider start it themselves
    // first. A failed assert here leaves this helper, not the calling test.
    void open() {
        if (!app) start_rewards();
        tap("AddGems");
        settle_down();
        ASSERT_EQ(window_kinds(), (std::vector<std::string>{"rewarded_ad"}));
    }
    // The shipped placement names the provider "unconfigured"; the game registers none.
    template <class Adapter>
    Adapter& provide() {
        // Ownership goes to the service. The reference is taken before the move, which empties the
        // pointer, and is good only as long as the service keeps the adapter.
        auto adapter = std::make_unique<Adapter>();
        Adapter& raw = *adapter;
        EXPECT_TRUE(app->ads()->register_provider("unconfigured", std::move(adapter)));
        return raw;
    }
    RewardedAdService& ads() const { return *app->ads(); }
    Button& watch() const { return *as<Button>("WatchRewardedAd"); }
    State button() const { return {watch().get_text(), !watch().is_disabled()}; }
    // What the window must show for the service as it stands now.
    State expected() const {
        // Uses the same mapping as the window's table test above, so a comparison with it shows
        // whether the window is up to date, not whether the mapping is right.
        return RewardedAdWindow::button_state(ads().stage(), app->session()->ad_remaining("ad_gems"));
    }
    // Frame by frame, the button never tells of another stage than the service's.
    void frames_in_step(double duration) {
        // Rounds up to whole frames. The small subtraction keeps division error from adding one: a
        // quotient of 60.0000000001 gives 60 frames, not 61.
        const int count = static_cast<int>(std::ceil(duration / FRAME - 1e-9));
        for (int i = 0; i < count; ++i) {
            frames(1);
            ASSERT_EQ(button(), expected()) << "frame " << i;
        }
    }
};

TEST_F(RewardedAdWindowTest, AsShippedNoProviderAnswersAndNothingIsCounted) {
    open();
    EXPECT_EQ(text("Title"), "观看广告领钻石");
    EXPECT_EQ(as<Panel>("Frame")->get_size(), (engine::Vector2{560, 370}));
    EXPECT_EQ(as<Panel>("Frame")->get_position(), (engine::Vector2{200, 85}));
    EXPECT_EQ(as<Label>("Title")->get_size().x, 560 - 104) << "the title never runs under the close button";
    EXPECT_EQ(text("AdReward"), "每次获得 5 钻石");
    EXPECT_EQ(as<Label>("AdReward")->get_color(), Kit::CYAN);
    EXPECT_EQ(text("AdRemaining"), "今日剩余 3 / 3 次");
    EXPECT_EQ(text("AdNote"), "完整观看后发放奖励\n每天 00:00 刷新（北京时间）");
    EXPECT_EQ(button(), (State{"观看广告", true}));

    const std::int64_t gems = saved("gems");
    tap("WatchRewardedAd");
    EXPECT_EQ(notice(), "广告暂不可用，请稍后再试");
    EXPECT_EQ(ads().stage(), Stage::idle);
    // The session tracks the request apart from the service's stage, so both have to be back at
    // rest.
    EXPECT_FALSE(app->session()->ad_request_pending());
    EXPECT_EQ(window_kinds(), (std::vector<std::string>{"rewarded_ad"})) << "the window stays open";
    EXPECT_EQ(button(), (State{"观看广告", true}));
    EXPECT_EQ(saved("gems"), gems);
}

TEST_F(RewardedAdWindowTest, TheStubFailsAtOnceAndItsTicketIsGivenBack) {
    start_rewards();
    provide<StubRewardedAdAdapter>();
    open();
    const std::int64_t gems = saved("gems");
    tap("WatchRewardedAd");
    EXPECT_EQ(notice(), "广告暂不可用，请稍后再试");
    EXPECT_EQ(ads().stage(), Stage::idle);
    EXPECT_FALSE(app->session()->ad_request_pending());
    EXPECT_EQ(text("AdRemaining"), "今日剩余 3 / 3 次");
    EXPECT_EQ(button(), (State{"观看广告", true}));
    EXPECT_EQ(saved("gems"), gems);
}

// Loading and then showing, each run into its time limit with the window open: no reward,
// no view counted, and the button follows the service on every frame.
TEST_F(RewardedAdWindowTest, AnAdThatTimesOutGrantsNothingAndTheWindowFollowsEveryStage) {
    start_rewards();
    HeldAdapter& adapter = provide<HeldAdapter>();
    open();
    const std::int64_t gems = saved("gems");

    tap("WatchRewardedAd");
    EXPECT_EQ(ads().stage(), Stage::loading);
    EXPECT_EQ(button(), (State{"广告加载中…", false}));
    EXPECT_EQ(notice(), "广告加载中…");
    // Runs a little past the limit, so the frame in which the stage drops back to idle is among
    // those compared.
    frames_in_step(RewardedAdService::LOAD_SECONDS + 0.1);
    EXPECT_EQ(ads().stage(), Stage::idle);
    EXPECT_EQ(notice(), "广告响应超时，请稍后重试");
    EXPECT_EQ(adapter.cancelled, adapter.ticket);
    EXPECT_EQ(button(), (State{"观看广告", true}));
    EXPECT_EQ(text("AdRemaining"), "今日剩余 3 / 3 次");

    tap("WatchRewardedAd");
    adapter.loaded.emit(adapter.ticket);
    // No frame runs between the signal and these checks, so the button has to follow the signal
    // itself.
    EXPECT_EQ(ads().stage(), Stage::showing);
    EXPECT_EQ(button(), (State{"广告播放中…", false})) << "shown at once, not at the next refresh";
    EXPECT_EQ(adapter.shows, 1);
    // A press that still reaches the disabled button starts nothing.
    watch().pressed.emit();
    // A new request would have replaced this notice with the loading one, as the first tap did.
    EXPECT_EQ(notice(), "完整观看后领取奖励");
    frames_in_step(RewardedAdService::SHOW_SECONDS + 0.1);
    EXPECT_EQ(ads().stage(), Stage::idle);
    EXPECT_EQ(notice(), "广告响应超时，请稍后重试");
    EXPECT_FALSE(app->session()->ad_request_pending());
    EXPECT_EQ(button(), (State{"观看广告", true}));
    EXPECT_EQ(text("AdRemaining"), "今日剩余 3 / 3 次");
    EXPECT_EQ(saved("gems"), gems);
    EXPECT_EQ(live("gems"), gems);
}

TEST_F(RewardedAdWindowTest, AnAdClosedBeforeItsRewardGrantsNothing) {
    start_rewards();
    HeldAdapter& adapter = provide<HeldAdapter>();
    open();
    const std::int64_t gems = saved("gems");
    tap("WatchRewardedAd");
    adapter.loaded.emit(adapter.ticket);
    // Closed arrives with no reward before it, and that order makes the view an unfinished one.
    adapter.closed.emit(adapter.ticket);
    EXPECT_EQ(notice(), "未完成观看，本次不扣次数");
    EXPECT_EQ(ads().stage(), Stage::idle);
    EXPECT_EQ(button(), (State{"观看广告", true}));
    // A late reward for the closed request counts for nothing.
    adapter.rewarded.emit(adapter.ticket);
    frames(1);
    EXPECT_EQ(ads().stage(), Stage::idle);
    EXPECT_EQ(text("AdRemaining"), "今日剩余 3 / 3 次");
    EXPECT_EQ(live("gems"), gems);
}

// Three rewards in a day, the last one saved only at the second try; then the day turns with the
// window open.
TEST_F(RewardedAdWindowTest, RewardsCountDownTheDayAndAnUnsavedOneIsRetriedFromTheButton) {
    start_rewards();
    HeldAdapter& adapter = provide<HeldAdapter>();
    open();
    const std::int64_t gems = saved("gems");
    // Runs one whole ad. No closed signal follows: the reward alone is enough for the grant and
    // for the next tap to start another ad.
    const auto watch_through = [&] {
        tap("WatchRewardedAd");
        adapter.loaded.emit(adapter.ticket);
        adapter.rewarded.emit(adapter.ticket);
    };
    watch_through();
    EXPECT_EQ(notice(), "广告奖励已到账");
    EXPECT_EQ(text("AdRemaining"), "今日剩余 2 / 3 次");
    watch_through();

    // Armed only now, so the first two rewards are saved and the third is not: 2 × 5 = 10 gems are
    // in the profile while the save is pending.
    files->fail_step(SaveFsStep::rename);
    watch_through();
    EXPECT_EQ(ads().stage(), Stage::save_pending);
    EXPECT_EQ(notice(), "奖励保存失败，请点击重试领取：" + app->session()->last_error());
    EXPECT_EQ(button(), (State{"重试领取奖励", true}));
    EXPECT_EQ(saved("gems"), gems + 10);
    frames_in_step(1.0);

    // The same button now retries the save instead of asking for an ad; the provider emits nothing
    // here, yet the third 5 gems arrive and make 15.
    tap("WatchRewardedAd");
    EXPECT_EQ(notice(), "广告奖励已到账");
    EXPECT_EQ(saved("gems"), gems + 15);
    EXPECT_EQ(text("AdRemaining"), "今日剩余 0 / 3 次");
    EXPECT_EQ(button(), (State{"今日次数已用完", false}));

    now += DAY;
    // The clock has already jumped a day; this gives the open window the time of one refresh to
    // read the count again.
    seconds(RewardedAdWindow::REFRESH_SECONDS);
    EXPECT_EQ(text("AdRemaining"), "今日剩余 3 / 3 次");
    EXPECT_EQ(button(), (State{"观看广告", true}));
}

TEST_F(RewardedAdWindowTest, ClosingTheWindowLeavesTheAdToTheService) {
    start_rewards();
    HeldAdapter& adapter = provide<HeldAdapter>();
    open();
    tap("WatchRewardedAd");
    tap("CloseWindow");
    settle_down();
    EXPECT_TRUE(window_kinds().empty());
    EXPECT_EQ(ads().stage(), Stage::loading);
    // Time runs on with no window open, so the timeout, the cancel and the notice cannot depend on
    // the window.
    seconds(RewardedAdService::LOAD_SECONDS);
    EXPECT_EQ(ads().stage(), Stage::idle);
    EXPECT_EQ(notice(), "广告响应超时，请稍后重试");
    EXPECT_EQ(adapter.cancelled, adapter.ticket);

    // Opened again, it shows the service as it is.
    open();
    EXPECT_EQ(button(), (State{"观看广告", true}));
}

}  // namespace
}  // namespace game::camp_test

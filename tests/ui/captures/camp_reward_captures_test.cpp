/*
 * These tests take the reward screenshot kinds through the same two waits: state is read at 0.85 s
 * and the capture is counted after another 0.2 s. Each table row can first shape the saved
 * profile, then names the page and window expected and carries its own check of the visible texts.
 * The checks are plain functions outside the fixture, so they see the screen only through a small
 * Screen value filled in by the test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/camp_fixture.h"

namespace game::camp_test {
namespace {

using engine::Json;

// What a check reads of the screen: a label's or button's text, and the notice.
struct Screen {
    // A callback rather than a stored string, so that each check can look up whichever names it
    // needs.
    std::function<std::string(std::string_view)> text;
    std::string notice;
};

// One row of the table. A null profile function leaves the profile file untouched by the test,
// while check is called without a test for null and must be set.
struct RewardCapture {
    const char* kind;
    const char* page;
    const char* window;  // "" for none
    // The stash and kills the kind's prepared profile holds (the capture script makes them).
    std::function<void(Json&)> profile;
    // What the picture must show.
    std::function<void(const Screen&)> check;
};

// Adds three kinds of trophy, four pieces in all, to the end of the stash, so anything the profile
// already holds there stays.
void trophies(Json& p) {
    p["stash"].push_back({{"item_id", "item_trophy_moss"}, {"count", 2}});
    p["stash"].push_back({{"item_id", "item_trophy_wolf"}, {"count", 1}});
    p["stash"].push_back({{"item_id", "item_trophy_sprout"}, {"count", 1}});
}

class CampRewardCapturesTest : public CampTest, public ::testing::WithParamInterface<RewardCapture> {};

// Each kind is on screen, in the state it is named after, when the picture is taken.
TEST_P(CampRewardCapturesTest, TheKindIsOnScreenWhenThePictureIsTaken) {
    const RewardCapture& c = GetParam();
    // This must come before start, since the shell loads the profile while starting. The daily
    // kinds pass nullptr and skip it.
    if (c.profile) edit_profile(c.profile);
    start({"--capture=" + (home / "shot.png").string(), std::string("--capture-page=") + c.kind}, [this](GameApp& a) {
        ShellBuilders::install(a);
        a.set_save_files(files);
    });
    seconds(0.85);
    EXPECT_EQ(to_string(app->page_kind()), c.page);
    // An empty window string stands for no window and must become an empty list, not a list with
    // one empty name.
    EXPECT_EQ(window_kinds(), *c.window ? std::vector<std::string>{c.window} : std::vector<std::string>{});
    c.check(Screen{[this](std::string_view name) { return text(name); }, notice()});
    seconds(0.2);
    EXPECT_EQ(platform.captures, 1);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].rfind("UI_CAPTURE 0 ", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CampRewardCapturesTest,
    ::testing::Values(
        RewardCapture{"bestiary_found", "bestiary", "",
                      [](Json& p) { p["bestiary_counts"] = {{"monster_sprout", 3}}; },
                      [](const Screen& t) { EXPECT_EQ(t.text("DetailKills"), "累计击杀 3"); }},
        RewardCapture{"bestiary_claim", "bestiary", "",
                      [](Json& p) { p["bestiary_counts"] = {{"monster_moss", 60}}; },
                      [](const Screen& t) {
                          // With 60 kills the first reward has already been claimed, giving the
                          // notice and the claimed text, while the second is still waiting to be
                          // taken. The picture thus shows both button states.
                          EXPECT_EQ(t.notice, "图鉴奖励 +30 金币");
                          EXPECT_EQ(t.text("Claim_bestiary_moss_1"), "已领取");
                          EXPECT_EQ(t.text("Claim_bestiary_moss_2"), "领取");
                      }},
        RewardCapture{"collection_shown", "collection", "", trophies,
                      [](const Screen& t) {
                          // Only the count of displayed pieces is fixed; the total after the slash
                          // may grow with the content.
                          EXPECT_EQ(t.text("CollectionCount").rfind("已陈列 2 / ", 0), 0u);
                          EXPECT_EQ(t.text("DisplayCollection"), "放入收藏室");
                      }},
        RewardCapture{"collection_income", "collection", "", trophies,
                      [](const Screen& t) {
                          // The income shown is the amount at the 12-hour cap, so it depends on
                          // which trophies are on display.
                          EXPECT_EQ(t.text("CollectionPending"), "待领取 68 金币 · 已达 12 小时上限");
                      }},
        RewardCapture{"daily_day1", "lobby", "daily", nullptr,
                      [](const Screen& t) {
                          EXPECT_EQ(t.text("SignInPeriod"), "2024-06-03 — 2024-06-09");
                          EXPECT_EQ(t.text("ClaimDaily"), "今日已签到");
                      }},
        RewardCapture{"daily_day4", "lobby", "daily", nullptr,
                      [](const Screen& t) {
                          // Progress counts the days signed in, not the day of the round: 2 of 7
                          // appears together with the reward of day 4, so a day was missed.
                          EXPECT_EQ(t.text("SignInProgress"), "本轮已签到  2 / 7 天");
                          EXPECT_EQ(t.text("SignInRewardDetail"), "第4天奖励   150 金币 + 10 钻石");
                          EXPECT_EQ(t.text("ClaimDaily"), "领取今日奖励");
                      }},
        RewardCapture{"daily_makeup", "lobby", "daily", nullptr,
                      [](const Screen& t) {
                          // The make-up state differs from a normal claim in its button, which
                          // offers an ad instead of today's reward.
                          EXPECT_EQ(t.text("SignInProgress"), "本轮已签到  3 / 7 天");
                          EXPECT_EQ(t.text("SignInSentence"), "完整观看一次广告，即可补领这一天的奖励");
                          EXPECT_EQ(t.text("ClaimDaily"), "观看广告补签");
                      }}),
    [](const ::testing::TestParamInfo<RewardCapture>& info) { return std::string(info.param.kind); });

}  // namespace
}  // namespace game::camp_test

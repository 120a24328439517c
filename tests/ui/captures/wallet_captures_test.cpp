#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ads/rewarded_ad_service.h"
#include "ui/camp_fixture.h"

namespace game::camp_test {
namespace {

struct WalletCapture {
    const char* kind;
    const char* window;
    // Label or button name, then the text the picture must show.
    std::vector<std::pair<const char*, const char*>> texts;
    const char* notice;
};

class WalletCapturesTest : public CampTest, public ::testing::WithParamInterface<WalletCapture> {};

// Each kind shows its window over the lobby, in the state it is named after, when the picture is
// taken; the ad kind leaves the service in the stage of its name.
TEST_P(WalletCapturesTest, TheKindIsOnScreenWhenThePictureIsTaken) {
    const WalletCapture& c = GetParam();
    start({"--capture=" + (home / "shot.png").string(), std::string("--capture-page=") + c.kind}, [this](GameApp& a) {
        ShellBuilders::install(a);
        a.set_save_files(files);
    });
    seconds(0.85);
    EXPECT_EQ(to_string(app->page_kind()), "lobby");
    EXPECT_EQ(window_kinds(), (std::vector<std::string>{c.window}));
    for (const auto& [name, shown] : c.texts) EXPECT_EQ(text(name), shown) << name;
    EXPECT_EQ(notice(), c.notice);
    EXPECT_EQ(app->ads()->stage(), RewardedAdService::Stage::idle);
    EXPECT_FALSE(app->session()->ad_request_pending());
    seconds(0.2);
    EXPECT_EQ(platform.captures, 1);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].rfind("UI_CAPTURE 0 ", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WalletCapturesTest,
    ::testing::Values(WalletCapture{"exchange",
                                    "exchange",
                                    {{"ExchangeQuantity", "2"}, {"ExchangeReward", "获得 120 金币"}},
                                    ""},
                      WalletCapture{"rewarded_ad_idle",
                                    "rewarded_ad",
                                    {{"AdRemaining", "今日剩余 3 / 3 次"}, {"WatchRewardedAd", "观看广告"}},
                                    "广告暂不可用，请稍后再试"}),
    [](const ::testing::TestParamInfo<WalletCapture>& info) { return std::string(info.param.kind); });

}  // namespace
}  // namespace game::camp_test

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/camp_rewards_fixture.h"
#include "ui/windows/exchange_window.h"

namespace game::camp_test {
namespace {

// The shipped rate: 10 gems buy 60 coins. A new profile holds 300 coins.
constexpr std::int64_t GEM_COST = 10;
constexpr std::int64_t COIN_REWARD = 60;
constexpr std::int64_t START_COINS = 300;

class ExchangeWindowTest : public CampRewardsTest {
protected:
    // The lobby with `gems` in the wallet and the exchange window open over it.
    void open(std::int64_t gems) {
        edit_profile([gems](engine::Json& p) { p["gems"] = gems; });
        start_rewards();
        tap("AddCoins");
        settle_down();
        ASSERT_EQ(window_kinds(), (std::vector<std::string>{"exchange"}));
    }
    ExchangeWindow& window() const { return *as<ExchangeWindow>("ExchangeWindow"); }
    bool usable(std::string_view name) const { return !as<Button>(name)->is_disabled(); }
    // Minus, plus, "最大" and confirm: which can be pressed.
    std::vector<bool> buttons() const {
        return {usable("ExchangeMinus"), usable("ExchangePlus"), usable("ExchangeMax"), usable("ExchangeConfirm")};
    }
    // The confirm window over the exchange, accepted.
    void accept() {
        ASSERT_EQ(window_kinds(), (std::vector<std::string>{"exchange", "confirm"}));
        tap("ConfirmAccept");
        settle_down();
    }
};

TEST_F(ExchangeWindowTest, TheWindowShowsTheRateTheWalletAndOnePortion) {
    open(30);
    EXPECT_EQ(text("Title"), "钻石兑换金币");
    EXPECT_EQ(as<Panel>("Frame")->get_size(), (engine::Vector2{560, 450}));
    EXPECT_EQ(as<Panel>("Frame")->get_position(), (engine::Vector2{200, 45}));
    EXPECT_EQ(as<Label>("Title")->get_size().x, 560 - 104) << "the title never runs under the close button";
    EXPECT_EQ(text("ExchangeRate"), "10 钻石 = 60 金币");
    EXPECT_EQ(as<Label>("ExchangeRate")->get_color(), Kit::YELLOW);
    EXPECT_EQ(text("ExchangeBalance"), "持有 30 钻石 · 300 金币");
    EXPECT_EQ(text("ExchangeQuantity"), "1");
    EXPECT_EQ(text("ExchangeCost"), "消耗 10 钻石");
    EXPECT_EQ(text("ExchangeReward"), "获得 60 金币");
    EXPECT_EQ(text("ExchangeConfirm"), "确定");
    EXPECT_EQ(buttons(), (std::vector<bool>{false, true, true, true}));

    tap("ExchangePlus");
    EXPECT_EQ(text("ExchangeQuantity"), "2");
    EXPECT_EQ(text("ExchangeCost"), "消耗 20 钻石");
    EXPECT_EQ(text("ExchangeReward"), "获得 120 金币");
    EXPECT_EQ(buttons(), (std::vector<bool>{true, true, true, true}));
    tap("ExchangeMinus");
    EXPECT_EQ(window().portions(), 1);

    // Cancelling the confirm window leaves the exchange as it was.
    tap("ExchangePlus");
    tap("ExchangeConfirm");
    EXPECT_EQ(text("ConfirmMessage"), "消耗 20 钻石，兑换 2 份\n获得 120 金币，确认后立即到账。");
    tap("ConfirmCancel");
    settle_down();
    EXPECT_EQ(window_kinds(), (std::vector<std::string>{"exchange"}));
    EXPECT_EQ(window().portions(), 2);
    EXPECT_EQ(saved("gems"), 30);
}

// The wallet's edge: exactly enough for the portions asked, and one gem short of them.
struct EdgeCase {
    const char* name;
    std::int64_t gems;
    std::int64_t limit;
};

class ExchangeEdgeTest : public ExchangeWindowTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(ExchangeEdgeTest, MaxTakesWhatTheGemsPayForAndTheExchangeSpendsExactlyThat) {
    const EdgeCase& c = GetParam();
    open(c.gems);
    EXPECT_EQ(window().limit(), c.limit);
    tap("ExchangeMax");
    const std::int64_t portions = std::max<std::int64_t>(1, c.limit);
    EXPECT_EQ(text("ExchangeQuantity"), std::to_string(portions));
    EXPECT_EQ(text("ExchangeCost"), "消耗 " + std::to_string(portions * GEM_COST) + " 钻石");
    EXPECT_EQ(text("ExchangeReward"), "获得 " + std::to_string(portions * COIN_REWARD) + " 金币");
    // At the limit nothing more can be added; minus only above one portion.
    EXPECT_EQ(buttons(), (std::vector<bool>{c.limit > 1, false, false, c.limit > 0}));
    EXPECT_EQ(text("ExchangeConfirm"), c.limit > 0 ? "确定" : "钻石不足");

    tap("ExchangeConfirm");
    if (c.limit == 0) {
        EXPECT_EQ(window_kinds(), (std::vector<std::string>{"exchange"})) << "a short wallet asks nothing";
        EXPECT_EQ(saved("gems"), c.gems);
        return;
    }
    accept();
    const std::int64_t coins = c.limit * COIN_REWARD;
    EXPECT_EQ(notice(), std::to_string(coins) + " 金币已到账");
    EXPECT_TRUE(window_kinds().empty());
    EXPECT_EQ(saved("gems"), c.gems - c.limit * GEM_COST);
    EXPECT_EQ(saved("coins"), START_COINS + coins);
    // The page behind was rebuilt with the new balance.
    EXPECT_EQ(text("Coins"), std::to_string(START_COINS + coins));
}

INSTANTIATE_TEST_SUITE_P(Wallets, ExchangeEdgeTest,
                         ::testing::Values(EdgeCase{"NoGems", 0, 0}, EdgeCase{"OneShortOfAPortion", 9, 0},
                                           EdgeCase{"ExactlyOnePortion", 10, 1},
                                           EdgeCase{"OneShortOfThree", 29, 2}, EdgeCase{"ExactlyThree", 30, 3}),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

TEST_F(ExchangeWindowTest, AFailedSaveSpendsNothingAndTheWindowStaysUsable) {
    open(30);
    tap("ExchangePlus");
    files->fail_step(SaveFsStep::rename);
    tap("ExchangeConfirm");
    accept();
    EXPECT_FALSE(notice().empty());
    EXPECT_EQ(notice(), app->session()->last_error());
    EXPECT_EQ(saved("gems"), 30);
    EXPECT_EQ(live("gems"), 30);
    EXPECT_EQ(saved("coins"), START_COINS);
    EXPECT_EQ(window_kinds(), (std::vector<std::string>{"exchange"}));
    EXPECT_EQ(window().portions(), 2);
    EXPECT_EQ(buttons(), (std::vector<bool>{true, true, true, true}));

    // The retry pays once.
    tap("ExchangeConfirm");
    accept();
    EXPECT_EQ(notice(), "120 金币已到账");
    EXPECT_EQ(saved("gems"), 10);
    EXPECT_EQ(saved("coins"), START_COINS + 120);
}

TEST_F(ExchangeWindowTest, OneConfirmWindowPaysOnceAndNoneOpensUnderAnother) {
    open(30);
    tap("ExchangeConfirm");
    ASSERT_EQ(window_kinds(), (std::vector<std::string>{"exchange", "confirm"}));
    // The exchange's own button, under the confirm window, asks nothing more.
    dynamic_cast<Button*>(app->overlays().front().root->find_child("ExchangeConfirm", true))->pressed.emit();
    EXPECT_EQ(window_kinds(), (std::vector<std::string>{"exchange", "confirm"}));

    // The confirm window's callback reached twice credits once.
    const auto callback = app->overlays().back().payload->callback;
    ASSERT_TRUE(callback);
    callback();
    callback();
    settle_down();
    EXPECT_EQ(saved("gems"), 20);
    EXPECT_EQ(saved("coins"), START_COINS + COIN_REWARD);
}

TEST_F(ExchangeWindowTest, GemsSpentWhileTheWindowIsOpenClampThePortionsAtTheNextPress) {
    open(30);
    tap("ExchangeMax");
    ASSERT_EQ(window().portions(), 3);
    // Elsewhere, two portions are exchanged: 10 gems are left.
    ASSERT_TRUE(app->session()->exchange_coins(2)) << app->session()->last_error();
    EXPECT_EQ(text("ExchangeQuantity"), "3") << "nothing changes before a press";

    tap("ExchangeConfirm");
    EXPECT_EQ(text("ConfirmMessage"), "消耗 10 钻石，兑换 1 份\n获得 60 金币，确认后立即到账。");
    tap("ConfirmCancel");
    settle_down();
    EXPECT_EQ(text("ExchangeQuantity"), "1");
    EXPECT_EQ(text("ExchangeBalance"), "持有 10 钻石 · 420 金币");
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false, false, true}));

    // And the gems gone altogether: the confirm button still reads "确定", but its press finds
    // nothing to exchange and asks nothing.
    ASSERT_TRUE(app->session()->exchange_coins(1)) << app->session()->last_error();
    tap("ExchangeConfirm");
    EXPECT_EQ(window_kinds(), (std::vector<std::string>{"exchange"}));
    EXPECT_EQ(text("ExchangeQuantity"), "1");
    EXPECT_EQ(text("ExchangeBalance"), "持有 0 钻石 · 480 金币");
    EXPECT_EQ(text("ExchangeConfirm"), "钻石不足");
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false, false, false}));
}

}  // namespace
}  // namespace game::camp_test

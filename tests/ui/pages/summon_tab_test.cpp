/*
 * Plays the summon tab through the whole shell: each test writes a profile, starts the camp, opens
 * the shop on this tab, then taps buttons and compares labels, windows and the saved profile. A
 * draw is charged and saved on the tap; the circle only delays the result window, so tests advance
 * time by SummonCircle::DURATION to reach it. The profile has to be written before the shell
 * starts, and a test that loops over cases ends the shell after each one.
 */
#include "ui/pages/summon_tab.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/session/memory_save_file_system.h"
#include "ui/kit/check_box.h"
#include "ui/kit/text_format.h"
#include "ui/pages/shop_fixture.h"
#include "ui/pages/summon_circle.h"
#include "ui/windows/summon_prizes.h"

namespace game::camp_test {
namespace {

class SummonTabTest : public ShopTest {
protected:
    // The shell on the summon tab with these coins, `misses` draws since the last stone, `stones`
    // in the wallet and the skip box as given.
    void start_summons(std::int64_t coins, std::int64_t misses = 0, std::int64_t stones = 0,
                       bool skip = false, bool reduced_motion = false) {
        // Zero misses or stones leave their keys untouched instead of writing a 0.
        edit_profile([&](engine::Json& p) {
            p["coins"] = coins;
            if (misses > 0) p["summon_misses"] = {{std::string(SummonPrizes::POOL_ID), misses}};
            if (stones > 0) p["summon_stones"] = stones;
            p["settings"]["skip_summon_animation"] = skip;
            p["settings"]["reduced_motion"] = reduced_motion;
        });
        start_camp();
        // Fixed seeds make the draws repeat from run to run. The session exists only once the camp
        // has started, and seeding has to come before the first draw.
        app->session()->seed_generators(7, 7);
        open_shop("summon");
    }
    // Ends the shell, so the next case starts on a profile of its own.
    void stop() {
        // remove_child hands over ownership, so the shell is destroyed when this function returns,
        // after app has been cleared.
        std::unique_ptr<engine::Node> gone = tree.get_root()->remove_child(app);
        app = nullptr;
    }
    const SummonPoolDef& pool() const { return *SummonPrizes::pool(*app); }
    std::int64_t saved_stones() const { return ProfileValue::whole_or(saved_profile(), "summon_stones", 0); }
    // A button that is not found counts as not enabled, the same as a disabled one.
    bool enabled(std::string_view name) const {
        auto* button = as<Button>(name);
        return button && !button->is_disabled();
    }
    SummonCircle* circle() const { return as<SummonCircle>("SummonCircle"); }
    // Cards are numbered from 1 while the rewards start at 0: card(3) shows rewards[2].
    std::string card(int index) const {
        auto* label =
            dynamic_cast<Label*>(node("DrawReward" + std::to_string(index))->find_child("Name", false));
        return label ? label->get_text() : std::string();
    }
    // Coins won go back into the wallet, so after spending exactly 1000 of 1000 coins the balance
    // must equal this sum.
    static std::int64_t coins_won(const SummonRules::Rewards& rewards) {
        std::int64_t coins = 0;
        for (const auto& reward : rewards) {
            if (reward->reward_kind() == "coins") coins += reward->count();
        }
        return coins;
    }
    std::string stone_text() const {
        return SummonPrizes::_reward_name(*app, *app->catalog().get<SummonRewardDef>("summon_leiming_stone"));
    }
};

TEST_F(SummonTabTest, TheTabShowsWalletPrizesProgressAndTheDrawsTheCoinsCover) {
    const struct {
        std::int64_t coins;
        bool once;
        bool ten;
    } cases[] = {
        {0, false, false}, {99, false, false}, {100, true, false}, {999, true, false}, {1000, true, true}};
    // The amounts lie on both sides of each price: 99 and 100 for one draw, 999 and 1000 for ten.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        start_summons(c.coins, 5, 3);
        EXPECT_EQ(text("StoneBalance"), "3");
        EXPECT_EQ(text("SummonProgress"),
                  TextFormat::fill("最多再召唤 %lld 次获得兑换石", pool().pity_limit() - 5));
        EXPECT_EQ(text("SummonOdds"),
                  "查看全部 " + std::to_string(SummonRules::rewards(catalog(), pool().id()).size()) + " 项");
        EXPECT_EQ(text("PrizeStatus_exchange_leiming"), "1 石永久解锁");
        EXPECT_EQ(as<Label>("PrizeStatus_exchange_leiming")->get_color(), Kit::YELLOW);
        EXPECT_EQ(text("PrizeName_exchange_leiming"), player_name("player_leiming"));
        EXPECT_EQ(text("SummonOnce"), "单抽 · 100 金币");
        EXPECT_EQ(text("SummonTen"), "十连召唤 · 1000 金币");
        EXPECT_EQ(enabled("SummonOnce"), c.once);
        EXPECT_EQ(enabled("SummonTen"), c.ten);
        EXPECT_EQ(circle()->phase(), 0.0);
        EXPECT_EQ(circle()->get_mouse_filter(), engine::MouseFilter::IGNORE);
        stop();
    }
}

TEST_F(SummonTabTest, ATenFoldDrawCrossesTheGuaranteeWhileTheCirclePlays) {
    const std::int64_t limit = 40;
    // 37 misses make the third of the ten draws the 40th since the last stone, which is the
    // guaranteed one.
    start_summons(1000, limit - 3);
    ASSERT_EQ(pool().pity_limit(), limit);
    ASSERT_EQ(text("SummonProgress"), "最多再召唤 3 次获得兑换石");

    tap("SummonTen");
    // Charged, drawn and saved before the circle plays.
    const std::int64_t coins_after = saved_coins();
    EXPECT_LT(coins_after, 1000);
    EXPECT_GE(saved_stones(), 1);
    EXPECT_TRUE(app->transitioning());
    ASSERT_NE(app->page()->find_child("SummonShield", false), nullptr);
    EXPECT_TRUE(app->overlays().empty());

    // Half-way the circle is charged; a tap on the page reaches nothing, a window opens nowhere.
    seconds(SummonCircle::DURATION / 2.0);
    EXPECT_NEAR(circle()->phase(), 0.5, 0.05);
    press_on_page("SummonOnce");
    app->open_window(WindowKind::SUMMON_EXCHANGE);
    EXPECT_TRUE(app->overlays().empty());
    EXPECT_EQ(saved_coins(), coins_after);

    // The extra 0.05 seconds carry the clock safely past the end of the animation, not just up to
    // it.
    seconds(SummonCircle::DURATION / 2.0 + 0.05);
    EXPECT_FALSE(app->transitioning());
    ASSERT_EQ(app->top_window_kind(), WindowKind::SUMMON_TEN_RESULT);
    // This refers into the payload of the open window, so it is used only before SummonTenDone is
    // tapped.
    const SummonRules::Rewards& rewards = app->overlays().back().payload->rewards;
    ASSERT_EQ(rewards.size(), 10u);
    EXPECT_EQ(rewards[2]->reward_kind(), "stone");
    EXPECT_EQ(coins_after, coins_won(rewards));
    EXPECT_EQ(card(3), stone_text());
    EXPECT_NE(node("DrawReward10"), nullptr);
    EXPECT_EQ(node("DrawReward11"), nullptr);

    // Behind the window the page shows the new profile: the count restarted at the third draw.
    const engine::Json saved = saved_profile();
    const std::int64_t misses =
        ProfileValue::whole_or(ProfileValue::member(saved, "summon_misses"), pool().id(), 0);
    // Replays the ten rewards to derive the expected counters, since luck may add stones beside
    // the guaranteed one. If only the third is a stone, stones ends at 1 and since_stone at 7, and
    // the tab then promises a stone within 33 draws.
    std::int64_t stones = 0;
    std::int64_t since_stone = 0;
    for (const auto& reward : rewards) {
        const bool stone = reward->reward_kind() == "stone";
        stones += stone ? 1 : 0;
        since_stone = stone ? 0 : since_stone + 1;
    }
    EXPECT_EQ(misses, since_stone);
    EXPECT_EQ(saved_stones(), stones);
    tap("SummonTenDone");
    settle_down();
    EXPECT_EQ(text("SummonProgress"), TextFormat::fill("最多再召唤 %lld 次获得兑换石", limit - misses));
    EXPECT_EQ(text("StoneBalance"), std::to_string(saved_stones()));
    // This relies on the seeded rewards: the coins won must stay below the 100 a single draw
    // costs.
    EXPECT_FALSE(enabled("SummonOnce"));
}

TEST_F(SummonTabTest, APageAskedForWhileTheCirclePlaysIsShownAfterIt) {
    start_summons(100);
    const engine::Json before = saved_profile();
    tap("SummonOnce");
    ASSERT_TRUE(app->transitioning());
    // The request is held back while the circle plays: half-way through, the shop is still the
    // current page.
    app->show_page(PageKind::LOBBY);
    seconds(SummonCircle::DURATION / 2.0);
    EXPECT_EQ(app->page_kind(), PageKind::SHOP);
    seconds(SummonCircle::DURATION / 2.0 + 0.05);
    settle_down();
    settle_down();
    EXPECT_EQ(app->page_kind(), PageKind::LOBBY);
    EXPECT_FALSE(app->transitioning());
    // The draw was saved before the circle played; only its window is not shown.
    EXPECT_NE(saved_profile(), before);
    EXPECT_TRUE(app->overlays().empty());
}

TEST_F(SummonTabTest, TheResultOpensAtOnceWhenTheAnimationIsSkippedOrMotionReduced) {
    const struct {
        bool skip;
        bool reduced;
    } cases[] = {{true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        // The trace reads as two digits, skip first: "10" is skip alone, "01" reduced motion
        // alone.
        SCOPED_TRACE(std::to_string(c.skip) + std::to_string(c.reduced));
        start_summons(100, 39, 0, c.skip, c.reduced);
        // The box mirrors the skip setting only; reduced motion skips the circle but leaves the
        // box unticked.
        EXPECT_EQ(as<CheckBox>("SkipSummonAnimation")->is_checked(), c.skip);
        tap("SummonOnce");
        EXPECT_FALSE(app->transitioning());
        ASSERT_EQ(app->top_window_kind(), WindowKind::SUMMON_RESULT);
        stop();
    }
}

TEST_F(SummonTabTest, AStoneFromTheLastDrawBeforeTheGuaranteeLeadsToTheExchange) {
    start_summons(150, 39, 0, true);
    ASSERT_EQ(text("SummonProgress"), "最多再召唤 1 次获得兑换石");
    tap("SummonOnce");
    ASSERT_EQ(app->top_window_kind(), WindowKind::SUMMON_RESULT);
    EXPECT_EQ(text("RewardName"), stone_text());
    EXPECT_EQ(text("RewardCaption"), "可在召唤兑换中使用");
    EXPECT_EQ(node("SummonResultDone"), nullptr);
    // The guaranteed reward is a stone and returns no coins, so the balance is exactly 150 - 100.
    EXPECT_EQ(saved_coins(), 50);
    EXPECT_EQ(saved_stones(), 1);

    tap("GoExchange");
    // The exchange takes the place of the result window instead of stacking on it. Nothing is
    // redeemed here, so the stone is still in the wallet at the end.
    EXPECT_EQ(window_kinds(), (std::vector<std::string>{"summon_exchange"}));
    EXPECT_EQ(text("Redeem_exchange_leiming"), "兑换 · 1 颗兑换石");
    app->clear_overlays();
    settle_down();
    EXPECT_EQ(text("SummonProgress"), "最多再召唤 40 次获得兑换石");
    EXPECT_EQ(text("StoneBalance"), "1");
}

TEST_F(SummonTabTest, AFailedSaveSpendsNothingGrantsNothingAndARetryPaysOnce) {
    start_summons(1000, 39);
    const engine::Json before = saved_profile();
    // The fault hits one save only: the retry below succeeds without anything being reset.
    files->fail_step(SaveFsStep::rename);
    tap("SummonTen");
    EXPECT_FALSE(notice().empty());
    EXPECT_EQ(notice(), app->session()->last_error());
    // Comparing the whole profile covers coins, stones and the miss count at once.
    EXPECT_EQ(saved_profile(), before);
    EXPECT_FALSE(app->transitioning());
    EXPECT_TRUE(app->overlays().empty());
    EXPECT_TRUE(enabled("SummonTen"));
    EXPECT_EQ(text("SummonProgress"), "最多再召唤 1 次获得兑换石");

    // The retry is charged once, and its button cannot start a second draw while the first plays.
    tap("SummonTen");
    EXPECT_FALSE(enabled("SummonTen"));
    press_on_page("SummonTen");
    seconds(SummonCircle::DURATION + 0.1);
    ASSERT_FALSE(app->overlays().empty());
    // A balance equal to the coins won proves a single charge of 1000.
    EXPECT_EQ(saved_coins(), coins_won(app->overlays().back().payload->rewards));
    EXPECT_GE(saved_stones(), 1);
    EXPECT_EQ(window_kinds(), (std::vector<std::string>{"summon_ten_result"}));
    // With 39 misses kept through the failed save, the first draw of the retry is the guaranteed
    // one.
    EXPECT_EQ(card(1), stone_text());
}

TEST_F(SummonTabTest, TheSkipBoxStoresItsSettingAndARefusedStoreTurnsItBack) {
    start_summons(0);
    // Reads the stored profile, not the box, so the two can be checked against each other.
    auto skip_saved = [this] {
        return ProfileValue::flag_or(ProfileValue::member(saved_profile(), "settings"),
                                     "skip_summon_animation", false);
    };
    tap("SkipSummonAnimation");
    EXPECT_TRUE(as<CheckBox>("SkipSummonAnimation")->is_checked());
    EXPECT_TRUE(skip_saved());
    EXPECT_TRUE(notice().empty());

    files->fail_step(SaveFsStep::rename);
    // The box is ticked at this point, so the tap tries to clear it; the refused save leaves both
    // box and profile ticked.
    tap("SkipSummonAnimation");
    EXPECT_TRUE(as<CheckBox>("SkipSummonAnimation")->is_checked());
    EXPECT_TRUE(skip_saved());
    EXPECT_EQ(notice(), app->session()->last_error());

    // Opening the tab again shows that the box still agrees with the stored setting.
    open_shop("summon");
    EXPECT_TRUE(as<CheckBox>("SkipSummonAnimation")->is_checked());
}

}  // namespace
}  // namespace game::camp_test

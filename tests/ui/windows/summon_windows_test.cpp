/*
 * Checks the summon windows of the shop: the frames they open in, the list of odds, the detail of
 * a slime, and the exchange of stones for one. Tests start from a given stone balance on the
 * shop's summon page and act through its buttons. A redeem passes through a confirm window and is
 * then checked on the labels, in the session and in the saved profile, so that neither the view
 * nor the save can lag behind unnoticed. Expected numbers in the odds and detail texts come from
 * the catalog, while names and wording are mostly literals.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "features/session/memory_save_file_system.h"
#include "ui/kit/text_format.h"
#include "ui/pages/shop_fixture.h"
#include "ui/windows/summon_detail_window.h"
#include "ui/windows/summon_exchange_window.h"
#include "ui/windows/summon_prizes.h"

namespace game::camp_test {
namespace {

class SummonWindowsTest : public ShopTest {
protected:
    // The order counts: the balance has to be in the profile before the camp starts on it, and the
    // shop can only be opened in a running app.
    void start_with_stones(std::int64_t stones) {
        edit_profile([stones](engine::Json& p) { p["summon_stones"] = stones; });
        start_camp();
        open_shop("summon");
    }
    // Reads the save and not the session, so it shows what was really written. A profile without
    // the field counts as 0.
    std::int64_t saved_stones() const { return ProfileValue::whole_or(saved_profile(), "summon_stones", 0); }
    bool owned_in_save(const std::string& id) const {
        // Held in a local because `owned` is a reference obtained from it and has to stay valid
        // through the search.
        const engine::Json profile = saved_profile();
        const engine::Json& owned = ProfileValue::member(profile, "owned_players");
        return std::find(owned.begin(), owned.end(), engine::Json(id)) != owned.end();
    }
    std::string child_text(std::string_view parent, const char* name) const {
        auto* label = node(parent) ? dynamic_cast<Label*>(node(parent)->find_child(name, false)) : nullptr;
        return label ? label->get_text() : "<none>";
    }
    std::string storm_name() const { return player_name("player_leiming"); }
};

TEST_F(SummonWindowsTest, EachWindowOpensInItsFrame) {
    start_with_stones(0);
    // The single result and the odds get their content through the payload. The exchange and the
    // ten-fold result open with an empty one.
    WindowPayload with_reward;
    with_reward.reward = catalog().get<SummonRewardDef>("summon_leiming_coins_small");
    WindowPayload with_pool;
    with_pool.pool = SummonPrizes::pool(*app);
    const struct {
        WindowKind kind;
        WindowPayload payload;
        const char* title;
        double width;
        double height;
    } cases[] = {
        {WindowKind::SUMMON_ODDS, with_pool, "全部召唤奖品", 720, 450},
        {WindowKind::SUMMON_EXCHANGE, {}, "召唤兑换", 560, 450},
        {WindowKind::SUMMON_TEN_RESULT, {}, "十连召唤获得", 864, 414},
        {WindowKind::SUMMON_RESULT, with_reward, "召唤获得", 560, 370},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(to_string(c.kind));
        app->open_window(c.kind, c.payload);
        ASSERT_EQ(app->top_window_kind(), c.kind);
        EXPECT_EQ(as<Panel>("Frame")->get_size(), (engine::Vector2{c.width, c.height}));
        EXPECT_EQ(text("Title"), c.title);
        EXPECT_EQ(node("NotAvailable"), nullptr);
        // The windows share node names such as Frame and Title, so each has to be gone before the
        // next is opened and looked up.
        app->clear_overlays();
    }
}

TEST_F(SummonWindowsTest, SharesHaveAtMostTwoDecimalsAndIgnoreTheGuarantee) {
    const struct {
        std::int64_t weight;
        std::int64_t total;
        const char* share;
    } cases[] = {{1, 3, "33.33%"},  {1, 8, "12.5%"}, {1, 4, "25%"},
                 {1, 100000, "0%"}, {3, 3, "100%"},  {1, 0, "0%"}};
    // Trailing zeros are dropped, so 12.50 reads 12.5% and 25.00 reads 25%. One in 100000 is 0.001
    // percent, too little for two decimals, and reads 0%. A total of 0 also gives 0% and is not
    // divided by.
    for (const auto& c : cases)
        EXPECT_EQ(SummonPrizes::share(c.weight, c.total), c.share) << c.weight << "/" << c.total;
}

TEST_F(SummonWindowsTest, TheOddsListTheStoneFirstThenTheRarestWithTheirShares) {
    start_with_stones(0);
    tap("SummonOdds");
    ASSERT_EQ(app->top_window_kind(), WindowKind::SUMMON_ODDS);
    const auto rewards = SummonRules::rewards(catalog(), SummonPrizes::POOL_ID);
    const std::int64_t total = SummonRules::total_weight(rewards);
    std::vector<std::string> shown;
    for (engine::Node* cell : node("Prizes")->get_children()) shown.push_back(cell->get_name());
    // With equal counts the loop below, together with the check of the front cell, covers the
    // whole pool. It also stops the test before front() is called on an empty list if there are
    // rewards.
    ASSERT_EQ(shown.size(), rewards.size());
    EXPECT_EQ(shown.front(), "OddsReward_summon_leiming_stone");
    std::int64_t last_weight = 0;
    // Starts at 1 because the stone stands first whatever its weight. From there on weights may
    // stay equal or rise but never fall, a lower weight being the rarer prize.
    for (std::size_t i = 1; i < shown.size(); ++i) {
        // A cell is named by its prefix and the reward's id, so cutting the prefix off gives the
        // catalog key.
        const auto row = catalog().get<SummonRewardDef>(shown[i].substr(std::string("OddsReward_").size()));
        ASSERT_NE(row, nullptr);
        EXPECT_GE(row->weight(), last_weight) << shown[i];
        last_weight = row->weight();
        // The total includes the stone's weight, so each share is of the whole pool.
        EXPECT_EQ(child_text(shown[i], "Share"), SummonPrizes::share(row->weight(), total));
        EXPECT_EQ(child_text(shown[i], "Name"), SummonPrizes::_reward_name(*app, *row));
    }
    EXPECT_EQ(child_text("OddsReward_summon_leiming_coins_small", "Name"), "30 金币");
    // An item reads as its name and count, where coins read as an amount and unit.
    EXPECT_EQ(child_text("OddsReward_summon_leiming_heal_small", "Name"),
              item_name("item_heal_small") + " ×2");
    EXPECT_EQ(text("OddsGuarantee"), "连续未抽到兑换石，第 40 次必得。获得兑换石后重新计数。");
}

TEST_F(SummonWindowsTest, TheDetailReadsTheNumbersOfEitherVariant) {
    start_with_stones(0);
    const auto skill = [this](const std::string& id) { return catalog().get<SkillDef>(id); };
    // Goes from the skill to its effect and takes the plain amount. No damage bonus is added
    // anywhere in this test, since the detail shows base numbers.
    const auto amount = [this, &skill](const std::string& id) {
        return catalog().get<EffectDef>(skill(id)->effect_id())->amount();
    };
    // Milliseconds to seconds. The storm mage's cooldowns are formatted with up to three places,
    // the fire mage's with one, so the two variants cannot share an expected text.
    const auto secs = [](std::int64_t ms, int places) { return TextFormat::decimal(ms, 1000, places); };

    // The storm mage.
    const auto storm = catalog().get<PlayerDef>("player_leiming");
    const auto basic = skill(storm->attack_skill_id());
    const auto active = skill(storm->active_skill_id());
    // The splash and the sigil are stored under the id of the skill they belong to, so the skill's
    // own id finds them. The check that follows stops the test before either is dereferenced as
    // null.
    const auto splash = catalog().get<ProjectileSplashDef>(basic->id());
    const auto sigil = catalog().get<ChainSigilDef>(active->id());
    ASSERT_TRUE(splash && sigil);
    tap("GrandPrize_exchange_leiming");
    ASSERT_EQ(app->top_window_kind(), WindowKind::SUMMON_DETAIL);
    EXPECT_EQ(as<Panel>("Frame")->get_size().y, SummonDetailWindow::STORM_HEIGHT);
    EXPECT_EQ(text("Title"), storm_name() + " · 法师");
    EXPECT_EQ(text("DetailStats"), TextFormat::fill("基础生命 %lld   ·   移速 %lld", storm->max_hp(),
                                                    static_cast<long long>(storm->move_speed())));
    EXPECT_EQ(text("AttackName"), "引弧弹");
    // The splash is in basis points, so dividing by 100 gives percent: 3550 would read 35.5%.
    EXPECT_EQ(text("AttackText"), "追踪命中 " + std::to_string(amount(basic->id())) + " 点，溅射 " +
                                      TextFormat::decimal(splash->damage_bp(), 100, 1) + "%。\n普攻冷却 " +
                                      secs(basic->cooldown_ms(), 3) + " 秒。");
    EXPECT_EQ(text("SkillName"), "五极雷阵");
    EXPECT_EQ(text("SkillText"), "原地放电 " + std::to_string(sigil->pulse_count()) + " 次，最多连接 " +
                                     std::to_string(sigil->max_targets()) + " 个敌人。\n冷却 " +
                                     secs(active->cooldown_ms(), 3) + " 秒。");
    // The defence line belongs to the fire mage's variant only, as checked further down.
    EXPECT_EQ(node("DetailDefense"), nullptr);
    app->clear_overlays();

    // The fire mage, whose skill aims on the ground.
    const auto fire = catalog().get<PlayerDef>("player_liaoxing");
    const auto fire_basic = skill(fire->attack_skill_id());
    const auto fire_active = skill(fire->active_skill_id());
    // There are two burns to tell apart. This one is lit by the fireball and is found through the
    // projectile's status; the one of the burning ground is reached through the meteor and its
    // ground. The attack text uses the first, the skill text the second.
    const auto burn =
        catalog().get<BurnRuleDef>(catalog().get<ProjectileStatusDef>(fire_basic->id())->burn_rule_id());
    const auto meteor = catalog().get<MeteorRuleDef>(fire_active->id());
    const auto ground = catalog().get<BurningGroundDef>(meteor->ground_id());
    const auto ground_burn = catalog().get<BurnRuleDef>(ground->burn_rule_id());
    WindowPayload payload;
    // The storm mage's detail was opened by a tap on its prize; here the player goes in through
    // the payload, which is what picks the variant.
    payload.player = fire;
    app->open_window(WindowKind::SUMMON_DETAIL, payload);
    EXPECT_EQ(as<Panel>("Frame")->get_size().y, SummonDetailWindow::FIRE_HEIGHT);
    EXPECT_EQ(text("DetailDefense"), "基础防御 0 · 装备照常加成");
    EXPECT_EQ(text("AttackName"), "寻焰火球");
    EXPECT_EQ(text("AttackText"), "追踪命中 " + std::to_string(amount(fire_basic->id())) + " 点，每秒灼烧 " +
                                      std::to_string(burn->damage()) + " 点。\n灼烧 " +
                                      secs(burn->duration_ms(), 1) + " 秒；冷却 " +
                                      secs(fire_basic->cooldown_ms(), 1) +
                                      " 秒。\n重复点燃续时，同一目标不叠伤。");
    EXPECT_EQ(text("SkillName"), "坠星焚域");
    EXPECT_EQ(text("SkillText"), "拖动选点 · 半径 " + std::to_string(std::llround(meteor->radius())) +
                                     " · 落地 " + std::to_string(amount(fire_active->id())) + " 点\n火场 " +
                                     secs(ground->duration_ms(), 1) + " 秒，每秒灼烧 " +
                                     std::to_string(ground_burn->damage()) + " 点。\n离场续烧 " +
                                     secs(ground_burn->duration_ms(), 1) + " 秒；冷却 " +
                                     secs(fire_active->cooldown_ms(), 1) + " 秒。");
}

TEST_F(SummonWindowsTest, RedeemingUnlocksTheStormMageWhoThenDepartsWithItsWeapon) {
    start_with_stones(1);
    // Kept to show that redeeming unlocks the slime without deploying it.
    const std::string deployed_before = app->session()->selected_player()->id();
    tap("SummonExchange");
    ASSERT_EQ(app->top_window_kind(), WindowKind::SUMMON_EXCHANGE);
    EXPECT_EQ(text("StoneBalance"), "1");
    EXPECT_EQ(child_text("ExchangeRow_exchange_leiming", "Profession"), "法师 · 永久解锁");

    // Its portrait opens the detail over the list.
    press("Preview_exchange_leiming");
    EXPECT_EQ(window_kinds(), (std::vector<std::string>{"summon_exchange", "summon_detail"}));
    // Closes only the detail on top; the button pressed next is in the exchange list beneath it.
    app->close_overlay(true);

    press("Redeem_exchange_leiming");
    ASSERT_EQ(app->top_window_kind(), WindowKind::CONFIRM);
    EXPECT_EQ(text("Title"), "兑换" + storm_name() + "？");
    EXPECT_EQ(text("ConfirmMessage"), "消耗 1 枚召唤兑换石\n永久解锁" + storm_name() + "，确认后立即到账。");
    tap("ConfirmAccept");
    EXPECT_EQ(notice(), "已永久解锁" + storm_name());
    EXPECT_EQ(saved_stones(), 0);
    EXPECT_TRUE(owned_in_save("player_leiming"));
    EXPECT_EQ(app->session()->selected_player()->id(), deployed_before);
    // The confirm window is gone and the exchange is still open, now with the new balance.
    EXPECT_EQ(window_kinds(), (std::vector<std::string>{"summon_exchange"}));
    EXPECT_EQ(text("StoneBalance"), "0");
    // An owned slime's row has no redeem button any more and offers to deploy it.
    EXPECT_EQ(node("Redeem_exchange_leiming"), nullptr);
    EXPECT_EQ(text("SummonDeploy"), "已拥有 · 设为出战");
    // The shop page under the window has to follow the redeem as well, without being opened anew.
    EXPECT_EQ(dynamic_cast<Label*>(app->page()->find_child("PrizeStatus_exchange_leiming", true))->get_text(),
              "已拥有");

    press("SummonDeploy");
    // Deploying closes the exchange too, so it has to be opened again to see the button in its
    // deployed state.
    EXPECT_TRUE(app->overlays().empty());
    EXPECT_EQ(app->session()->selected_player()->id(), "player_leiming");
    tap("SummonExchange");
    EXPECT_EQ(text("SummonDeploy"), "当前出战");
    EXPECT_TRUE(as<Button>("SummonDeploy")->is_disabled());
    app->clear_overlays();

    const PlayerWeapon* weapon = depart_with_weapon();
    ASSERT_NE(weapon, nullptr);
    // The weapon's kind shows that the choice made in the shop reaches the run itself, not just
    // the session's record of it.
    EXPECT_EQ(weapon->kind(), PlayerWeapon::Kind::storm_magic);
}

TEST_F(SummonWindowsTest, AFailedRedeemSpendsNothingKeepsTheWindowAndARetryPaysOnce) {
    start_with_stones(1);
    tap("SummonExchange");
    // Set only now, after the windows are open, so that it strikes the save of the redeem and no
    // earlier one.
    files->fail_step(SaveFsStep::rename);
    press("Redeem_exchange_leiming");
    tap("ConfirmAccept");
    EXPECT_EQ(notice(), app->session()->last_error());
    // Guards the comparison above, which two empty strings would pass.
    EXPECT_FALSE(notice().empty());
    // Both halves have to stay undone: no stone spent without the slime, and no slime without the
    // stone spent.
    EXPECT_EQ(saved_stones(), 1);
    EXPECT_FALSE(owned_in_save("player_leiming"));
    EXPECT_EQ(window_kinds(), (std::vector<std::string>{"summon_exchange"}));
    ASSERT_NE(as<Button>("Redeem_exchange_leiming"), nullptr);
    // If the button stayed disabled after the failure, the player could not try again from this
    // window.
    EXPECT_FALSE(as<Button>("Redeem_exchange_leiming")->is_disabled());

    // The retry goes through the confirm window again. The balance of 1 pays for it exactly, so a
    // stone lost in the first attempt would make it fail.
    press("Redeem_exchange_leiming");
    tap("ConfirmAccept");
    EXPECT_EQ(saved_stones(), 0);
    EXPECT_TRUE(owned_in_save("player_leiming"));
    // The fresh window offers no second redeem, and the session refuses one.
    EXPECT_EQ(node("Redeem_exchange_leiming"), nullptr);
    EXPECT_FALSE(app->session()->redeem_summon("exchange_leiming"));
    // The balance is 0 by now as well, yet the reason given is ownership, so that is what the
    // session reports ahead of the missing stones.
    EXPECT_EQ(app->session()->last_error(), "已拥有这只史莱姆");
    EXPECT_EQ(saved_stones(), 0);
}

TEST_F(SummonWindowsTest, WithoutEnoughStonesTheRedeemIsOfferedDisabled) {
    start_with_stones(0);
    tap("SummonExchange");
    // With 0 stones against a price of 1 the button stays in its row, disabled, and tells the
    // price. It disappears only for a slime that is already owned.
    EXPECT_EQ(text("Redeem_exchange_leiming"), "兑换石不足 · 需 1 颗");
    EXPECT_TRUE(as<Button>("Redeem_exchange_leiming")->is_disabled());
}

}  // namespace
}  // namespace game::camp_test

/*
 * Opens the roster of slimes and checks the order of its cards, the preview that a pressed card
 * brings up, and where the preview's button leads. Names and most of the wording are compared as
 * literals, while damage, health and durations are worked out from the config catalog and the
 * session's player stats, so a balance change moves the expected text too. The profile is edited
 * before the camp starts, and a card has to be pressed before any preview text can be read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "features/session/summon_rules.h"
#include "ui/camp_fixture.h"
#include "ui/kit/text_format.h"
#include "ui/windows/game_windows.h"

namespace game::camp_test {
namespace {

using DrawMode = BaseButton::DrawMode;

class SlimeSelectTest : public CampTest {
protected:
    void open_roster() {
        app->open_window(WindowKind::SLIME_SELECT);
        settle_down();
    }
    // Names in child order, which is what the order check compares.
    std::vector<std::string> cards() const {
        std::vector<std::string> out;
        for (engine::Node* card : node("SlimeSelectScroll")->find_child("Cards")->get_children()) out.push_back(card->get_name());
        return out;
    }
    // The choice is read from the look of the button: the texture of its normal frame is the
    // selected one or it is not.
    bool chosen(const std::string& card) const {
        return as<Button>(card)->frame(DrawMode::NORMAL).texture_path() == "assets/ui/controls/button_selected.svg";
    }
    const ConfigCatalog& catalog() const { return app->catalog(); }
    // Follows the skill to its effect and returns the plain amount. Callers add the damage bonus
    // themselves where the text includes it. The id has to exist in the catalog, as neither lookup
    // is checked.
    std::int64_t effect(const std::string& skill_id) const {
        return catalog().get_effect(catalog().get<SkillDef>(skill_id)->effect_id())->amount();
    }
};

TEST_F(SlimeSelectTest, TheDeployedSlimeComesFirstAndNoCardStartsChosen) {
    edit_profile([](engine::Json& p) {
        p["owned_players"] = {"player_slime", "player_leiming"};
        p["selected_player_id"] = "player_leiming";
        p["equipment"]["weapon"] = "";
    });
    start_camp();
    open_roster();
    EXPECT_EQ(text("Title"), "选择史莱姆");
    // The save lists player_slime first, so player_leiming leads because it is deployed and not
    // because of the saved order. The two that are not owned come last.
    EXPECT_EQ(cards(), (std::vector<std::string>{"SlimeCard_player_leiming", "SlimeCard_player_slime",
                                                 "SlimeCard_player_riftwind", "SlimeCard_player_liaoxing"}));
    const auto status = [&](const char* card) {
        return dynamic_cast<Label*>(node(card)->find_child("Status"))->get_text();
    };
    EXPECT_EQ(status("SlimeCard_player_leiming"), "当前出战");
    EXPECT_EQ(status("SlimeCard_player_slime"), "已拥有");
    EXPECT_EQ(status("SlimeCard_player_riftwind"), "未获得");
    EXPECT_TRUE(shown("SlimeHint"));
    EXPECT_FALSE(shown("SlimePreview"));
    for (const std::string& card : cards()) EXPECT_FALSE(chosen(card)) << card;

    press("SlimeCard_player_leiming");
    EXPECT_TRUE(chosen("SlimeCard_player_leiming"));
    EXPECT_FALSE(shown("SlimeHint"));
    EXPECT_TRUE(shown("SlimePreview"));
    EXPECT_EQ(text("DeploySlime"), "当前出战");
    EXPECT_TRUE(as<Button>("DeploySlime")->is_disabled());

    // Another card replaces the preview.
    press("SlimeCard_player_slime");
    // Only one card may look chosen, so the earlier one has to fall back to its plain texture.
    EXPECT_FALSE(chosen("SlimeCard_player_leiming"));
    EXPECT_TRUE(chosen("SlimeCard_player_slime"));
    EXPECT_EQ(node("SlimePreview")->find_child("PreviewTitle", false)->get_name(), "PreviewTitle");
    EXPECT_EQ(text("PreviewTitle"), catalog().text("player_slime_name") + " · 战士");
    ASSERT_EQ(text("DeploySlime"), "切换");
    settle_down();
    tap("DeploySlime");
    // Deploying also closes the roster, with no separate step to leave it.
    EXPECT_TRUE(app->overlays().empty());
    EXPECT_EQ(app->session()->selected_player()->id(), "player_slime");
    EXPECT_EQ(notice(), "已选择" + catalog().text("player_slime_name") + "出战");
}

TEST_F(SlimeSelectTest, ASlimeNotOwnedLeadsToWhereItCanBeHad) {
    start_camp();
    open_roster();
    press("SlimeCard_player_riftwind");
    ASSERT_EQ(text("GetSlime"), "去获取");
    settle_down();
    tap("GetSlime");
    settle_down();
    // The target depends on the config: a slime that a summon exchange gives leads to the shop,
    // another one to its detail page. Asking the same rule here keeps the test valid for either
    // catalog.
    const bool summoned = SummonRules::exchange_for_player(catalog(), "player_riftwind") != nullptr;
    EXPECT_EQ(app->page_kind(), summoned ? PageKind::SHOP : PageKind::SLIME_DETAIL);
    // On both routes the slime is handed over through this id.
    EXPECT_EQ(app->shop_player_id, "player_riftwind");
    EXPECT_EQ(text("TitleText"), summoned ? "布丁商店" : "史莱姆详情");
}

TEST_F(SlimeSelectTest, EachSlimesPreviewTellsItsOwnSkill) {
    start_camp();
    open_roster();
    // A flat amount that comes on top of an effect's own; the slam and the plain attack below both
    // include it.
    const std::int64_t bonus = app->session()->player_stats("player_slime")->damage_bonus;

    press("SlimeCard_player_slime");
    EXPECT_EQ(text("ActiveSkillName"), "主动技能 · 弹力爆发");
    EXPECT_EQ(text("ActiveSkillEffect"), "震击半径 " + TextFormat::real(catalog().get<SkillDef>("skill_slime_slam")->range(), 6) +
                                             " 内的敌人，各造成 " + std::to_string(effect("skill_slime_slam") + bonus) +
                                             " 点伤害。");
    EXPECT_EQ(text("ActiveSkillCooldown"), "冷却 6 秒");
    EXPECT_EQ(text("PreviewHealth"), "血量上限  " + std::to_string(app->session()->player_stats("player_slime")->max_hp));
    EXPECT_EQ(text("PreviewAttack"), "攻击力  " + std::to_string(effect("skill_slime_slash") + bonus));

    press("SlimeCard_player_riftwind");
    EXPECT_EQ(text("ActiveSkillName"), "主动技能 · 裂阵巨矢");
    // rfind with position 0 can only match at the very start, so this tests the prefix and leaves
    // the damage figure after it open.
    EXPECT_EQ(text("ActiveSkillEffect").rfind("射程 660，贯穿沿途敌人，每个目标受到 ", 0), 0u) << text("ActiveSkillEffect");

    press("SlimeCard_player_leiming");
    // Unlike the other texts checked in full here, this one adds no damage bonus: the total for
    // the first enemy is the effect's amount alone.
    const auto chain = catalog().get<ChainSigilDef>("skill_thunder_sigil");
    EXPECT_EQ(text("ActiveSkillName"), "主动技能 · 五极雷阵");
    EXPECT_EQ(text("ActiveSkillEffect"), "原地放电 " + std::to_string(chain->pulse_count()) + " 次，最多连接 " +
                                             std::to_string(chain->max_targets()) + " 敌。\n首敌吃满共 " +
                                             std::to_string(effect("skill_thunder_sigil")) + " 点伤害，后续逐跳递减。");

    press("SlimeCard_player_liaoxing");
    const auto meteor = catalog().get<MeteorRuleDef>("skill_meteor");
    // The text draws on a chain of definitions: the meteor names its ground, and the ground names
    // its burn. Landing damage comes from the skill's effect, the fire's duration from the ground,
    // and the damage per second from the burn.
    const auto ground = catalog().get<BurningGroundDef>(meteor->ground_id());
    const auto burn = catalog().get<BurnRuleDef>(ground->burn_rule_id());
    // The weapon of another profession is not worn by this slime: its bonus is its growth alone.
    const std::int64_t fire_bonus = app->session()->player_stats("player_liaoxing")->damage_bonus;
    // Basis points of the bonus, rounded to the nearest whole. A bonus of 7 at 5000 is 3.5 and
    // gives 4, where integer division would give 3. The landing hit and the burn each take their
    // own share and round it separately.
    const auto share = [&](std::int64_t bp) { return static_cast<std::int64_t>(std::llround(fire_bonus * bp / 10000.0)); };
    EXPECT_EQ(text("ActiveSkillName"), "主动技能 · 坠星焚域");
    EXPECT_EQ(text("ActiveSkillEffect"),
              "落地范围伤害 " + std::to_string(effect("skill_meteor") + share(meteor->bonus_bp())) + " 点，火场持续 " +
                  TextFormat::decimal(ground->duration_ms(), 1000, 1) + " 秒。\n每秒灼烧 " +
                  std::to_string(burn->damage() + share(burn->bonus_bp())) + " 点，离场后持续 " +
                  TextFormat::decimal(burn->duration_ms(), 1000, 1) + " 秒。");
    EXPECT_EQ(text("ActiveSkillCooldown"), "冷却 9 秒");
}

}  // namespace
}  // namespace game::camp_test

/*
 * Drives the shop's slime tab and the detail page behind its cards, as a player would, and
 * compares what is shown with the catalog, the session and the saved profile. The tests share one
 * running app through the inherited fixture: a start helper comes first, then taps, with
 * settle_down() after those that change the page or open a window. An unlock is followed from the
 * card through the confirm window to the save, and then on to deployment and the weapon carried
 * into a raid. Damage figures are read from the catalog, while prices, cooldowns and wording are
 * written out here and must follow any change to them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "features/raid/world/player_weapon.h"
#include "features/raid/world/raid_world.h"
#include "ui/kit/texture_rect.h"
#include "ui/pages/shop_fixture.h"

namespace game::camp_test {
namespace {

using engine::Vector2;

// Adds catalog and save lookups to the shop fixture, so expected values come from the data rather
// than from the page under test.
class SlimeDetailTest : public ShopTest {
protected:
    // Goes from the skill to its effect by id and returns the effect's amount, which the tests
    // expect as the damage figure in the skill text.
    std::int64_t effect(const std::string& skill_id) const {
        return catalog().get_effect(catalog().get<SkillDef>(skill_id)->effect_id())->amount();
    }
    std::string asset(const std::string& asset_id) const { return catalog().get<AssetDef>(asset_id)->path(); }
    // Reads the saved profile, not the session, so a true answer means the unlock was written out.
    // The profile stays in a local because the reference to its member must remain valid during
    // the search.
    bool owned_in_save(const std::string& player_id) const {
        const engine::Json profile = saved_profile();
        const engine::Json& owned = ProfileValue::member(profile, "owned_players");
        return std::find(owned.begin(), owned.end(), engine::Json(player_id)) != owned.end();
    }
};

TEST_F(SlimeDetailTest, TheSlimeTabHasACardForEverySlimeNotSummoned) {
    start_camp();
    open_shop("slime");
    // The storm mage comes from the summon shop, so it has no card.
    EXPECT_EQ(children("SlimeGrid"),
              (std::vector<std::string>{"ShopSlime_player_slime", "ShopSlime_player_riftwind", "ShopSlime_player_liaoxing"}));
    // Listed in grid order, because the loop below works out each expected position from the row's
    // place in this table.
    const struct {
        const char* id;
        const char* status;
        engine::Color color;
    } cards[] = {
        {"player_slime", "已拥有", Kit::GREEN},
        {"player_riftwind", "900 金币", Kit::YELLOW},
        {"player_liaoxing", "1800 金币", Kit::YELLOW},
    };
    // Cards are 200 wide and placed 212 apart, leaving a gap of 12: the three stand at x = 0, 212
    // and 424, all in one row.
    double x = 0.0;
    for (const auto& c : cards) {
        const std::string card = std::string("ShopSlime_") + c.id;
        SCOPED_TRACE(card);
        EXPECT_EQ(position(card), (Vector2{x, 0.0}));
        EXPECT_EQ(as<Button>(card)->get_size(), (Vector2{200.0, 236.0}));
        // The search starts at the card because each card has its own child named Status, so a
        // page-wide lookup could not tell them apart.
        auto* status = dynamic_cast<Label*>(node(card)->find_child("Status", false));
        // Must be an ASSERT, since the next lines dereference the pointer.
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->get_text(), c.status);
        EXPECT_EQ(status->get_color(), c.color);
        EXPECT_EQ(dynamic_cast<Label*>(node(card)->find_child("Name", false))->get_text(), player_name(c.id));
        x += 212.0;
    }

    // The tapped card's id has to travel to the detail page, which is why shop_player_id is
    // checked as well as the page kind.
    tap("ShopSlime_player_riftwind");
    settle_down();
    EXPECT_EQ(app->page_kind(), PageKind::SLIME_DETAIL);
    EXPECT_EQ(app->shop_player_id, "player_riftwind");
    EXPECT_EQ(text("TitleText"), "史莱姆详情");
}

TEST_F(SlimeDetailTest, TheDetailPageTellsTheSlimeItsTwoSkillsAndWhatCanBeDone) {
    start_camp();
    // The last two fields name the one action node the page should offer and its text. Damage is
    // filled in from the catalog, so rebalancing it leaves these rows correct, but a new cooldown
    // or price has to be edited here.
    const struct {
        const char* id;
        const char* profession;
        std::string attack_name;
        std::string attack_text;
        std::string skill_name;
        std::string skill_text;
        const char* action;
        const char* action_text;
    } cases[] = {
        {"player_slime", "战士", "撞击", "近身撞击，造成 " + std::to_string(effect("skill_slime_slash")) + " 点伤害。", "弹力爆发",
         "震击周围敌人，各造成 " + std::to_string(effect("skill_slime_slam")) + " 点伤害。冷却 6 秒。", "SelectShopSlime",
         "当前出战"},
        {"player_riftwind", "弓手", "短羽箭",
         "自动追踪，单发 " + std::to_string(effect("skill_wind_arrow")) + " 点伤害。\n冷却 0.52 秒。", "裂阵巨矢",
         "自动瞄准最近敌人，巨箭贯穿。\n" + std::to_string(effect("skill_rift_arrow")) + " 点伤害。冷却 7 秒。", "Buy",
         "900 金币解锁"},
        {"player_liaoxing", "法师", "撞击", "近身撞击，造成 " + std::to_string(effect("skill_fireball")) + " 点伤害。",
         "弹力爆发", "震击周围敌人，各造成 " + std::to_string(effect("skill_meteor")) + " 点伤害。冷却 9 秒。", "Buy",
         "1800 金币解锁"},
        // Sold for no coins: nothing to press.
        {"player_leiming", "法师", "撞击", "近身撞击，造成 " + std::to_string(effect("skill_thunder_bolt")) + " 点伤害。",
         "弹力爆发", "震击周围敌人，各造成 " + std::to_string(effect("skill_thunder_sigil")) + " 点伤害。冷却 8 秒。",
         "NotObtainable", "暂未开放获取"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        open_slime(c.id);
        const auto player = catalog().get<PlayerDef>(c.id);
        EXPECT_EQ(text("SlimeName"), player_name(c.id));
        EXPECT_EQ(as<Label>("SlimeName")->get_font_size(), 34.0);
        EXPECT_EQ(text("SlimeProfession"), c.profession);
        EXPECT_EQ(as<Label>("SlimeProfession")->get_color(), Kit::CYAN);
        EXPECT_EQ(text("SlimeHealth"), "基础生命  " + std::to_string(player->max_hp()));
        EXPECT_EQ(as<TextureRect>("DetailPortrait")->get_texture_path(), app->player_portrait(*player));
        EXPECT_EQ(as<TextureRect>("AttackIcon")->get_texture_path(), asset(player->attack_icon_asset_id()));
        EXPECT_EQ(as<TextureRect>("SkillIcon")->get_texture_path(), asset(player->skill_icon_asset_id()));
        EXPECT_EQ(text("AttackName"), c.attack_name);
        EXPECT_EQ(text("AttackText"), c.attack_text);
        EXPECT_EQ(text("SkillName"), c.skill_name);
        EXPECT_EQ(as<Label>("SkillName")->get_color(), Kit::GREEN);
        EXPECT_EQ(text("SkillText"), c.skill_text);
        EXPECT_EQ(text(c.action), c.action_text);
        // The three action nodes exclude one another. For player_riftwind, Buy must exist and both
        // SelectShopSlime and NotObtainable must be absent, not merely hidden.
        for (const char* other : {"SelectShopSlime", "Buy", "NotObtainable"}) {
            if (std::string(other) != c.action) {
                EXPECT_EQ(node(other), nullptr) << other;
            }
        }
    }
    // Opened again because the loop ended on player_leiming, whose page has no select button.
    open_slime("player_slime");
    EXPECT_TRUE(as<Button>("SelectShopSlime")->is_disabled()) << "the deployed slime";
}

TEST_F(SlimeDetailTest, UnlockingTheArcherDoesNotDeployItAndItsRaidUsesTheBow) {
    // Enough for the 900 coin price with 100 left over, the balance checked after the purchase.
    start_with_coins(1000);
    open_shop("slime");
    tap("ShopSlime_player_riftwind");
    settle_down();
    const std::string name = player_name("player_riftwind");
    tap("Buy");
    settle_down();
    // Buy alone spends nothing here; the purchase waits for ConfirmAccept in this window, so the
    // test stops if it did not open.
    ASSERT_EQ(app->top_window_kind(), WindowKind::CONFIRM);
    EXPECT_EQ(text("Title"), "解锁" + name);
    EXPECT_EQ(text("ConfirmMessage"), "消耗 900 金币永久解锁" + name + "？");
    tap("ConfirmAccept");
    EXPECT_EQ(notice(), name + "已解锁，可选择出战");
    EXPECT_EQ(saved_coins(), 100);
    EXPECT_TRUE(owned_in_save("player_riftwind"));
    // Unlocking adds to the owned slimes but leaves the selection alone. The button therefore
    // reads as a choice still to be made, and is enabled.
    EXPECT_EQ(app->session()->selected_player()->id(), "player_slime");
    EXPECT_EQ(text("SelectShopSlime"), "选择出战");
    EXPECT_FALSE(as<Button>("SelectShopSlime")->is_disabled());

    // Deploying the archer takes off the sword it cannot wield.
    tap("SelectShopSlime");
    EXPECT_EQ(notice(), "已选择" + name + "出战，" + item_name("item_sword_wood") + "已卸下");
    EXPECT_EQ(text("SelectShopSlime"), "当前出战");
    tap("BackSlimeShop");
    settle_down();
    EXPECT_EQ(app->page_kind(), PageKind::SHOP);
    EXPECT_EQ(dynamic_cast<Label*>(node("ShopSlime_player_riftwind")->find_child("Status", false))->get_text(), "已拥有");

    app->show_page(PageKind::LOADOUT, true);
    EXPECT_EQ(text("SlimeCaption"), name + " · 弓手");
    // Checks the weapon the raid really creates, after the sword came off: an archer without it
    // must still get an archery weapon.
    const PlayerWeapon* weapon = depart_with_weapon();
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->kind(), PlayerWeapon::Kind::archery);
}

TEST_F(SlimeDetailTest, ARefusedUnlockShowsWhyAndLeavesTheSlimeLocked) {
    // The price is 1800, so the purchase is 901 coins short. The confirm window is still offered,
    // and the refusal comes after ConfirmAccept, leaving coins, ownership and the Buy button as
    // they were.
    start_with_coins(899);
    open_slime("player_liaoxing");
    tap("Buy");
    settle_down();
    tap("ConfirmAccept");
    EXPECT_EQ(notice(), "金币不足");
    EXPECT_EQ(saved_coins(), 899);
    EXPECT_FALSE(owned_in_save("player_liaoxing"));
    EXPECT_EQ(text("Buy"), "1800 金币解锁");
}

TEST_F(SlimeDetailTest, EveryWayBackLeadsToTheSlimeTab) {
    start_camp();
    // The destinations differ: BackSlimeShop and the Escape key go one step back to the shop,
    // while BackLobby and ClosePage go to the lobby.
    const struct {
        const char* how;
        PageKind page;
    } ways[] = {{"BackSlimeShop", PageKind::SHOP}, {"Escape", PageKind::SHOP}, {"BackLobby", PageKind::LOBBY},
                {"ClosePage", PageKind::LOBBY}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // Each round has to open the detail page afresh, because the previous one left it.
        app->open_shop_slime("player_liaoxing");
        settle_down();
        ASSERT_EQ(app->page_kind(), PageKind::SLIME_DETAIL);
        // Escape is a key and not a node on the page, so it cannot go through tap().
        if (std::string(way.how) == "Escape") {
            tap_key(engine::Key::ESCAPE);
            frames(1);
        } else {
            tap(way.how);
        }
        settle_down();
        EXPECT_EQ(app->page_kind(), way.page);
        // The page kind alone does not say which tab is open, so the slime tab's own node is
        // looked for too.
        if (way.page == PageKind::SHOP) {
            EXPECT_NE(node("SlimeShop"), nullptr);
        }
    }
}

}  // namespace
}  // namespace game::camp_test

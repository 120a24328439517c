/*
 * Checks the look-ups and actions the app shell offers its pages: item texts, icons and prices,
 * player and offer data, opening the shop for a slime and changing the selected player. The tests
 * start the app on the lobby and compare the shell's answers with the catalog, the session or
 * fixed texts. Shell fields change at once, but a page switch takes time, so a test must let
 * seconds() run before it looks at the new page.
 */
#include <gtest/gtest.h>

#include "shell_fixture.h"
#include "ui/kit/label.h"

namespace game::shell_test {
namespace {

class ShellServicesTest : public ShellTest {
protected:
    // Passing true switches without a fade. A running switch would make calls such as
    // open_shop_slime() do nothing, so the tests could not act right away.
    GameApp& start_on_lobby() {
        GameApp& shell = start();
        shell.show_page(PageKind::LOBBY, true);
        return shell;
    }
    std::string text(std::string_view key) const { return app->catalog().text(key); }
    // An empty string means no toast is up, so a missing notice fails as a plain text mismatch.
    std::string notice() const {
        return app->toast_node() ? dynamic_cast<Label*>(app->toast_node()->find_child("NoticeText"))->get_text() : "";
    }
};

TEST_F(ShellServicesTest, ItemLookUps) {
    GameApp& shell = start_on_lobby();
    // An empty id and an unknown one share a placeholder name, while their icons are empty
    // strings.
    EXPECT_EQ(shell.item_name(""), "空置");
    EXPECT_EQ(shell.item_name("item_missing"), "空置");
    EXPECT_EQ(shell.item_name("item_gel"), text("item_gel_name"));
    EXPECT_EQ(shell.item_icon("item_missing"), "");
    EXPECT_EQ(shell.item_icon(""), "");
    EXPECT_EQ(shell.item_icon("item_gel"), shell.catalog().get<AssetDef>("icon_gel")->path());

    // Weapons name who may wield them, armour its hit points and damage reduction.
    EXPECT_EQ(shell.item_description("item_sword_wood"), "战士专用\n伤害 +2");
    EXPECT_EQ(shell.item_description("item_bow_long"), "弓手专用\n伤害 +6");
    EXPECT_EQ(shell.item_description("item_armor_leather"), "全职业通用\n生命 +25  ·  减伤 1");
    // A potion's text comes from the session, a plain material's from the pack's own description.
    EXPECT_EQ(shell.item_description("item_heal_small"), shell.session()->potion_description("item_heal_small"));
    EXPECT_EQ(shell.item_description("item_gel"), text("item_gel_desc"));
    EXPECT_EQ(shell.item_description("item_missing"), "");

    EXPECT_EQ(shell.sell_price("item_sword_wood", 1), shell.session()->item_sale_quote("item_sword_wood", 1)->coins);
    // Without this check the comparison above would also pass if both prices were zero.
    EXPECT_GT(shell.sell_price("item_sword_wood", 1), 0);
    EXPECT_EQ(shell.sell_price("item_missing", 1), 0);

    const std::string weapon = shell.session()->profile()["equipment"]["weapon"].get<std::string>();
    EXPECT_TRUE(shell.is_equipped(weapon));
    EXPECT_FALSE(shell.is_equipped("item_gel"));
    EXPECT_FALSE(shell.is_equipped(""));
}

TEST_F(ShellServicesTest, PlayersAndShopOffers) {
    GameApp& shell = start_on_lobby();
    EXPECT_EQ(shell.player_name(), text(shell.session()->selected_player()->name_key()));
    EXPECT_EQ(shell.profession_name("archer"), "弓手");
    const auto riftwind = shell.catalog().get<PlayerDef>("player_riftwind");
    ASSERT_TRUE(riftwind);
    EXPECT_EQ(shell.player_portrait(*riftwind), shell.catalog().get<AssetDef>(riftwind->portrait_asset_id())->path());
    ASSERT_TRUE(shell.slime_offer("player_riftwind"));
    EXPECT_EQ(shell.slime_offer("player_riftwind")->id(), "shop_riftwind");
    // Not all players are on offer, so a caller has to test the result before using it.
    EXPECT_FALSE(shell.slime_offer("player_slime"));
    EXPECT_EQ(shell.stash_capacity(), 80);
    EXPECT_EQ(shell.raid_capacity(), shell.session()->raid_capacity());

    EXPECT_FALSE(shell.reduced_motion());
    ASSERT_TRUE(shell.session()->set_setting("reduced_motion", true));
    EXPECT_TRUE(shell.reduced_motion());
}

TEST_F(ShellServicesTest, ASlimeWithASummonExchangeOpensTheSummonTab) {
    GameApp& shell = start_on_lobby();
    // Plants an offer of another slime, to show that opening the shop clears the old selection.
    shell.selected_offer = "shop_riftwind";
    shell.open_shop_slime("player_leiming");
    EXPECT_EQ(shell.shop_category, "summon");
    EXPECT_EQ(shell.shop_player_id, "player_leiming");
    EXPECT_EQ(shell.selected_offer, "");
    seconds(0.5);
    EXPECT_EQ(shell.page_kind(), PageKind::SHOP);

    // This call starts a switch to the detail page. The next one comes before any time has passed
    // and is dropped, so the category stays "slime" and the detail page is the one that opens.
    shell.open_shop_slime("player_riftwind");
    EXPECT_EQ(shell.shop_category, "slime");
    shell.open_shop_slime("player_leiming");
    EXPECT_EQ(shell.shop_category, "slime") << "nothing during a switch";
    seconds(0.5);
    EXPECT_EQ(shell.page_kind(), PageKind::SLIME_DETAIL);
}

TEST_F(ShellServicesTest, SelectingAPlayerClosesTheWindowsAndNamesAWeaponTakenOff) {
    // The added owner entry has to be in the file before the start, since the session reads its
    // profile then.
    write_profile([](engine::Json& profile) { profile["owned_players"].push_back("player_riftwind"); });
    GameApp& shell = start_on_lobby();
    // Kept from before the switch, because the notice names the weapon after it has left its slot.
    const std::string weapon = shell.session()->profile()["equipment"]["weapon"].get<std::string>();
    ASSERT_FALSE(weapon.empty());

    shell.open_window(WindowKind::SLIME_SELECT);
    // Plants a shop filter that the change to another player must reset.
    shell.shop_profession = "warrior";
    shell.select_player("player_slime");
    EXPECT_TRUE(shell.overlays().empty());
    EXPECT_EQ(notice(), "已选择" + shell.player_name() + "出战");

    shell.open_window(WindowKind::SLIME_SELECT);
    shell.select_player("player_riftwind");
    EXPECT_TRUE(shell.overlays().empty());
    EXPECT_EQ(shell.shop_profession, "");
    EXPECT_EQ(shell.session()->selected_player()->id(), "player_riftwind");
    EXPECT_EQ(notice(), "已选择" + shell.player_name() + "出战，" + shell.item_name(weapon) + "已卸下");

    shell.open_window(WindowKind::SLIME_SELECT);
    // This player was not added to the profile above. The refusal shows the session's error as the
    // notice.
    shell.select_player("player_liaoxing");
    EXPECT_EQ(notice(), shell.session()->last_error());
    EXPECT_EQ(shell.overlays().size(), 1u) << "a refusal leaves the window";
}

}  // namespace
}  // namespace game::shell_test

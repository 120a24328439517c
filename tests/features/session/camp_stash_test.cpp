/*
 * Drives the camp operations on the stash: sorting, locking, planning the loadout and equipping,
 * with the sellable count that ties them together. Worn and planned items stay in the stash and
 * are only reserved there, so what is free is the stash count less the loadout less the worn unit.
 * Each test starts a session, shapes its profile with edit, runs operations and compares the
 * profile or the stored save. The refusal tests go through the checks one after another, because
 * an input with several faults gets the message of the first check it fails.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "features/session/game_session.h"
#include "features/session/sale_rules.h"
#include "session_fixture.h"

namespace game {
namespace {

using engine::Json;
using session_test::SessionTest;
using session_test::stack;

// A first start holds the bow, the sword (worn), the mail (worn) and 5 potions in a 4-slot stash.
using CampStashTest = SessionTest;

TEST_F(CampStashTest, SortingMergesStacksAndOrdersByCategoryRarityAndId) {
    auto session = started();
    edit(*session, [](Json& p) {
        // Nothing is worn here because the new stash contains neither the sword nor the mail.
        p["equipment"] = {{"weapon", ""}, {"armor", ""}};
        p["stash"] = Json::array({stack("item_ore", 2), stack("item_herb", 4), stack("item_potion", 2),
                                  stack("item_potion", 3)});
    });
    ASSERT_TRUE(session->sort_stash()) << session->last_error();
    // The potion stacks of 2 and 3 become one stack of 5, so four entries shrink to three slots.
    const Json expected = Json::array({stack("item_potion", 5), stack("item_herb", 4), stack("item_ore", 2)});
    EXPECT_EQ(session->profile()["stash"], expected);
    EXPECT_EQ(stored()["stash"], expected);
    EXPECT_EQ(session->inventory_slots(session->profile()["stash"]), 3);
    EXPECT_EQ(session->item_count(session->profile()["stash"], "item_potion"), 5);

    edit(*session, mark_in_raid);
    expect_refused(*session, [&] { return session->sort_stash(); }, "对局中不能整理仓库");
}

TEST_F(CampStashTest, LocksAreSetAndClearedInTheCampAndInARunningRaid) {
    auto session = started();
    ASSERT_TRUE(session->set_item_locked("item_herb", true)) << session->last_error();
    EXPECT_TRUE(session->is_item_locked("item_herb"));
    EXPECT_FALSE(session->is_item_locked("item_ore"));
    EXPECT_EQ(stored()["locked_items"], Json({{"item_herb", true}}));
    ASSERT_TRUE(session->set_item_locked("item_herb", false));
    EXPECT_FALSE(session->is_item_locked("item_herb"));
    EXPECT_EQ(session->profile()["locked_items"], Json::object()) << "unlocking removes the key";

    // An unknown item gets the same message as a lock change at a forbidden time.
    expect_refused(*session, [&] { return session->set_item_locked("item_ghost", true); }, "当前不能修改物品锁定");

    edit(*session, mark_in_raid);
    // The profile's raid mark and the session's own active flag are separate states, and this case
    // sets both. Settling then blocks the change while active is still true.
    session->raid.active = true;
    ASSERT_TRUE(session->set_item_locked("item_ore", true)) << session->last_error();
    session->raid.settling = true;
    expect_refused(*session, [&] { return session->set_item_locked("item_ore", false); }, "当前不能修改物品锁定");
}

TEST_F(CampStashTest, SellableCountKeepsTheLoadoutAndTheWornUnit) {
    auto session = started();
    edit(*session, [](Json& p) {
        p["stash"] = Json::array({stack("item_sword", 1), stack("item_sword", 1), stack("item_mail", 1),
                                  stack("item_potion", 5)});
        p["loadout"] = Json::array({stack("item_potion", 2), stack("item_sword", 1)});
    });
    // Swords: 2 held - 1 planned - 1 worn = 0. Mail: 1 - 1 worn = 0. Potions: 5 - 2 planned = 3.
    // An item that is not held and an id that does not exist both count 0 without an error.
    for (const auto& [item, expected] : std::vector<std::pair<const char*, std::int64_t>>{
             {"item_sword", 0}, {"item_mail", 0}, {"item_potion", 3}, {"item_herb", 0}, {"item_ghost", 0}}) {
        EXPECT_EQ(session->sellable_count(item), expected) << item;
    }
    // A record whose reservations pass its stash still counts 0, never less.
    const Json overbooked = {{"stash", Json::array({stack("item_sword", 1)})},
                             {"loadout", Json::array({stack("item_sword", 1)})},
                             {"equipment", {{"weapon", "item_sword"}, {"armor", ""}}}};
    // 1 held - 1 planned - 1 worn would be -1. The record goes straight to the rules, with no
    // session in between.
    EXPECT_EQ(SaleRules::sellable_count(overbooked, "item_sword"), 0);
}

TEST_F(CampStashTest, LoadoutRefusalsComeInOrder) {
    auto session = started();
    const auto refuse = [&](const char* item, std::int64_t count, const char* message) {
        SCOPED_TRACE(std::string(item) + " x" + std::to_string(count));
        expect_refused(*session, [&] { return session->set_loadout(item, count); }, message);
    };
    refuse("item_potion", -1, "当前不能修改携带清单");
    // The ghost item is not in stock either, but it gets the general message, so the id is checked
    // before the quantity.
    refuse("item_ghost", 1, "当前不能修改携带清单");
    refuse("item_sword", 1, "仓库数量不足，已装备物品会自动携带");  // the one sword is worn
    refuse("item_potion", 6, "仓库数量不足，已装备物品会自动携带");
    // One potion is well within the stock of five, so the raid mark alone causes this refusal.
    edit(*session, mark_in_raid);
    refuse("item_potion", 1, "当前不能修改携带清单");
}

TEST_F(CampStashTest, LoadoutMovesTheItemToTheEndAndZeroTakesItOff) {
    auto session = started();
    edit(*session, [](Json& p) {
        p["stash"] = Json::array({stack("item_sword", 1), stack("item_sword", 1), stack("item_mail", 1),
                                  stack("item_potion", 5)});
    });
    ASSERT_TRUE(session->set_loadout("item_potion", 2)) << session->last_error();
    ASSERT_TRUE(session->set_loadout("item_sword", 1)) << session->last_error();  // the second sword
    // With one sword worn and the other planned, 2 - 1 - 1 leaves none to sell.
    EXPECT_EQ(session->sellable_count("item_sword"), 0);
    // The count replaces the earlier one: the entry becomes 3, not 2 + 3. It is also placed again
    // at the end, so the sword moves to the front.
    ASSERT_TRUE(session->set_loadout("item_potion", 3));
    EXPECT_EQ(session->profile()["loadout"], Json::array({stack("item_sword", 1), stack("item_potion", 3)}));
    // Zero removes the entry instead of leaving a stack of 0 in the list.
    ASSERT_TRUE(session->set_loadout("item_sword", 0));
    EXPECT_EQ(session->profile()["loadout"], Json::array({stack("item_potion", 3)}));
    EXPECT_EQ(stored(), session->profile());
}

TEST_F(CampStashTest, LoadoutBeyondTheBagIsRefusedUntilAnUpgradeWidensIt) {
    auto session = started();
    edit(*session, [](Json& p) {
        p["equipment"] = {{"weapon", ""}, {"armor", ""}};
        p["stash"] = Json::array({stack("item_potion", 5), stack("item_potion", 5), stack("item_potion", 5),
                                  stack("item_potion", 5)});
    });
    // 20 potions take four stacks of five; the bag has three slots.
    expect_refused(*session, [&] { return session->set_loadout("item_potion", 20); }, "超出局内背包容量");
    // Fifteen potions fill exactly three stacks of five, the largest amount that fits before the
    // upgrade.
    ASSERT_TRUE(session->set_loadout("item_potion", 15)) << session->last_error();
    // Only the upgrade changes between the two attempts, and the same 20 potions are then accepted
    // in four slots.
    edit(*session, [](Json& p) { p["upgrades"] = {{"upgrade_pack_1", true}}; });
    ASSERT_TRUE(session->set_loadout("item_potion", 20)) << session->last_error();
    EXPECT_EQ(session->inventory_slots(session->profile()["loadout"]), 4);
}

TEST_F(CampStashTest, EquipRefusalsComeInOrder) {
    auto session = started();
    const auto refuse = [&](const char* item, const char* message) {
        SCOPED_TRACE(item);
        expect_refused(*session, [&] { return session->equip(item); }, message);
    };
    refuse("item_herb", "此物品不可装备");
    refuse("item_ghost", "此物品不可装备");
    // The bow is in the stash, so the class of the selected player is the reason, not the stock.
    refuse("item_bow", "仅射手可装备此武器");
    // The single sword is planned for the loadout and no longer worn, so 1 - 1 leaves no unit to
    // equip even though the stash contains it.
    edit(*session, [](Json& p) {
        p["equipment"]["weapon"] = "";
        p["loadout"] = Json::array({stack("item_sword", 1)});
    });
    refuse("item_sword", "没有可装备的库存，请先从携带清单移除一件");
    // Frees the sword from the loadout and puts it back on, so the previous refusal no longer
    // applies when the raid mark is set.
    edit(*session, [](Json& p) {
        p["loadout"] = Json::array();
        p["equipment"]["weapon"] = "item_sword";
    });
    edit(*session, mark_in_raid);
    refuse("item_sword", "此物品不可装备");
}

TEST_F(CampStashTest, EquippingASecondArmourLeavesTheFirstInTheStash) {
    auto session = started();
    edit(*session, [](Json& p) { p["stash"][0] = stack("item_cloak", 1); });  // in place of the bow
    // The only mail is worn, which reserves it: 1 - 1 = 0.
    ASSERT_EQ(session->sellable_count("item_mail"), 0);
    ASSERT_TRUE(session->equip("item_cloak")) << session->last_error();
    EXPECT_EQ(session->profile()["equipment"], Json({{"weapon", "item_sword"}, {"armor", "item_cloak"}}));
    EXPECT_EQ(session->item_count(session->profile()["stash"], "item_mail"), 1);
    // The mail never left the stash. Wearing the cloak just ends its reservation, so the count
    // rises from 0 to 1 with no item moved.
    EXPECT_EQ(session->sellable_count("item_mail"), 1);
    EXPECT_EQ(session->player_stats()->max_hp, 105);
    EXPECT_EQ(stored(), session->profile());
}

TEST_F(CampStashTest, TheArcherEquipsTheBow) {
    auto session = started();
    // The archer is added to the owned players before being selected; the edit keeps the warrior
    // as well.
    edit(*session, [](Json& p) { p["owned_players"] = {"player_warrior", "player_archer"}; });
    ASSERT_TRUE(session->select_player("player_archer"));
    ASSERT_TRUE(session->equip("item_bow")) << session->last_error();
    EXPECT_EQ(session->profile()["equipment"]["weapon"], "item_bow");
    // The class rule works in both directions: the sword a warrior wears is refused to the archer.
    expect_refused(*session, [&] { return session->equip("item_sword"); }, "仅战士可装备此武器");
}

}  // namespace
}  // namespace game

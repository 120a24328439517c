/*
 * Follows the bag during a raid, where the carried list also contains the worn pieces and the bag
 * view leaves one unit of each out. Changing gear therefore changes which units are hidden, and
 * with them the number of slots in use. The tests depart through the fixture, fill the bag with
 * RaidDriver, then change gear or sort through the session and compare the bag, the stats and the
 * saved profile.
 */
#include <string>

#include <gtest/gtest.h>

#include "features/session/inventory_store.h"
#include "raid_fixture.h"

namespace game {
namespace {

using engine::Json;
using session_test::RaidDriver;
using session_test::stack;

class RaidBagTest : public session_test::RaidTest {};

TEST_F(RaidBagTest, TheBagHidesOneUnitOfEachWornPiece) {
    // The first list is the stash and the second the loadout, so the extra sword is carried along
    // with the worn one. Two swords and the mail are in the raid, yet one slot is used.
    auto session = departed("map_forest", Json::array({stack("item_sword", 1)}), Json::array({stack("item_sword", 1)}));
    EXPECT_EQ(session->bag_items(), (ItemList{{"item_sword", 1}})) << "the second sword is a bag item";
    EXPECT_EQ(session->bag_slots(), 1);
}

TEST_F(RaidBagTest, ChangingGearInTheRaidMovesTheOldPieceIntoTheBag) {
    auto session = departed();
    RaidDriver world(*session);
    world.pick_up("item_cloak", 1);
    world.pick_up("item_bow", 1);
    EXPECT_EQ(session->bag_items(), (ItemList{{"item_cloak", 1}, {"item_bow", 1}}));

    expect_refused(*session, [&] { return session->equip_from_bag("item_herb"); }, "此物品不可装备");
    expect_refused(*session, [&] { return session->equip_from_bag("item_bow"); }, "仅射手可装备此武器");
    expect_refused(*session, [&] { return session->equip_from_bag("item_mail"); }, "已穿戴同款装备");
    expect_refused(*session, [&] { return session->equip_from_bag("item_sword"); }, "已穿戴同款装备");

    int changes = 0;
    session->changed.connect([&] { ++changes; });
    // A copy, not a reference, so that the comparison after the swap can reveal a change to the
    // profile.
    const Json profile = session->profile();
    ASSERT_TRUE(session->equip_from_bag("item_cloak")) << session->last_error();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(session->raid.equipment.armor, "item_cloak");
    // The carried list runs sword, mail, cloak, bow. Hiding the cloak in place of the mail leaves
    // the mail first, then the bow.
    EXPECT_EQ(session->bag_items(), (ItemList{{"item_mail", 1}, {"item_bow", 1}}));
    EXPECT_EQ(session->raid.stats, (PlayerStats{105, 200.0, 5, 0})) << "the cloak's life, no mail reduction";
    EXPECT_EQ(session->raid.max_hp, 105);
    EXPECT_EQ(session->raid.hp, 105) << "life is cut to the smaller maximum";
    EXPECT_EQ(session->profile(), profile) << "only the settlement saves the raid's gear";

    ASSERT_TRUE(session->discard("item_mail", 1));
    expect_refused(*session, [&] { return session->equip_from_bag("item_mail"); }, "背包中没有这件装备");
    // The mail is already gone from the bag, but the message is now the one for a raid that cannot
    // change gear: the life check comes before the search of the bag.
    session->raid.hp = 0;
    expect_refused(*session, [&] { return session->equip_from_bag("item_mail"); }, "当前无法换装");
}

TEST_F(RaidBagTest, ASwapNeverLeavesTheBagOverItsSlots) {
    // Armour that stacks: wearing one unit of a pair leaves the other in the bag, and the mail
    // taken off needs a slot of its own.
    auto pack = session_test::raid_pack();
    for (auto& item : pack.rows("item")) {
        if (item["id"] == "item_cloak") item["max_stack"] = 2;
    }
    // The changed pack has to be loaded before the departure, which creates the session that uses
    // it.
    load_pack(pack);
    auto session = departed("map_forest", Json::array({stack("item_herb", 1), stack("item_ore", 1)}),
                            Json::array({stack("item_herb", 1), stack("item_ore", 1)}));
    RaidDriver world(*session);
    ASSERT_EQ(world.pick_up("item_cloak", 2), 2);
    ASSERT_EQ(session->bag_slots(), 3);
    // Herb, ore and the cloak pair fill all 3 slots. After a swap one cloak would still hold its
    // slot and the mail would need a fourth.
    expect_refused(*session, [&] { return session->equip_from_bag("item_cloak"); }, "背包已满，无法换下当前装备");
    EXPECT_EQ(session->raid.equipment.armor, "item_mail");

    ASSERT_TRUE(world.drop("item_ore", 1));
    // With the ore dropped, 2 slots are in use, and the mail takes the third.
    ASSERT_TRUE(session->equip_from_bag("item_cloak")) << session->last_error();
    EXPECT_EQ(session->bag_slots(), 3);
    EXPECT_LE(session->bag_slots(), session->raid_capacity());
}

TEST_F(RaidBagTest, SortingTheBagOrdersByRarityThenCategoryAndSavesNothing) {
    auto session = departed("map_forest", Json::array({stack("item_herb", 3)}), Json::array({stack("item_herb", 3)}));
    RaidDriver world(*session);
    world.pick_up("item_ore", 2);
    // The 3 herbs carried grow to 10 and the other 2 open a new stack, which is why the sorted
    // list ends with two herb stacks.
    world.pick_up("item_herb", 9);
    const std::string bytes = *files->contents(path);
    ASSERT_TRUE(session->sort_bag());
    // Rare (sort order 1) before common (2); within common the weapon, armour, then materials.
    EXPECT_EQ(session->raid.inventory, (ItemList{{"item_ore", 2},
                                                 {"item_sword", 1},
                                                 {"item_mail", 1},
                                                 {"item_herb", 10},
                                                 {"item_herb", 2}}));
    EXPECT_EQ(*files->contents(path), bytes);

    world.extract();
    expect_refused(*session, [&] { return session->sort_bag(); }, "当前不能整理背包");
}

}  // namespace
}  // namespace game

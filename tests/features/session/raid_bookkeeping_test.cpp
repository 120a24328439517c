/*
 * Runs raids from departure to settlement and compares the places that have to agree: the
 * session's profile, its raid record and the saved file. A test starts from a camp or a departed
 * raid, acts through the session or through RaidDriver, then reads those places back. Hits and
 * kills given to the driver wait in queues until its next step, so step() has to run before their
 * effects are checked. Direct calls such as damage_player and record_kill act at once.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "features/session/inventory_store.h"
#include "raid_fixture.h"

namespace game {
namespace {

using engine::Json;
using session_test::RaidDriver;
using session_test::stack;

class RaidBookkeepingTest : public session_test::RaidTest {};

TEST_F(RaidBookkeepingTest, DepartureTakesFeeLoadoutAndWornItemsAndSavesTheMarker) {
    // The stash comes first, then the loadout. Departure subtracts one from the other: 5 potions
    // less 2 leave 3, and 4 herbs less 3 leave 1.
    auto session = camp(Json::array({stack("item_potion", 5), stack("item_herb", 4)}),
                        Json::array({stack("item_herb", 3), stack("item_potion", 2)}));
    int changes = 0;
    session->changed.connect([&] { ++changes; });
    ASSERT_TRUE(session->begin_raid("map_forest")) << session->last_error();
    EXPECT_EQ(changes, 1) << "one notification, after the record is up to date";

    const Json& p = session->profile();
    // The fee of 20 leaves the 100 coins at once and is also recorded in the profile, so that a
    // cancelled departure can pay it back.
    EXPECT_EQ(p["coins"], 80);
    EXPECT_EQ(p["active_entry_fee"], 20);
    EXPECT_EQ(p["active_raid"], true);
    EXPECT_EQ(p["loadout"], Json::array());
    EXPECT_EQ(p["stash"], Json::array({stack("item_potion", 3), stack("item_herb", 1)}));
    // The loadout in stash order (potions before herbs), then one unit of each worn piece.
    const Json carried = Json::array(
        {stack("item_potion", 2), stack("item_herb", 3), stack("item_sword", 1), stack("item_mail", 1)});
    EXPECT_EQ(p["active_items"], carried);
    EXPECT_EQ(p["active_equipment"], Json({{"weapon", "item_sword"}, {"armor", "item_mail"}}));
    EXPECT_EQ(p["equipment"], p["active_equipment"]) << "camp equipment stays as it was";
    EXPECT_FALSE(p["raid_id"].get<std::string>().empty());
    EXPECT_EQ(stored(), p) << "the marker is on disk before the world starts";

    const RaidRecord& raid = session->raid;
    EXPECT_TRUE(raid.active);
    EXPECT_FALSE(raid.settling);
    EXPECT_EQ(raid.raid_id, p["raid_id"]);
    EXPECT_EQ(raid.map_id, "map_forest");
    EXPECT_EQ(InventoryStore::to_json(raid.inventory), carried);
    EXPECT_EQ(raid.equipment, (RaidRecord::Equipment{"item_sword", "item_mail"}));
    EXPECT_EQ(raid.stats, (PlayerStats{120, 200.0, 5, 3}));
    EXPECT_EQ(raid.hp, 120);
    EXPECT_EQ(raid.max_hp, 120);
    EXPECT_EQ(raid.capacity, 3);
    EXPECT_EQ(session->raid_capacity(), 3);
    // The raid inventory has four stacks, but the sword and the mail are worn, so only the potions
    // and the herbs count against the capacity of 3.
    EXPECT_EQ(session->bag_slots(), 2) << "worn pieces take no bag slot";
}

TEST_F(RaidBookkeepingTest, EveryDepartureHasItsOwnId) {
    auto session = camp();
    std::int64_t micros = 5;
    // The id joins the wall clock and the monotonic counter with an underscore. The wall clock is
    // frozen here, so the counter alone has to keep the two departures apart.
    session->precise_clock = [] { return 1704110400.25; };
    session->monotonic_clock = [&] { return micros; };
    ASSERT_TRUE(session->begin_raid("map_test"));
    EXPECT_EQ(session->raid.raid_id, "1704110400.25_5");
    ASSERT_TRUE(session->settle(false, "主动放弃远征"));
    micros = 6;
    // The test map keeps nothing after a failed raid, so the sword and the mail are put back
    // before the second departure.
    edit(*session, [](Json& p) {
        p["stash"] = Json::array({stack("item_sword", 1), stack("item_mail", 1)});
        p["equipment"] = {{"weapon", "item_sword"}, {"armor", "item_mail"}};
    });
    ASSERT_TRUE(session->begin_raid("map_test"));
    EXPECT_EQ(session->raid.raid_id, "1704110400.25_6");
}

TEST_F(RaidBookkeepingTest, DepartureRefusalsChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        const char* map_id;
        const char* message;
    };
    // One coin short is the edge of the fee: 19 against 20. The unknown map needs no change to the
    // profile, so its function does nothing.
    const std::vector<Case> cases = {
        {"pending loot", [](Json& p) { p["pending_loot"] = Json::array({stack("item_herb", 1)}); }, "map_forest",
         "请先腾出仓库并领取待领取物品"},
        {"unknown map", [](Json&) {}, "map_nowhere", "地图配置不存在"},
        {"coins short", [](Json& p) { p["coins"] = 19; }, "map_forest", "金币不足，本次远征需要 20 金币"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto session = camp();
        edit(*session, c.change);
        expect_refused(*session, [&] { return session->begin_raid(c.map_id); }, c.message);
        EXPECT_FALSE(session->raid.active);
    }

    // The flag is set by hand first, to show that the raid record alone blocks a departure while
    // the profile has no raid marked. A real departure then blocks the next one.
    auto session = camp();
    session->raid.active = true;
    expect_refused(*session, [&] { return session->begin_raid("map_forest"); }, "当前对局尚未结算");
    session->raid.active = false;
    ASSERT_TRUE(session->begin_raid("map_test"));
    expect_refused(*session, [&] { return session->begin_raid("map_test"); }, "当前对局尚未结算");
}

TEST_F(RaidBookkeepingTest, AnOversizedOrMismatchedLoadoutIsRefused) {
    // Profiles that break these rules cannot be committed, so they are put in place behind the
    // session's back, as a pack with a smaller bag or a file edited by hand would leave them.
    auto session = camp(Json::array({stack("item_herb", 10)}));
    Json p = session->profile();
    // The units match the 10 herbs in the stash, and merged they would fit one slot. The refusal
    // shows that the loadout's stacks are counted as listed: four against a capacity of 3.
    p["loadout"] = Json::array({stack("item_herb", 3), stack("item_herb", 3), stack("item_herb", 3),
                                stack("item_herb", 1)});
    ASSERT_FALSE(session->_valid_profile(p));
    const_cast<Json&>(session->profile()) = p;
    expect_refused(*session, [&] { return session->begin_raid("map_forest"); }, "携带物品超出背包容量");

    // The stash has no ore, so this loadout fits the bag but asks for items that are not owned.
    p["loadout"] = Json::array({stack("item_ore", 2)});
    const_cast<Json&>(session->profile()) = p;
    expect_refused(*session, [&] { return session->begin_raid("map_forest"); }, "战备清单与库存不一致");

    // The loadout is emptied and the bow added to the stash so that the size and stock rules hold,
    // leaving the weapon's class as the reason to refuse.
    p["loadout"] = Json::array();
    p["stash"].push_back(stack("item_bow", 1));
    p["equipment"]["weapon"] = "item_bow";  // an archer's bow on the warrior
    const_cast<Json&>(session->profile()) = p;
    expect_refused(*session, [&] { return session->begin_raid("map_forest"); }, "请先更换符合出战职业的武器");
}

TEST_F(RaidBookkeepingTest, APendingAdRequestBlocksTheDeparture) {
    auto session = camp();
    // An empty ticket means that the request was not opened. The ticket is kept because cancelling
    // needs it, and the same departure goes through once the request is gone.
    const std::string ticket = session->begin_rewarded_ad("ad_gems");
    ASSERT_FALSE(ticket.empty()) << session->last_error();
    expect_refused(*session, [&] { return session->begin_raid("map_forest"); }, "请先完成当前广告或奖励领取");
    session->cancel_rewarded_ad(ticket);
    EXPECT_TRUE(session->begin_raid("map_forest")) << session->last_error();
}

TEST_F(RaidBookkeepingTest, CancellingBeforeTheFirstStepGivesEverythingBack) {
    auto session = departed("map_forest", Json::array({stack("item_herb", 4), stack("item_ore", 3)}),
                            Json::array({stack("item_herb", 4), stack("item_ore", 3)}));
    // Meanwhile the stash filled up: what no longer fits waits in the pending loot.
    edit(*session, [](Json& p) {
        p["stash"] = Json::array({stack("item_relic", 1), stack("item_bow", 1), stack("item_potion", 1)});
    });
    ASSERT_TRUE(session->cancel_preparing()) << session->last_error();
    const Json& p = session->profile();
    // The refund is the 20 coins recorded as the entry fee, which goes back to 0 so that it cannot
    // be paid twice.
    EXPECT_EQ(p["coins"], 100);
    EXPECT_EQ(p["active_entry_fee"], 0);
    EXPECT_EQ(p["active_raid"], false);
    EXPECT_EQ(p["loadout"], Json::array()) << "the departure used the loadout up";
    EXPECT_EQ(p["stash"], Json::array({stack("item_relic", 1), stack("item_bow", 1), stack("item_potion", 1),
                                       stack("item_herb", 4)}));
    EXPECT_EQ(p["pending_loot"], Json::array({stack("item_ore", 3), stack("item_sword", 1), stack("item_mail", 1)}));
    EXPECT_EQ(p["equipment"], Json({{"weapon", "item_sword"}, {"armor", "item_mail"}}));
    EXPECT_FALSE(session->raid.active);
    EXPECT_TRUE(session->raid.inventory.empty());
    EXPECT_EQ(stored(), p);
}

TEST_F(RaidBookkeepingTest, CancellingIsRefusedOnceARaidRanAndRetriedAfterAFailedSave) {
    auto session = departed();
    // Opening the save file fails for the next save only, so the second cancel succeeds. Between
    // the two, the raid and its marker in the profile must both still stand, or the carried items
    // would belong to nobody.
    files->fail_step(SaveFsStep::open);
    EXPECT_FALSE(session->cancel_preparing());
    EXPECT_TRUE(session->raid.active) << "the raid stays preparing for the retry";
    EXPECT_EQ(session->profile()["active_raid"], true);
    ASSERT_TRUE(session->cancel_preparing()) << session->last_error();

    auto running = departed();
    // A single step is enough to make the raid count as started, and from then on leaving has to
    // go through a settlement.
    RaidDriver(*running).step();
    expect_refused(*running, [&] { return running->cancel_preparing(); }, "只能取消尚未开始的对局");
    // A raid that was already cancelled is refused as well, so the items and the fee are not given
    // back a second time.
    expect_refused(*session, [&] { return session->cancel_preparing(); }, "只能取消尚未开始的对局");
}

TEST_F(RaidBookkeepingTest, PickUpsFillTheBagAroundTheWornPieces) {
    auto session = departed("map_forest", Json::array({stack("item_herb", 8)}), Json::array({stack("item_herb", 8)}));
    RaidDriver world(*session);
    int changes = 0;
    session->changed.connect([&] { ++changes; });

    // Capacity 3: the herbs hold one slot; 2 more stacks fit beside the sword and the mail.
    EXPECT_EQ(world.pick_up("item_herb", 2), 2) << "joins the existing stack";
    EXPECT_EQ(world.pick_up("item_ore", 10), 10);
    EXPECT_EQ(session->last_error(), "");
    // Herbs and ore hold two of the 3 slots. The last one takes a stack of 5 potions, and the
    // driver puts the other 2 on the ground.
    EXPECT_EQ(world.pick_up("item_potion", 7), 5) << "one stack of 5; the rest stays on the ground";
    EXPECT_EQ(session->last_error(), "") << "a partial pick-up is no failure";
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(session->bag_slots(), 3);
    EXPECT_EQ(world.ground, (ItemList{{"item_potion", 2}}));

    EXPECT_EQ(world.pick_up("item_relic", 1), 0);
    EXPECT_EQ(session->last_error(), "背包已满");
    EXPECT_EQ(world.notices.back(), "背包已满，可丢弃物品后再拾取");
    // Still 3: a pick-up that takes nothing sends no notification, although it does set the error
    // text.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(session->add_loot("item_herb", 0), 0);
    EXPECT_EQ(session->add_loot("item_ghost", 1), 0);
}

TEST_F(RaidBookkeepingTest, APickUpWithNoRaidRunningReportsAFullBag) {
    auto session = camp();
    int changes = 0;
    session->changed.connect([&] { ++changes; });
    EXPECT_EQ(session->add_loot("item_herb", 1), 0) << "in the camp";
    EXPECT_EQ(session->last_error(), "背包已满");
    EXPECT_TRUE(session->raid.inventory.empty());

    ASSERT_TRUE(session->begin_raid("map_forest")) << session->last_error();
    // The failing save leaves the settlement half done: the raid is marked as settling and its
    // inventory is still there. Loot taken now could slip into a result that is already decided,
    // so it must be refused.
    files->fail_step(SaveFsStep::open);
    ASSERT_FALSE(session->settle(true, "撤离成功"));
    ASSERT_TRUE(session->raid.settling);
    const ItemList carried = session->raid.inventory;
    changes = 0;
    EXPECT_EQ(session->add_loot("item_herb", 1), 0) << "while the settlement waits for its save";
    EXPECT_EQ(session->last_error(), "背包已满");
    EXPECT_EQ(session->raid.inventory, carried);
    EXPECT_EQ(changes, 0);
}

TEST_F(RaidBookkeepingTest, DiscardingKeepsTheWornUnitAndThePotionInUse) {
    auto session = departed("map_forest", Json::array({stack("item_sword", 1), stack("item_regen_1", 2)}),
                            Json::array({stack("item_sword", 1), stack("item_regen_1", 2)}));
    RaidDriver world(*session);
    // The mail takes 3 off the hit, so life drops to 73 of 120 and the regeneration potion has
    // something to restore.
    session->damage_player(50);
    expect_refused(*session, [&] { return session->discard("item_mail", 1); }, "数量不足或物品正在装备中");
    // Two swords are carried and one is worn, so a single unit can go. Asking for both is refused
    // whole instead of dropping the spare one.
    expect_refused(*session, [&] { return session->discard("item_sword", 2); }, "数量不足或物品正在装备中");
    expect_refused(*session, [&] { return session->discard("item_sword", 0); }, "当前不能丢弃");
    ASSERT_TRUE(session->use_item("item_regen_1"));
    // The potion takes 0.5 s to drink and no step has run since, so it is still in use. The second
    // potion in the stack is held back with it.
    expect_refused(*session, [&] { return session->discard("item_regen_1", 1); }, "物品正在使用中");

    ASSERT_TRUE(world.drop("item_sword", 1)) << "the second sword is an ordinary bag item";
    EXPECT_EQ(InventoryStore::count_of(session->raid.inventory, "item_sword"), 1);
    EXPECT_EQ(session->raid.equipment.weapon, "item_sword");
    EXPECT_EQ(world.ground, (ItemList{{"item_sword", 1}}));
}

TEST_F(RaidBookkeepingTest, HitsLoseTheReductionAndCountOnlyWhenTheyHurt) {
    auto session = departed();  // the mail reduces every hit by 3
    RaidDriver world(*session);
    int changes = 0;
    session->changed.connect([&] { ++changes; });

    // The reduction of 3 cancels this hit exactly. Life and the event count stay put, and the
    // driver, which watches that count, shows no hurt reaction.
    world.hit(3);
    world.step();
    EXPECT_EQ(session->raid.hp, 120);
    EXPECT_EQ(session->raid.damage_events, 0);
    EXPECT_EQ(changes, 1) << "a hit that does nothing still notifies";
    EXPECT_EQ(world.hurt_reactions, 0);

    // 13 less 3 takes 10 life and counts as one event. The hit of 0 must not turn into healing
    // through the reduction, nor add a second event.
    world.hit(13);
    world.hit(0);
    world.step();
    EXPECT_EQ(session->raid.hp, 110);
    EXPECT_EQ(session->raid.damage_events, 1);
    EXPECT_EQ(world.hurt_reactions, 1);

    // Life stops at 0 instead of going negative. The driver checks for death again after the
    // queued hits, so the raid is settled without waiting for another step.
    world.hit(1000);
    world.step();
    EXPECT_EQ(session->raid.hp, 0);
    EXPECT_FALSE(session->raid.active) << "the world settles the death in the same step";
    EXPECT_EQ(session->raid.result->reason, "生命耗尽");
    session->damage_player(5);
    EXPECT_EQ(session->raid.damage_events, 2) << "no raid, no hit";
}

TEST_F(RaidBookkeepingTest, InTheRiftGuardAndShieldComeBeforeLife) {
    auto session = departed("map_rift");
    // Effects other than guard return 0, so halving the damage is the only thing this deck does to
    // a hit.
    struct GuardDeck : RiftCardDeck {
        double value(std::string_view effect) const override { return effect == "guard" ? 0.5 : 0.0; }
    };
    session->set_rift_cards(std::make_unique<GuardDeck>());
    session->rift_shield = 6;
    session->rift_shield_remaining = 2.0;

    // The order matters: if the shield came before the guard, 8 less 6 would leave 2, halved to 1,
    // and life would fall to 119.
    session->damage_player(11);  // (11 - 3) x 0.5 = 4, all absorbed
    EXPECT_EQ(session->rift_shield, 2);
    EXPECT_EQ(session->raid.hp, 120);
    EXPECT_EQ(session->raid.damage_events, 1) << "an absorbed hit is one event";

    session->damage_player(13);  // 5: 2 absorbed, 3 through
    EXPECT_EQ(session->rift_shield, 0);
    EXPECT_EQ(session->raid.hp, 117);
    EXPECT_EQ(session->raid.damage_events, 2) << "a hit breaking through is one event, not two";

    // A large amount with no time left shows that the remaining time decides whether the shield
    // works. The amount is not used up by the hit either.
    session->rift_shield = 50;
    session->rift_shield_remaining = 0.0;
    session->damage_player(8);  // 2.5 rounds to 3; an expired shield absorbs nothing
    EXPECT_EQ(session->raid.hp, 114);
    EXPECT_EQ(session->rift_shield, 50);
}

TEST_F(RaidBookkeepingTest, KillsCountOncePerInstanceAndLightTheBestiaryOnce) {
    auto session = departed();
    RaidDriver world(*session);
    std::vector<std::string> discovered;
    session->bestiary_discovered.connect([&](const std::string& id) { discovered.push_back(id); });

    world.kill("monster_moss", "e1");
    world.kill("monster_moss", "e1");
    world.kill("monster_moss", "e2");
    world.kill("", "");
    world.kill("", "");
    world.kill("monster_ghost", "e3");
    world.kill("monster_boar", "");
    world.step();
    // Seven kills are queued and five count; the repeated e1 is one of the two that do not. The
    // moss total of 2 confirms it, as e1 and e2 add one each.
    EXPECT_EQ(session->raid.kills, 5);
    // Two moss kills announce one discovery. The ghost and the empty id appear neither here nor in
    // the saved bestiary counts.
    EXPECT_EQ(discovered, (std::vector<std::string>{"monster_moss", "monster_boar"}));
    EXPECT_EQ(session->bestiary_count("monster_moss"), 2);
    EXPECT_EQ(session->bestiary_count("monster_boar"), 1);

    world.extract();
    EXPECT_EQ(stored()["bestiary_counts"], Json({{"monster_moss", 2}, {"monster_boar", 1}}))
        << "the settlement's commit writes the pending kills";

    // The same instance id counts again in a later raid.
    edit(*session, [](Json& p) { p["stash"] = Json::array(); p["equipment"] = {{"weapon", ""}, {"armor", ""}}; });
    ASSERT_TRUE(session->begin_raid("map_test")) << session->last_error();
    // Called directly, so it counts without a step. The total of 1 shows that both the kill count
    // and the remembered instance ids start afresh with a departure.
    session->record_kill("monster_moss", "e1");
    EXPECT_EQ(session->raid.kills, 1);
}

}  // namespace
}  // namespace game

/*
 * Plays raids to their end and checks what `settle` makes of them: the `RaidResult`, the profile
 * with its stash, pending loot and gear, and the save behind it. A `RaidDriver` brings about the
 * ending by extraction, a fatal hit, a time-out or giving up, and some tests call `settle`
 * themselves. A failed save leaves the raid active and settling with its result held, and a retry
 * writes that result. `changed` comes before `settled`, so tests that look at signals call
 * `listen` late, once the preparations are done.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/seeded_stream.h"
#include "features/session/death_loot.h"
#include "features/session/inventory_store.h"
#include "features/session/raid_result.h"
#include "raid_fixture.h"

namespace game {
namespace {

using engine::Json;
using session_test::RaidDriver;
using session_test::stack;

// Counts units, not stacks: 3 potions and 2 herbs give 5. The death rule works in units too.
std::int64_t units(const ItemList& list) {
    std::int64_t total = 0;
    for (const ItemStack& s : list) total += s.count;
    return total;
}

// The raid pack is used as it stands, so the stash has 4 slots here. Several tests fill it on
// purpose.
class RaidSettlementTest : public session_test::RaidTest {
protected:
    // Records the order of `changed` and `settled` and every result announced.
    void listen(GameSession& session) {
        // The callbacks keep a pointer to the fixture, so the session must not outlive it. The
        // tests hold their sessions in locals, which end first. Signals sent before `listen` are
        // not recorded.
        session.changed.connect([this] { events.push_back("changed"); });
        session.settled.connect([this](const RaidResult& result) {
            events.push_back("settled");
            announced.push_back(result);
        });
    }

    std::vector<std::string> events;
    std::vector<RaidResult> announced;
};

TEST_F(RaidSettlementTest, AnExtractionKeepsEverythingCarriedAndEarnsGrowth) {
    auto session = departed("map_forest", Json::array({stack("item_potion", 2)}), Json::array({stack("item_potion", 2)}));
    RaidDriver world(*session);
    world.run(1.0);
    world.pick_up("item_herb", 4);
    world.kill("monster_moss", "e1");
    world.run(0.5);
    // Connected after the pick-up and the kill, so the list below holds just the signals of the
    // extraction itself.
    listen(*session);
    world.extract("东门");
    ASSERT_FALSE(world.pending) << session->last_error();
    EXPECT_EQ(events, (std::vector<std::string>{"changed", "settled"}));

    ASSERT_EQ(announced.size(), 1u);
    const RaidResult& result = announced[0];
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.reason, "从东门成功撤离");
    // The carried list keeps its order: the loadout, the worn pieces, then what was picked up. The
    // stash below is ordered otherwise, with the worn pieces first.
    EXPECT_EQ(result.items,
              (ItemList{{"item_potion", 2}, {"item_sword", 1}, {"item_mail", 1}, {"item_herb", 4}}));
    EXPECT_TRUE(result.lost_items.empty());
    EXPECT_FALSE(result.death_retention);
    EXPECT_EQ(result.death_keep_bp, 0);
    EXPECT_EQ(result.kills, 1);
    // 1.0 + 0.5 s of running; the extraction adds no time of its own.
    EXPECT_NEAR(result.elapsed, 1.5, 1e-9);
    EXPECT_EQ(result.growth, 3);
    EXPECT_EQ(result.map_id, "map_forest");
    EXPECT_EQ(result.raid_id, session->profile()["last_settlement_id"]);
    // The floors and cards are optional, so this tests whether they are present, not whether they
    // are zero.
    EXPECT_FALSE(result.tower_floor || result.rift_floor || result.rift_cards) << "a forest result has no floors";
    EXPECT_EQ(result.map_seed, "");
    EXPECT_EQ(result.config_version, catalog->config_version());

    const Json& p = session->profile();
    EXPECT_EQ(p["active_raid"], false);
    // 100 coins in camp less the 20 paid at the departure.
    EXPECT_EQ(p["coins"], 80) << "the fee is never refunded";
    // The profile had 2 before, and the 3 earned by this raid are added.
    EXPECT_EQ(p["growth"], 5);
    EXPECT_EQ(p["stash"], Json::array({stack("item_sword", 1), stack("item_mail", 1), stack("item_potion", 2),
                                       stack("item_herb", 4)}));
    EXPECT_EQ(p["equipment"], Json({{"weapon", "item_sword"}, {"armor", "item_mail"}}));
    EXPECT_EQ(p["last_result"], result.to_json());
    // The save file agrees with the profile in memory, so the settlement is on disk once it has
    // succeeded.
    EXPECT_EQ(stored(), p);

    EXPECT_FALSE(session->raid.active);
    EXPECT_FALSE(session->raid.settling);
    EXPECT_TRUE(session->raid.inventory.empty());
    EXPECT_EQ(session->raid.result, result);
    EXPECT_FALSE(world.running());
    // A raid settles once. With the result already saved, another call is refused and cannot pay
    // out again.
    expect_refused(*session, [&] { return session->settle(true, "成功撤离"); }, "该对局已经结算");
}

TEST_F(RaidSettlementTest, AnExtractionAdoptsTheRaidsGearAndLetsWornPiecesInFirst) {
    auto session = departed("map_forest", Json::array({stack("item_herb", 10)}), Json::array({stack("item_herb", 10)}));
    RaidDriver world(*session);
    world.step();
    world.pick_up("item_cloak", 1);
    // The cloak takes the armor slot and the mail goes into the bag. From here on the mail counts
    // as ordinary cargo.
    ASSERT_TRUE(session->equip_from_bag("item_cloak")) << session->last_error();
    // Meanwhile the stash filled up to two free slots.
    edit(*session, [](Json& p) { p["stash"] = Json::array({stack("item_relic", 1), stack("item_bow", 1)}); });
    world.extract();
    ASSERT_FALSE(world.pending) << session->last_error();

    const Json& p = session->profile();
    // The profile's gear is taken from the raid, so the cloak put on there replaces the mail worn
    // at the departure.
    EXPECT_EQ(p["equipment"], Json({{"weapon", "item_sword"}, {"armor", "item_cloak"}}));
    EXPECT_EQ(p["stash"], Json::array({stack("item_relic", 1), stack("item_bow", 1), stack("item_sword", 1),
                                       stack("item_cloak", 1)}));
    // The sword and the cloak took the two free slots. The herbs come earlier in the bag but have
    // to wait, and so does the mail, since it is no longer worn.
    EXPECT_EQ(p["pending_loot"], Json::array({stack("item_herb", 10), stack("item_mail", 1)}));
}

TEST_F(RaidSettlementTest, AWornPieceThatFindsNoRoomWaitsInPendingAndStaysWorn) {
    auto session = departed("map_forest");
    RaidDriver world(*session);
    world.step();
    // Four different items fill the four slots, and none of them can stack with the sword or the
    // mail.
    edit(*session, [](Json& p) {
        p["stash"] = Json::array({stack("item_relic", 1), stack("item_bow", 1), stack("item_ore", 1),
                                  stack("item_herb", 1)});
    });
    world.extract();
    ASSERT_FALSE(world.pending) << session->last_error();
    // Being worn does not depend on lying in the stash: the equipment still names both pieces
    // while they wait in the pending loot.
    EXPECT_EQ(session->profile()["equipment"], Json({{"weapon", "item_sword"}, {"armor", "item_mail"}}));
    EXPECT_EQ(session->profile()["pending_loot"], Json::array({stack("item_sword", 1), stack("item_mail", 1)}));
}

TEST_F(RaidSettlementTest, ADeathKeepsADrawnShareOfTheCarriedUnitsButNoGear) {
    const Json carried = Json::array({stack("item_potion", 3), stack("item_herb", 2)});
    auto session = departed("map_forest", carried, carried);
    RaidDriver world(*session);
    world.run(0.5);
    // The hit is held until the next step, where the death and its settlement both happen. That
    // leaves room to connect the listeners in between.
    world.hit(10000);
    listen(*session);
    world.step();
    ASSERT_EQ(announced.size(), 1u) << session->last_error();
    const RaidResult& result = announced[0];
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.reason, "生命耗尽");
    EXPECT_TRUE(result.death_retention);
    EXPECT_EQ(result.death_keep_bp, 5000);
    // 5 x 5000 / 10000 = 2.5, which gives 2. The sword and the mail do not count among the 5
    // units.
    EXPECT_EQ(units(result.items), 2) << "half of 5 units, rounded down";
    EXPECT_EQ(InventoryStore::count_of(result.items, "item_sword") + InventoryStore::count_of(result.items, "item_mail"),
              0);
    // Which units survive is drawn, so the test fixes no particular ones. It checks per item that
    // kept and lost add up to what was carried, with gear on the lost side.
    for (const char* item : {"item_potion", "item_herb", "item_sword", "item_mail"}) {
        SCOPED_TRACE(item);
        const std::int64_t before = item == std::string("item_potion") ? 3 : item == std::string("item_herb") ? 2 : 1;
        EXPECT_EQ(InventoryStore::count_of(result.items, item) + InventoryStore::count_of(result.lost_items, item),
                  before)
            << "every carried unit is either kept or lost";
    }
    EXPECT_EQ(result.growth, 0);

    const Json& p = session->profile();
    EXPECT_EQ(p["equipment"], Json({{"weapon", ""}, {"armor", ""}}));
    EXPECT_EQ(p["stash"], InventoryStore::to_json(result.items));
    // The 2 from before the raid stay: a death earns no growth but takes none either.
    EXPECT_EQ(p["growth"], 2);
}

TEST_F(RaidSettlementTest, TheRetainedShareFollowsTheMapsRule) {
    struct Case {
        const char* map_id;
        std::int64_t keep_bp;
        std::int64_t kept;
    };
    // The two ends of the range: 10000 keeps all 5 units, 0 keeps none.
    for (const Case& c : {Case{"map_tower", 10000, 5}, Case{"map_test", 0, 0}}) {
        SCOPED_TRACE(c.map_id);
        const Json carried = Json::array({stack("item_potion", 3), stack("item_herb", 2)});
        auto session = departed(c.map_id, carried, carried);
        RaidDriver world(*session);
        world.hit(10000);
        world.step();
        ASSERT_TRUE(session->raid.result) << session->last_error();
        // True for `map_test` as well, where nothing is kept. The flag says that the death rule
        // was applied, not that it saved anything.
        EXPECT_TRUE(session->raid.result->death_retention);
        EXPECT_EQ(session->raid.result->death_keep_bp, c.keep_bp);
        EXPECT_EQ(units(session->raid.result->items), c.kept);
        // 7 is the 5 units plus the sword and the mail, so the gear is lost even where the whole
        // share is kept.
        EXPECT_EQ(units(session->raid.result->lost_items), 7 - c.kept);
    }
}

TEST_F(RaidSettlementTest, TheRetentionDrawTakesUnitsWithoutReplacementAndNeverGear) {
    // Gear stands between the stackable items, so the draw has to pass over it wherever it lies.
    const ItemList carried = {{"item_potion", 3}, {"item_sword", 1}, {"item_herb", 2}, {"item_mail", 1}};
    engine::SeededStream all_rng(7);
    // With the full share no unit is left to chance, so exactly the 3 potions and 2 herbs must
    // come back. A unit drawn twice would show as a wrong count.
    const ItemList all = DeathLoot::select(carried, *catalog, 10000, all_rng);
    EXPECT_EQ(InventoryStore::count_of(all, "item_potion"), 3);
    EXPECT_EQ(InventoryStore::count_of(all, "item_herb"), 2);
    EXPECT_EQ(all.size(), 2u) << "units join their item's stack";

    std::int64_t potions = 0;
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        engine::SeededStream rng(seed);
        const ItemList kept = DeathLoot::select(carried, *catalog, 4000, rng);  // 2 of 5 units
        ASSERT_EQ(units(kept), 2);
        ASSERT_LE(InventoryStore::count_of(kept, "item_herb"), 2);
        potions += InventoryStore::count_of(kept, "item_potion");
        // `rng` has moved on with the first draw, so repeating it takes a fresh stream from the
        // same seed.
        engine::SeededStream again(seed);
        ASSERT_EQ(DeathLoot::select(carried, *catalog, 4000, again), kept) << "the same stream draws the same";
    }
    // Every unit is equally likely: potions are 3 of 5, so about 240 of the 400 drawn units.
    EXPECT_GT(potions, 200);
    // The seeds 1 to 200 are fixed, so the total does not vary from run to run. The margin of 40
    // on either side is for the spread of the draw.
    EXPECT_LT(potions, 280);
    engine::SeededStream none_rng(1);
    EXPECT_TRUE(DeathLoot::select(carried, *catalog, 0, none_rng).empty());
}

TEST_F(RaidSettlementTest, ATimeOutOrGivingUpWithLifeLeftKeepsNothing) {
    const Json carried = Json::array({stack("item_potion", 3)});
    auto session = departed("map_test", carried, carried);  // 30 s
    RaidDriver world(*session);
    world.run(29.0);
    EXPECT_TRUE(world.running());
    EXPECT_NEAR(world.remaining_seconds, 1.0, 1e-6);
    // Runs 4 s past the limit on purpose. The raid stops at 30 s, and the time beyond it must not
    // show up in the elapsed time.
    world.run(5.0);
    ASSERT_TRUE(session->raid.result) << session->last_error();
    EXPECT_EQ(session->raid.result->reason, "对局超时");
    EXPECT_NEAR(session->raid.result->elapsed, 30.0, 1e-6);
    EXPECT_NEAR(world.remaining_seconds, 0.0, 1e-6);
    // Running out of time is not a death: no share is drawn, and cargo and gear are all lost.
    EXPECT_FALSE(session->raid.result->death_retention);
    EXPECT_TRUE(session->raid.result->items.empty());
    EXPECT_EQ(session->raid.result->lost_items,
              (ItemList{{"item_potion", 3}, {"item_sword", 1}, {"item_mail", 1}}));
    EXPECT_EQ(session->profile()["equipment"], Json({{"weapon", ""}, {"armor", ""}}));

    auto tower = departed("map_tower", carried, carried);
    RaidDriver climb(*tower);
    climb.run(120.0, 0.5);
    EXPECT_TRUE(climb.running()) << "the tower has no time limit";
    climb.give_up();
    ASSERT_TRUE(tower->raid.result) << tower->last_error();
    EXPECT_EQ(tower->raid.result->reason, "主动放弃远征");
    // Giving up with life left is treated like the time-out. The map would keep the full share,
    // but that applies to a death.
    EXPECT_FALSE(tower->raid.result->death_retention);
    EXPECT_TRUE(tower->raid.result->items.empty());
}

TEST_F(RaidSettlementTest, AFailedSettlementSaveKeepsTheResultAndEverythingCarriedForTheRetry) {
    const Json carried = Json::array({stack("item_potion", 3)});
    auto session = departed("map_forest", carried, carried);
    RaidDriver world(*session);
    world.run(2.0);
    world.pick_up("item_ore", 2);
    listen(*session);
    // Taken after the pick-up, to show that the failed settlement leaves no trace in the profile.
    const Json before = session->profile();

    // Makes the next save fail when it opens its file. It is spent on one save, which is why it is
    // set again for the second attempt further down.
    files->fail_step(SaveFsStep::open);
    world.extract();
    ASSERT_TRUE(world.pending);
    EXPECT_EQ(world.notices.back(), "结算保存失败 · 点击重试");
    EXPECT_TRUE(session->raid.active);
    EXPECT_TRUE(session->raid.settling);
    EXPECT_EQ(session->raid.inventory, (ItemList{{"item_potion", 3}, {"item_sword", 1}, {"item_mail", 1}, {"item_ore", 2}}))
        << "nothing carried is lost while the retry is possible";
    EXPECT_EQ(session->profile(), before);
    // The save still says that a raid is running. If the game ended now, the next start would find
    // the raid interrupted.
    EXPECT_EQ(stored()["active_raid"], true);
    EXPECT_TRUE(announced.empty());

    // Settling stops the raid: no steps, loot, hits or kills count.
    const double elapsed = session->raid.elapsed;
    // The raid is still active while it settles, so each of these calls has to be stopped by the
    // settling state. Otherwise the carried goods and the held result would drift apart.
    world.step();
    EXPECT_EQ(session->raid.elapsed, elapsed);
    EXPECT_EQ(session->add_loot("item_herb", 1), 0);
    session->damage_player(50);
    session->record_kill("monster_moss", "late");
    EXPECT_EQ(session->raid.hp, 120);
    EXPECT_EQ(session->raid.kills, 0);
    // A new raid would overwrite the one whose result is still waiting to be saved.
    expect_refused(*session, [&] { return session->begin_raid("map_forest"); }, "当前对局尚未结算");
    expect_refused(*session, [&] { return session->cancel_preparing(); }, "只能取消尚未开始的对局");

    // A second failure changes nothing: the raid goes on settling and can be retried again.
    files->fail_step(SaveFsStep::open);
    EXPECT_FALSE(world.retry());
    EXPECT_TRUE(session->raid.settling);

    // Whatever a later call passes, the first call's result is the one saved.
    ASSERT_TRUE(session->settle(false, "结算重试")) << session->last_error();
    // The session was listened to from before the failure, so a count of one also proves that the
    // failed attempts announced nothing.
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_TRUE(announced[0].success);
    EXPECT_EQ(announced[0].reason, "成功撤离");
    EXPECT_EQ(announced[0].items, (ItemList{{"item_potion", 3}, {"item_sword", 1}, {"item_mail", 1}, {"item_ore", 2}}));
    EXPECT_EQ(session->profile()["stash"], Json::array({stack("item_sword", 1), stack("item_mail", 1),
                                                        stack("item_potion", 3), stack("item_ore", 2)}));
    EXPECT_FALSE(session->raid.settling);
    // The driver had not seen the direct `settle` call above, and its late retry must not settle a
    // second time.
    EXPECT_FALSE(world.retry()) << "the world's own retry now finds the raid settled";
}

TEST_F(RaidSettlementTest, ARetryAfterADeathSavesTheFirstDraw) {
    const Json carried = Json::array({stack("item_potion", 5), stack("item_herb", 10)});
    auto session = departed("map_forest", carried, carried);
    RaidDriver world(*session);
    world.hit(10000);
    // Set before the step, because the held hit kills and settles inside it.
    files->fail_step(SaveFsStep::open);
    world.step();
    ASSERT_TRUE(world.pending);
    listen(*session);
    // The retry saves the held draw; it does not draw again.
    ASSERT_TRUE(world.retry()) << session->last_error();
    const RaidResult& result = announced.at(0);
    EXPECT_EQ(result.reason, "生命耗尽");
    // Half of 15 units is 7.5, which gives 7. The stash must then hold exactly the units that the
    // result names.
    EXPECT_EQ(units(result.items), 7);
    EXPECT_EQ(session->profile()["stash"], InventoryStore::to_json(result.items));
}

TEST_F(RaidSettlementTest, ARaidInterruptedByTheGameEndingIsFoundLostAtTheNextStart) {
    const Json carried = Json::array({stack("item_potion", 3)});
    auto session = departed("map_forest", carried, carried);
    // Copied out, since the session that owns it is destroyed further down.
    const std::string raid_id = session->raid.raid_id;
    RaidDriver world(*session);
    world.run(3.0);
    world.pick_up("item_relic", 1);
    world.kill("monster_moss", "e1");
    // Read after the pick-up and the kill, so that the difference of 1 below is the write of the
    // next start alone.
    const std::int64_t revision = stored()["revision"];
    // `world` was built on this session and must not be used from here on.
    session.reset();  // the game quits mid-raid

    // Starting is what finds the running raid in the save and closes it, with no call to `settle`.
    // The relic and the kill are not credited.
    auto next = started();
    const Json& p = next->profile();
    EXPECT_EQ(p["active_raid"], false);
    EXPECT_EQ(p["coins"], 80) << "the fee is not refunded";
    EXPECT_EQ(p["stash"], Json::array()) << "nothing carried comes back";
    EXPECT_EQ(p["active_items"], Json::array());
    EXPECT_EQ(p["equipment"], Json({{"weapon", ""}, {"armor", ""}}));
    EXPECT_EQ(p["last_settlement_id"], raid_id);
    EXPECT_EQ(p["last_result"], Json({{"success", false},
                                      {"reason", "上次对局中断，携带物品已遗失"},
                                      {"items", Json::array()},
                                      {"kills", 0},
                                      {"raid_id", raid_id}}));
    EXPECT_EQ(stored()["revision"], revision + 1) << "written at once";
    // The result written for an interrupted raid has five keys. Reading it works because the
    // missing ones may be absent.
    RaidResult read;
    ASSERT_TRUE(RaidResult::from_json(p["last_result"], read));
    EXPECT_EQ(read.reason, "上次对局中断，携带物品已遗失");
    EXPECT_FALSE(next->raid.active);
    EXPECT_TRUE(next->begin_raid("map_test")) << next->last_error();
}

TEST_F(RaidSettlementTest, FloorRaidsCarryTheirFloorsSeedAndCards) {
    auto tower = departed("map_tower");
    // Written by hand in place of climbing. `settle` copies these fields into the result as they
    // stand.
    tower->raid.tower_floor = 4;
    tower->raid.tower_cleared = 3;
    tower->raid.map_seed = "seed-a";
    tower->raid.generator_version = "tower_v1";
    tower->raid.template_version = "0.0.test";
    ASSERT_TRUE(tower->settle(true, "无尽之塔 · 已通过3层")) << tower->last_error();
    const RaidResult& t = *tower->raid.result;
    EXPECT_EQ(t.tower_floor, 4);
    EXPECT_EQ(t.tower_cleared, 3);
    EXPECT_FALSE(t.rift_floor || t.rift_cleared || t.rift_cards);
    EXPECT_EQ(t.map_seed, "seed-a");
    EXPECT_EQ(t.generator_version, "tower_v1");
    EXPECT_EQ(t.template_version, "0.0.test");

    // Overrides just the card levels, which are what the result records. The session takes over
    // the deck through the `unique_ptr`.
    struct LevelDeck : RiftCardDeck {
        engine::Json levels() const override { return {{"rift_power", 2}}; }
    };
    auto rift = departed("map_rift");
    rift->set_rift_cards(std::make_unique<LevelDeck>());
    ASSERT_TRUE(rift->settle(false, "主动放弃远征")) << rift->last_error();
    const RaidResult& r = *rift->raid.result;
    // A rift raid has its floor fields even when none was written: floor 1, cleared 0. The tower
    // fields stay absent.
    EXPECT_EQ(r.rift_floor, 1) << "no floor written yet";
    EXPECT_EQ(r.rift_cleared, 0);
    EXPECT_EQ(r.rift_cards, (std::map<std::string, std::int64_t>{{"rift_power", 2}}));
    EXPECT_FALSE(r.tower_floor);
    const Json stored_result = rift->profile()["last_result"];
    EXPECT_EQ(stored_result["rift_cards"], Json({{"rift_power", 2}}));
    // Compared as a whole, so a field that is written but not read back, or the reverse, fails
    // here.
    RaidResult read;
    ASSERT_TRUE(RaidResult::from_json(stored_result, read));
    EXPECT_EQ(read, r) << "the stored result reads back whole";
}

TEST_F(RaidSettlementTest, AResultOfTheWrongShapeDoesNotRead) {
    RaidResult read;
    // In turn: no object at all, text for a flag, a fraction for a count, an object for a list,
    // and a wrong type one level down inside the cards.
    for (const Json& bad : {Json::array(), Json({{"success", "yes"}}), Json({{"kills", 1.5}}),
                            Json({{"items", Json::object()}}), Json({{"rift_cards", {{"rift_power", "x"}}}})}) {
        SCOPED_TRACE(bad.dump());
        EXPECT_FALSE(RaidResult::from_json(bad, read));
    }
    EXPECT_TRUE(RaidResult::from_json(Json::object(), read)) << "every key may be absent";
}

TEST_F(RaidSettlementTest, ClaimingPendingLootSucceedsOnlyWhenSomethingMoves) {
    // With the sword and the mail added by `camp`, all 4 slots are taken. Room is left just in the
    // herb stack, which holds 8 of 10.
    auto session = camp(Json::array({stack("item_relic", 1), stack("item_herb", 8)}));
    edit(*session, [](Json& p) {
        p["pending_loot"] = Json::array({stack("item_herb", 3), stack("item_ore", 4), stack("item_ore", 4)});
    });
    int claims = 0;
    session->reward_claimed.connect([&] { ++claims; });

    // The herbs top up their stack (2 of 3); the ore finds no slot.
    ASSERT_TRUE(session->claim_pending()) << session->last_error();
    EXPECT_EQ(claims, 1);
    EXPECT_EQ(session->profile()["stash"], Json::array({stack("item_relic", 1), stack("item_herb", 10),
                                                        stack("item_sword", 1), stack("item_mail", 1)}));
    // The third herb stays, and the two stacks of ore are merged into one of 8 although they did
    // not move to the stash.
    EXPECT_EQ(session->profile()["pending_loot"], Json::array({stack("item_herb", 1), stack("item_ore", 8)}));

    // Nothing fits now; the waiting stacks would merge differently, yet nothing moved.
    edit(*session, [](Json& p) {
        p["pending_loot"] = Json::array({stack("item_ore", 4), stack("item_ore", 4), stack("item_herb", 1)});
    });
    // The test for success is what reached the stash, not whether the pending list looks
    // different: merging 4 + 4 ore must not pass for a claim.
    expect_refused(*session, [&] { return session->claim_pending(); }, "仓库没有足够空位");
    EXPECT_EQ(claims, 1);

    // The stash is still full, so the answer below also shows that the raid is checked before the
    // space.
    edit(*session, mark_in_raid);
    expect_refused(*session, [&] { return session->claim_pending(); }, "请在大厅领取");
}

}  // namespace
}  // namespace game

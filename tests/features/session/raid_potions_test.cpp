/*
 * Drives raid sessions through timed potion use: a use runs down first, then its effect lands, the
 * unit leaves the bag and a cooldown shared by the potions starts. Tests build a session with
 * `carrying`, hand it to a `RaidDriver` that advances raid time, and read the outcome from
 * `session->raid`, `active_statuses()` and the error text of refused calls. The numbers hang on
 * that timeline, so changing a step length shifts what a status has left at the next check.
 * Several tests write `raid.hp` directly to reach a state without playing up to it.
 */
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

// Timeline the tests below count on: the tiered potions take 0.5 s to use, `item_potion` 1.0 s,
// and the cooldown of 2.0 s starts when the use ends. Regeneration lasts 3 s, the other statuses 5
// s.
class RaidPotionsTest : public session_test::RaidTest {
protected:
    // A stash of 8 slots, so several kinds of potion can be carried at once.
    void SetUp() override {
        // The base SetUp is replaced, not called, so this override has to load a pack itself, and
        // must edit it before `load_pack`.
        auto pack = session_test::raid_pack();
        for (auto& rule : pack.rows("inventory_rule")) {
            if (rule["id"] == "rule_stash") rule["slot_count"] = 8;
        }
        load_pack(pack);
    }

    // Departed with the potions in the bag, hurt down to `hp` of 120.
    std::unique_ptr<session_test::TestSession> carrying(const Json& potions, std::int64_t hp = 60) {
        // The same list is passed as stash and as loadout, since what is carried has to be owned
        // first. The hp is written after the departure and with no check, so a test can pass any
        // starting life, 120 being full.
        auto session = departed("map_forest", potions, potions);
        session->raid.hp = hp;
        return session;
    }

    // Returns null when no status of that kind runs. The pointer leads into the static copy, which
    // keeps it valid after the return but only until the next `status` call overwrites it.
    static const StatusEntry* status(GameSession& session, const std::string& kind) {
        static std::vector<StatusEntry> last;
        last = session.active_statuses();
        for (const StatusEntry& entry : last) {
            if (entry.kind == kind) return &entry;
        }
        return nullptr;
    }
};

TEST_F(RaidPotionsTest, ARegenerationCourseHealsInExactTicksWhateverTheSteps) {
    // The step lists all add up to 4.0 s. They put the end of the use and the ticks on a step
    // boundary, inside a step, or all within one single step, and the healing must come out the
    // same.
    for (const std::vector<double>& steps :
         {std::vector<double>{0.5, 0.5, 1.0, 1.0, 1.0}, std::vector<double>{0.25, 1.25, 0.3, 0.7, 1.5},
          std::vector<double>{4.0}}) {
        auto session = carrying(Json::array({stack("item_regen_1", 1)}));
        RaidDriver world(*session);
        std::vector<std::string> used;
        session->potion_used.connect([&](const std::string& id) { used.push_back(id); });
        ASSERT_TRUE(session->use_item("item_regen_1")) << session->last_error();
        std::vector<std::int64_t> hp;
        for (const double step : steps) {
            world.step(step);
            hp.push_back(session->raid.hp);
        }
        // Drunk at 0.5 s; 10 life in 3 ticks come as 3, 3, 4 at 1.5, 2.5 and 3.5 s.
        EXPECT_EQ(session->raid.hp, 70);
        EXPECT_EQ(used, (std::vector<std::string>{"item_regen_1"}));
        EXPECT_TRUE(session->active_statuses().empty()) << "the last tick comes with the expiry";
        // The hp after each step can only be listed for known step ends. Here they fall at 0.5, 1,
        // 2, 3 and 4 s, so the ticks at 1.5, 2.5 and 3.5 s show one step later.
        if (steps.size() == 5 && steps[0] == 0.5) {
            EXPECT_EQ(hp, (std::vector<std::int64_t>{60, 60, 63, 66, 70}));
        }
    }
}

TEST_F(RaidPotionsTest, TheHealBonusJoinsTheRegenerationCourse) {
    auto pack = session_test::raid_pack();
    // This pack replaces the one from SetUp, so the 8 slots have to be set again. The rule is
    // found by position here, not by id, which makes the row order matter.
    pack.rows("inventory_rule")[0]["slot_count"] = 8;
    pack.add_row("upgrade", "upgrade_medicine_1", {{"branch", "medicine"}, {"stat", "heal_bonus"}, {"amount", 2}});
    load_pack(pack);
    auto session = camp(Json::array({stack("item_regen_1", 1), stack("item_potion", 1)}),
                        Json::array({stack("item_regen_1", 1), stack("item_potion", 1)}));
    // The upgrade is entered between `camp` and `begin_raid`, which is why this test does not use
    // `carrying`.
    edit(*session, [](Json& p) { p["upgrades"] = {{"upgrade_medicine_1", true}}; });
    ASSERT_TRUE(session->begin_raid("map_forest")) << session->last_error();
    session->raid.hp = 10;
    EXPECT_EQ(session->potion_description("item_regen_1"),
              "每 1 秒回复，3 秒共恢复 12 点生命\n同档刷新，高档替换\n低档不可覆盖\n使用时间 0.50 秒");
    EXPECT_EQ(session->potion_description("item_potion"), "立即恢复 32 点生命\n使用时间 1.00 秒");
    RaidDriver world(*session);
    ASSERT_TRUE(session->use_item("item_regen_1"));
    // 0.5 s of use and 3 s of ticks fit into the 4 s. The bonus of 2 raises the total from 10 to
    // 12, which now splits evenly: 10 + 4 + 4 + 4 = 22.
    world.run(4.0, 0.5);
    EXPECT_EQ(session->raid.hp, 22) << "4, 4, 4";
}

TEST_F(RaidPotionsTest, AUseEndingInsideAStepStartsItsStatusAtThatInstant) {
    auto session = carrying(Json::array({stack("item_speed_1", 1)}));
    RaidDriver world(*session);
    ASSERT_TRUE(session->use_item("item_speed_1"));
    EXPECT_EQ(session->raid.item_in_use, "item_speed_1");
    EXPECT_EQ(session->raid.use_duration, 0.5);
    world.step(0.2);
    EXPECT_EQ(status(*session, "speed"), nullptr);
    world.step(0.5);  // the use ends 0.3 s into this step
    const StatusEntry* speed = status(*session, "speed");
    ASSERT_NE(speed, nullptr);
    // 0.7 s have passed and the use took 0.5, so the status is 0.2 s old and has 4.8 of its 5 s
    // left. The cooldown started at the same instant: 2.0 - 0.2 = 1.8.
    EXPECT_NEAR(speed->elapsed, 0.2, 1e-9);
    EXPECT_NEAR(speed->remaining, 4.8, 1e-9);
    EXPECT_NEAR(session->raid.cooldown_remaining, 1.8, 1e-9);
    EXPECT_EQ(session->raid.item_in_use, "");
    EXPECT_EQ(InventoryStore::count_of(session->raid.inventory, "item_speed_1"), 0);
}

TEST_F(RaidPotionsTest, EveryKindRefreshesAtItsTierIsReplacedByAHigherAndRefusesALower) {
    // Life starts at 20 so that the regeneration potions cannot fill it, which would refuse the
    // next one for full life instead of judging its tier.
    for (const char* kind : {"regen", "speed", "max_health", "defense", "attack"}) {
        SCOPED_TRACE(kind);
        const std::string k = kind;
        auto session = carrying(Json::array({stack(("item_" + k + "_2").c_str(), 2), stack(("item_" + k + "_3").c_str(), 1),
                                             stack(("item_" + k + "_1").c_str(), 1)}),
                                20);
        RaidDriver world(*session);
        const auto drink = [&](int tier) {
            const std::string item = "item_" + k + "_" + std::to_string(tier);
            if (!session->use_item(item)) return false;
            world.run(0.5);  // the use time
            return true;
        };
        ASSERT_TRUE(drink(2)) << session->last_error();
        // Exactly the cooldown and no longer: regeneration lasts 3 s, and the next use takes 0.5 s
        // more, so the old status is 2.5 s old and still running when the new one arrives.
        world.run(2.0);  // the shared cooldown
        ASSERT_NE(status(*session, k), nullptr);
        EXPECT_NEAR(status(*session, k)->elapsed, 2.0, 1e-6);

        ASSERT_TRUE(drink(2)) << session->last_error();
        ASSERT_NE(status(*session, k), nullptr);
        EXPECT_EQ(status(*session, k)->tier, 2);
        // Without a refresh the elapsed time would read 2.5 here.
        EXPECT_NEAR(status(*session, k)->elapsed, 0.0, 1e-6) << "the same tier starts again";
        world.run(2.0);

        ASSERT_TRUE(drink(3)) << session->last_error();
        ASSERT_NE(status(*session, k), nullptr);
        EXPECT_EQ(status(*session, k)->tier, 3);
        world.run(2.0);

        // The cooldown has just run out, so the refusal comes from the tier 3 status still running
        // and not from the cooldown check. The lower potion stays in the bag.
        expect_refused(*session, [&] { return session->use_item("item_" + k + "_1"); }, "已有更高档同类药剂生效");
        EXPECT_EQ(InventoryStore::count_of(session->raid.inventory, "item_" + k + "_1"), 1);
        EXPECT_EQ(session->active_statuses().size(), 1u) << "one status per kind";
    }
}

TEST_F(RaidPotionsTest, EachKindActsOnItsOwnFigure) {
    auto session = carrying(Json::array({stack("item_speed_1", 1), stack("item_max_health_1", 1),
                                         stack("item_defense_1", 1)}),
                            100);
    RaidDriver world(*session);
    const auto slash = catalog->get<SkillDef>("skill_slash");  // 12, plus the sword's 5
    // 2.5 s cover the use and the cooldown, so the next call can drink at once. A failed ASSERT
    // leaves just this lambda, and the test goes on after it.
    const auto drink = [&](const char* item) {
        ASSERT_TRUE(session->use_item(item)) << session->last_error();
        world.run(2.5);
    };
    drink("item_speed_1");
    EXPECT_DOUBLE_EQ(session->raid.stats.move_speed, 240.0);
    drink("item_max_health_1");
    EXPECT_EQ(session->raid.max_hp, 144) << "120 x 1.2";
    EXPECT_EQ(session->raid.hp, 100) << "a higher maximum heals nothing";
    drink("item_defense_1");
    // At 7.5 s the defense status is 2 s old. The hit of 10 loses 3 + 5 and takes 2 from the 100
    // life.
    world.hit(10);  // 10 - (3 + 5)
    world.step();
    EXPECT_EQ(session->raid.hp, 98);
    // None of the three potions touches attack, so the skill still does 12 + 5 = 17.
    EXPECT_EQ(session->player_skill_damage(*slash, 5), 17);

    auto fury = carrying(Json::array({stack("item_attack_1", 1)}));
    ASSERT_TRUE(fury->use_item("item_attack_1"));
    // A second driver is made for the later run. The status lives in the session, not in the
    // driver, and carries on.
    RaidDriver(*fury).run(0.5);
    EXPECT_DOUBLE_EQ(fury->rift_damage_multiplier(), 1.25);
    EXPECT_EQ(fury->player_skill_damage(*slash, 5), 21) << "17 x 1.25 = 21.25";
    RaidDriver(*fury).run(5.0);
    EXPECT_DOUBLE_EQ(fury->rift_damage_multiplier(), 1.0);
}

TEST_F(RaidPotionsTest, AnExpiringMaximumCutsLifeBackAndNotifies) {
    auto session = carrying(Json::array({stack("item_max_health_2", 1), stack("item_potion", 2)}), 100);
    RaidDriver world(*session);
    ASSERT_TRUE(session->use_item("item_max_health_2"));
    // The status is 2 s old after this, and 120 x 1.4 gives the maximum of 168.
    world.run(2.5);
    EXPECT_EQ(session->raid.max_hp, 168);
    ASSERT_TRUE(session->use_item("item_potion"));
    world.run(1.0);
    // 100 + 30 goes past the normal maximum of 120, which leaves 10 life to cut when the status
    // ends.
    EXPECT_EQ(session->raid.hp, 130);
    int changes = 0;
    session->changed.connect([&] { ++changes; });
    // The status was 3 s old, so these 2 s bring it exactly to its 5 s. The counter is connected
    // just before, to leave out the signals of the drinking.
    world.run(2.0);
    EXPECT_EQ(session->raid.max_hp, 120);
    EXPECT_EQ(session->raid.hp, 120);
    EXPECT_GE(changes, 1);
}

TEST_F(RaidPotionsTest, UseRefusalsComeInOrder) {
    auto session = carrying(Json::array({stack("item_potion", 2), stack("item_regen_1", 1), stack("item_speed_1", 1)}),
                            120);
    // A herb is no potion and the attack potion is not carried. Both get the same refusal, and get
    // it at full life, so this check comes ahead of the one for full life.
    expect_refused(*session, [&] { return session->use_item("item_herb"); }, "该物品不可使用或数量不足");
    expect_refused(*session, [&] { return session->use_item("item_attack_1"); }, "该物品不可使用或数量不足");
    expect_refused(*session, [&] { return session->use_item("item_potion"); }, "生命已满");
    expect_refused(*session, [&] { return session->use_item("item_regen_1"); }, "生命已满");
    ASSERT_TRUE(session->use_item("item_speed_1")) << "a speed potion does not care about life";
    // Lowered so that full life cannot be the reason for the refusals that follow.
    session->raid.hp = 50;
    expect_refused(*session, [&] { return session->use_item("item_potion"); }, "物品使用中或冷却中");
    RaidDriver world(*session);
    world.run(0.5);
    expect_refused(*session, [&] { return session->use_item("item_potion"); }, "物品使用中或冷却中");
    world.run(2.0);
    EXPECT_TRUE(session->use_item("item_potion")) << "the shared cooldown is over";

    // The potion accepted above is still in use, yet the refusal is the one for a dead player:
    // that check comes before the one for use and cooldown.
    session->raid.hp = 0;
    expect_refused(*session, [&] { return session->use_item("item_potion"); }, "当前无法使用物品");
}

TEST_F(RaidPotionsTest, AUseWhoseTargetIsGoneAtItsEndTakesNothing) {
    auto session = carrying(Json::array({stack("item_potion", 1)}), 100);
    std::vector<std::string> used;
    session->potion_used.connect([&](const std::string& id) { used.push_back(id); });
    ASSERT_TRUE(session->use_item("item_potion"));
    RaidDriver world(*session);
    world.run(0.5);
    session->raid.hp = session->raid.max_hp;  // a rift supply filled life meanwhile
    // The use passes its end at 1.0 s. Life is checked again there, not just at the start, and
    // with nothing to heal the unit stays, no cooldown begins and `potion_used` is not sent.
    world.run(0.6);
    EXPECT_EQ(session->raid.item_in_use, "");
    EXPECT_EQ(InventoryStore::count_of(session->raid.inventory, "item_potion"), 1);
    EXPECT_EQ(session->raid.cooldown_remaining, 0.0);
    EXPECT_TRUE(used.empty());
}

TEST_F(RaidPotionsTest, DeathEndsTheUseEveryStatusAndTheCooldown) {
    auto session = carrying(Json::array({stack("item_speed_1", 1), stack("item_regen_1", 1)}), 100);
    RaidDriver world(*session);
    ASSERT_TRUE(session->use_item("item_speed_1"));
    world.run(1.0);
    // 1.0 s in, the speed use has been over for 0.5 s and 1.5 s of cooldown remain, which is what
    // the next run waits out.
    expect_refused(*session, [&] { return session->use_item("item_regen_1"); }, "物品使用中或冷却中");
    world.run(1.5);
    ASSERT_TRUE(session->use_item("item_regen_1")) << session->last_error();
    // Leaves the regeneration use with 0.4 s to go and the speed status with 2.9 s, so the death
    // has both to end.
    world.step(0.1);
    session->damage_player(1000);
    EXPECT_EQ(session->raid.hp, 0);
    EXPECT_EQ(session->raid.item_in_use, "");
    EXPECT_EQ(session->raid.use_remaining, 0.0);
    EXPECT_EQ(session->raid.cooldown_remaining, 0.0);
    EXPECT_TRUE(session->active_statuses().empty());
    EXPECT_DOUBLE_EQ(session->raid.stats.move_speed, 200.0) << "the speed status is gone from the stats";
}

TEST_F(RaidPotionsTest, TheQuickPotionIsForgottenWithItsLastUnit) {
    auto session = carrying(Json::array({stack("item_potion", 1)}), 50);
    // Nothing is chosen yet. The two choices after it fail because a quick potion has to be a
    // potion that is in the bag.
    expect_refused(*session, [&] { return session->use_quick_potion(); }, "请先选择快捷药水");
    expect_refused(*session, [&] { return session->set_quick_potion("item_herb"); }, "背包中已没有这款药水");
    expect_refused(*session, [&] { return session->set_quick_potion("item_speed_1"); }, "背包中已没有这款药水");
    ASSERT_TRUE(session->set_quick_potion("item_potion"));
    EXPECT_EQ(session->quick_potion_id(), "item_potion");
    ASSERT_TRUE(session->use_quick_potion());
    RaidDriver(*session).run(1.0);
    EXPECT_EQ(session->raid.hp, 80);
    EXPECT_EQ(session->quick_potion_id(), "") << "the last unit left the bag";
    // An empty id is accepted and means no choice, even with no potion left to choose.
    ASSERT_TRUE(session->set_quick_potion(""));
    session->raid.hp = 0;
    expect_refused(*session, [&] { return session->set_quick_potion("item_potion"); }, "当前无法选择药水");
}

TEST_F(RaidPotionsTest, ReadingTheQuickPotionChangesNothing) {
    auto session = carrying(Json::array({stack("item_potion", 1)}), 50);
    ASSERT_TRUE(session->set_quick_potion("item_potion"));
    // The raid world writes hp directly, with no `changed` yet.
    session->raid.hp = 0;
    // Read through a const reference, the id is worked out from the stored choice and the current
    // state. It comes back as soon as life is above 0 again.
    const GameSession& reader = *session;
    EXPECT_EQ(reader.quick_potion_id(), "") << "not usable at 0 hp";
    EXPECT_EQ(session->raid.quick_potion_id, "item_potion") << "a read forgets nothing";
    session->raid.hp = 40;
    EXPECT_EQ(reader.quick_potion_id(), "item_potion");
    session->raid.hp = 0;
    // Unlike the read, this call clears a choice that cannot be used, and then fails as if none
    // had been made.
    EXPECT_FALSE(session->use_quick_potion());
    EXPECT_EQ(session->last_error(), "请先选择快捷药水");
    EXPECT_EQ(session->raid.quick_potion_id, "") << "the use forgets it";
}

TEST_F(RaidPotionsTest, FamiliesAndDescriptionsFollowTheStatusKind) {
    // No raid is begun: family and description can be asked for in camp.
    auto session = started();
    struct Case {
        const char* item;
        const char* family;
        const char* first_lines;
    };
    const std::string common = "\n同档刷新，高档替换\n低档不可覆盖\n使用时间 0.50 秒";
    for (const Case& c : {Case{"item_potion", "heal", "立即恢复 30 点生命\n使用时间 1.00 秒"},
                          Case{"item_regen_2", "regen", "每 1 秒回复，3 秒共恢复 20 点生命"},
                          Case{"item_speed_1", "speed", "移动速度 +20%，持续 5 秒"},
                          Case{"item_max_health_3", "max_health", "生命上限 +60%，持续 5 秒\n不直接回血，到期仅截去超额"},
                          Case{"item_defense_2", "defense", "每次受击减伤 +10，持续 5 秒"},
                          Case{"item_attack_1", "attack", "攻击伤害 +25%，持续 5 秒"}}) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(session->potion_family(c.item), c.family);
        // `item_potion` leaves no status, so its text has no lines about tiers. It also has its
        // own use time, 1.00 s.
        const std::string expected =
            std::string(c.first_lines) + (std::string(c.family) == "heal" ? "" : common);
        EXPECT_EQ(session->potion_description(c.item), expected);
    }
    // An item that is no potion gives empty texts instead of an error.
    EXPECT_EQ(session->potion_family("item_herb"), "");
    EXPECT_EQ(session->potion_description("item_herb"), "");
    EXPECT_TRUE(session->active_statuses().empty());
}

}  // namespace
}  // namespace game

/*
 * Checks how a session selects a player, works out stats and skill damage, applies card values in
 * a raid, and sells upgrade nodes. Stats are built in layers: the player's base, suiting equipment
 * and unlocked upgrades are added up, and during a raid the card multipliers act on that sum.
 * FixedDeck takes the place of the session's deck so that a test can set a multiplier by effect
 * name, and some raid tests set the session's raid fields by hand instead of calling begin_raid().
 * GrowthRules is also called directly, to test its walk along prerequisites.
 */
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "features/session/game_session.h"
#include "features/session/growth_rules.h"
#include "features/session/rift_card_deck.h"
#include "session_fixture.h"

namespace game {
namespace {

using engine::Json;
using session_test::SessionTest;
using session_test::stack;
using session_test::TestSession;

// A deck whose card values are set by the test.
class FixedDeck : public RiftCardDeck {
public:
    // std::less<> lets find() take the string_view as it is, without building a string.
    std::map<std::string, double, std::less<>> values;
    // An effect the test has not set gives 0, which leaves a (1 + value) multiplier at 1.
    double value(std::string_view effect) const override {
        const auto it = values.find(effect);
        return it == values.end() ? 0.0 : it->second;
    }
};

class RosterTest : public SessionTest {
protected:
    // A deck the session owns, reachable by the test.
    FixedDeck& fixed_deck(TestSession& session) {
        auto deck = std::make_unique<FixedDeck>();
        // Taken before the move: the pointer changes hands but the deck stays at its address, so
        // the reference holds as long as the session keeps this deck.
        FixedDeck& ref = *deck;
        session.set_rift_cards(std::move(deck));
        return ref;
    }

    void own_archer(TestSession& session) {
        edit(session, [](Json& p) { p["owned_players"] = {"player_warrior", "player_archer"}; });
    }
};

TEST_F(RosterTest, SelectingAPlayerIsRefusedUnlessOwnedAndInTheCamp) {
    auto session = started();
    expect_refused(*session, [&] { return session->select_player("player_archer"); }, "当前无法选择这只史莱姆");
    expect_refused(*session, [&] { return session->select_player("player_ghost"); }, "当前无法选择这只史莱姆");
    own_archer(*session);
    // The archer is owned by now, which leaves the raid as the one reason to refuse.
    edit(*session, mark_in_raid);
    expect_refused(*session, [&] { return session->select_player("player_archer"); }, "当前无法选择这只史莱姆");
}

TEST_F(RosterTest, SelectingTheSelectedPlayerSucceedsWithoutWriting) {
    auto session = started();
    const std::string bytes = *files->contents(path);
    int changes = 0;
    session->changed.connect([&] { ++changes; });
    EXPECT_TRUE(session->select_player("player_warrior"));
    EXPECT_EQ(session->last_error(), "");
    EXPECT_EQ(*files->contents(path), bytes);
    EXPECT_EQ(session->profile()["revision"], 1);
    EXPECT_EQ(changes, 0);
}

TEST_F(RosterTest, SelectingAnArcherTakesOffTheWarriorsWeaponOnly) {
    auto session = started();
    own_archer(*session);
    // The single sword is worn, and a worn copy cannot be sold. Once the archer empties the weapon
    // slot, the same sword counts as 1.
    ASSERT_EQ(session->sellable_count("item_sword"), 0);
    ASSERT_TRUE(session->select_player("player_archer")) << session->last_error();
    const Json& p = session->profile();
    EXPECT_EQ(p["selected_player_id"], "player_archer");
    EXPECT_EQ(p["equipment"], Json({{"weapon", ""}, {"armor", "item_mail"}}));
    EXPECT_EQ(session->item_count(p["stash"], "item_sword"), 1) << "the sword stays in the stash";
    EXPECT_EQ(session->sellable_count("item_sword"), 1);
    EXPECT_EQ(session->selected_player()->id(), "player_archer");
    EXPECT_EQ(stored(), p);

    // Back to the warrior: nothing is put on again by itself.
    ASSERT_TRUE(session->select_player("player_warrior"));
    EXPECT_EQ(session->profile()["equipment"]["weapon"], "");
}

TEST_F(RosterTest, EquipmentSuitsTheSelectedPlayersProfession) {
    auto session = started();
    for (const auto& [item, expected] : std::vector<std::pair<const char*, bool>>{
             {"item_sword", true},
             {"item_bow", false},
             {"item_mail", true},
             {"item_herb", false},
             {"item_ghost", false}}) {
        EXPECT_EQ(session->can_equip_item(item), expected) << item;
    }
    own_archer(*session);
    ASSERT_TRUE(session->select_player("player_archer"));
    EXPECT_TRUE(session->can_equip_item("item_bow"));
    EXPECT_FALSE(session->can_equip_item("item_sword"));
}

TEST_F(RosterTest, StatsAddSuitingEquipmentAndUnlockedUpgrades) {
    auto session = started();
    // Warrior 100 hp and 200 speed; the sword adds 5 damage, the mail 20 hp and 3 reduction.
    EXPECT_EQ(*session->player_stats(), (PlayerStats{120, 200.0, 5, 3}));

    edit(*session, [](Json& p) {
        p["upgrades"] = {{"upgrade_main_1", true},    // max_hp +10
                         {"upgrade_agility_2", true},  // move_speed +1
                         {"upgrade_courage_1", true},  // damage_bonus +1
                         {"upgrade_main_2", false},    // locked: adds nothing
                         {"upgrade_pack_1", true}};    // bag slots: not a stat
    });
    // 120 + 10 hp, 200 + 1 speed and 5 + 1 damage; the reduction stays at the mail's 3.
    EXPECT_EQ(*session->player_stats(), (PlayerStats{130, 201.0, 6, 3}));
    EXPECT_EQ(*session->player_stats("player_warrior"), *session->player_stats());

    // Previewing the archer with the warrior's sword: no weapon damage, the armour still counts.
    EXPECT_EQ(*session->player_stats("player_archer"), (PlayerStats{110, 241.0, 1, 3}));
    EXPECT_FALSE(session->player_stats("player_ghost"));
    EXPECT_EQ(session->player_stats()->to_json(),
              Json({{"max_hp", 130}, {"move_speed", 201.0}, {"damage_bonus", 6}, {"damage_reduction", 3}}));
}

TEST_F(RosterTest, DuringARaidStatsUseTheRaidsEquipmentAndTheCards) {
    auto session = started();
    edit(*session, [](Json& p) { p["upgrades"] = {{"upgrade_guard_3", true}}; });  // max_hp +1
    FixedDeck& deck = fixed_deck(*session);
    deck.values = {{"health", 0.5}, {"speed", 0.25}};
    EXPECT_EQ(*session->player_stats(), (PlayerStats{121, 200.0, 5, 3})) << "cards count only in a raid";

    session->raid.active = true;
    // The raid carries its own equipment: the profile still wears the sword, yet its 5 damage is
    // gone. Speed is 200 x 1.25 = 250.
    session->raid.equipment = {"", "item_mail"};
    // round(121 x 1.5) = 181.5 -> 182, halves away from zero; the raid wears no weapon.
    EXPECT_EQ(*session->player_stats(), (PlayerStats{182, 250.0, 0, 3}));
}

TEST_F(RosterTest, ATakenCardReachesTheRaidStatsAndNeverRaisesHp) {
    auto session = started();
    // Without mail and upgrades the base is the warrior's plain 100 hp, from which the card
    // results below are worked out.
    edit(*session, [](Json& p) {
        p["pending_loot"] = Json::array();
        p["equipment"] = {{"weapon", ""}, {"armor", ""}};
    });
    ASSERT_TRUE(session->begin_raid("map_forest")) << session->last_error();
    EXPECT_TRUE(session->raid_available());
    FixedDeck& deck = fixed_deck(*session);
    session->raid.hp = 80;
    deck.values = {{"health", 0.5}};
    session->apply_rift_cards();
    EXPECT_EQ(session->raid.max_hp, 150);
    EXPECT_EQ(session->raid.stats.max_hp, 150);
    EXPECT_EQ(session->raid.hp, 80) << "a larger maximum heals nothing";
    // Cards act on the base and not on the last result: 100 x 0.5 = 50, where 150 x 0.5 would give
    // 75. Speed is 200 x 1.5 = 300.
    deck.values = {{"health", -0.5}, {"speed", 0.5}};
    session->apply_rift_cards();
    EXPECT_EQ(session->raid.max_hp, 50);
    EXPECT_EQ(session->raid.hp, 50) << "cut to the smaller maximum";
    EXPECT_DOUBLE_EQ(session->raid.stats.move_speed, 300.0);
    // The raid still runs here; settling alone makes it unavailable.
    session->raid.settling = true;
    EXPECT_FALSE(session->raid_available()) << "settling";
}

TEST_F(RosterTest, SkillDamageIsExactInTheCampAndScaledInARaid) {
    auto session = started();
    const auto slash = catalog->get<SkillDef>("skill_slash");  // effect amount 12
    EXPECT_EQ(session->player_skill_damage(*slash, 5), 17);
    EXPECT_EQ(session->player_skill_damage(*slash, 0), 12);

    FixedDeck& deck = fixed_deck(*session);
    deck.values = {{"power", 0.25}};
    EXPECT_EQ(session->player_skill_damage(*slash, 6), 18) << "no raid, no card";
    session->raid.active = true;
    EXPECT_EQ(session->player_skill_damage(*slash, 6), 23);  // 18 x 1.25 = 22.5
    EXPECT_EQ(session->player_skill_damage(*slash, 4), 20);
}

TEST_F(RosterTest, RaidModifiersAreNeutralOutsideARaidAndFollowTheCardsInIt) {
    auto pack = session_test::session_pack();
    // The rule is in the catalog from the start but does not count until the deck's setup() binds
    // it, so the first automatic damage below still uses the base of 20.
    pack.add_row("rift_rule", "rift_default", {{"map_id", "map_rift"}, {"base_damage", 30}});
    load_pack(pack);
    auto session = started();
    FixedDeck& deck = fixed_deck(*session);
    deck.values = {{"power", 0.25}, {"area", 0.5}, {"haste", 0.2}, {"cooldown", 0.1}, {"healing", 0.5}};

    EXPECT_EQ(session->rift_damage_multiplier(), 1.0);
    EXPECT_EQ(session->rift_radius_multiplier(), 1.0);
    // With true the cooldown shrinks by haste, without it by cooldown: inside the raid, 2.0 x 0.8
    // = 1.6 and 2.0 x 0.9 = 1.8.
    EXPECT_EQ(session->rift_cooldown(2.0, true), 2.0);
    EXPECT_EQ(session->rift_cooldown(2.0), 2.0);
    EXPECT_EQ(session->rift_heal(5), 5);

    session->raid.active = true;
    session->raid.stats = PlayerStats{100, 200.0, 4, 0};
    EXPECT_DOUBLE_EQ(session->rift_damage_multiplier(), 1.25);
    EXPECT_DOUBLE_EQ(session->rift_radius_multiplier(), 1.5);
    EXPECT_DOUBLE_EQ(session->rift_cooldown(2.0, true), 1.6);
    EXPECT_DOUBLE_EQ(session->rift_cooldown(2.0), 1.8);
    EXPECT_EQ(session->rift_heal(5), 8);              // 7.5 rounds away from zero
    // The argument counts in ten-thousandths: 5000 is the factor 0.5.
    EXPECT_EQ(session->rift_auto_damage(5000), 15);   // no rule bound: (20 + 4) x 0.5 x 1.25
    deck.setup(*catalog, "seed");                     // binds the rule, base 30
    EXPECT_EQ(session->rift_auto_damage(5000), 21);   // (30 + 4) x 0.5 x 1.25 = 21.25
    // A factor of 0 would give no damage, but the lowest result is 1.
    EXPECT_EQ(session->rift_auto_damage(0), 1);
}

TEST_F(RosterTest, WithoutCardsAForestRaidKeepsRadiiCooldownsAndAutoDamageBase) {
    auto session = started();
    session->raid.active = true;
    session->raid.map_id = "map_forest";
    EXPECT_EQ(session->rift_radius_multiplier(), 1.0);
    EXPECT_EQ(session->rift_cooldown(0.75, true), 0.75);
    EXPECT_EQ(session->rift_cooldown(0.75), 0.75);
    EXPECT_EQ(session->rift_heal(7), 7);
    EXPECT_EQ(session->rift_auto_damage(10000), 20);
    EXPECT_EQ(session->rift_auto_damage(0), 1);
}

TEST_F(RosterTest, GrowthBonusSumsOnlyUnlockedNodesOfTheStat) {
    auto session = started();
    EXPECT_EQ(session->growth_bonus("sale_percent"), 0);
    edit(*session, [](Json& p) {
        p["upgrades"] = {{"upgrade_main_1", true}, {"upgrade_main_2", true}, {"upgrade_main_3", false},
                         {"upgrade_trade_1", true}, {"upgrade_pack_1", true}};
    });
    EXPECT_EQ(session->growth_bonus("sale_percent"), 15);
    // 10 from main_1 and 15 from main_2; main_3 is present but marked false, so its amount is left
    // out.
    EXPECT_EQ(session->growth_bonus("max_hp"), 25);
    EXPECT_EQ(session->growth_bonus("raid_slots"), 2);
    // 3 slots without upgrades and 2 from upgrade_pack_1.
    EXPECT_EQ(session->raid_capacity(), 5);
    EXPECT_EQ(session->growth_bonus("heal_bonus"), 0);
}

TEST_F(RosterTest, UpgradesAreRefusedInOrderWithTheirMessages) {
    auto session = started();  // growth 2
    const auto refuse = [&](const char* id, const char* message) {
        SCOPED_TRACE(id);
        expect_refused(*session, [&] { return session->upgrade(id); }, message);
    };
    refuse("upgrade_ghost", "当前不能升级");
    // The session holds 2 points and this node costs 2, so the missing prerequisite is the reason
    // and not the price.
    refuse("upgrade_main_2", "尚未满足前置条件");
    edit(*session, [](Json& p) { p["upgrades"] = {{"upgrade_main_1", false}}; });
    refuse("upgrade_main_2", "尚未满足前置条件");  // marked false is still locked
    // Now main_1 is open and 1 point is left, so main_2 passes the prerequisite check and fails on
    // its price of 2.
    edit(*session, [](Json& p) {
        p["upgrades"] = {{"upgrade_main_1", true}};
        p["growth"] = 1;
    });
    refuse("upgrade_main_1", "已解锁该节点");
    refuse("upgrade_main_2", "成长点不足");  // costs 2
    // trade_1 has its prerequisite and costs the 1 point at hand, so the raid alone refuses it.
    edit(*session, mark_in_raid);
    refuse("upgrade_trade_1", "当前不能升级");
}

TEST_F(RosterTest, BuyingANodeSpendsItsCostAndOpensTheNext) {
    auto session = started();
    // A node stored as false must be bought like a missing one, and its entry turned to true.
    edit(*session, [](Json& p) { p["upgrades"] = {{"upgrade_main_1", false}}; });
    ASSERT_TRUE(session->upgrade("upgrade_main_1")) << session->last_error();
    EXPECT_EQ(session->profile()["growth"], 1);
    EXPECT_EQ(session->profile()["upgrades"]["upgrade_main_1"], true);
    ASSERT_TRUE(session->upgrade("upgrade_trade_1")) << session->last_error();
    EXPECT_EQ(session->profile()["growth"], 0);
    EXPECT_EQ(session->growth_bonus("sale_percent"), 15);
    EXPECT_EQ(stored(), session->profile());
}

TEST_F(RosterTest, PrerequisiteLoopsNeitherHangNorOpenANode) {
    auto pack = session_test::session_pack();
    pack.add_row("upgrade", "upgrade_loop_a", {{"branch", "main"}, {"stat", "max_hp"}, {"amount", 3}});
    pack.add_row("upgrade", "upgrade_loop_b",
                 {{"branch", "main"}, {"prerequisite_id", "upgrade_loop_a"}, {"stat", "max_hp"}, {"amount", 4}});
    for (Json& row : pack.rows("upgrade")) {
        // Closes the circle: a needs b and b needs a, so neither can be the first to open.
        if (row["id"] == "upgrade_loop_a") row["prerequisite_id"] = "upgrade_loop_b";
    }
    // A node that needs itself is the shortest loop. Its 6 would show in the bonus if the walk
    // counted the node it started from.
    Json& self = pack.add_row("upgrade", "upgrade_self", {{"branch", "main"}, {"stat", "max_hp"}, {"amount", 6}});
    self["prerequisite_id"] = "upgrade_self";
    load_pack(pack);
    auto session = started();
    const Json none = Json::object();

    EXPECT_FALSE(GrowthRules::is_open(*catalog, none, "upgrade_loop_a"));
    EXPECT_FALSE(GrowthRules::is_open(*catalog, none, "upgrade_self"));
    // Each node of a loop counts once.
    EXPECT_EQ(GrowthRules::locked_path_bonus(*catalog, none, "upgrade_loop_a"), 4);
    EXPECT_EQ(GrowthRules::locked_path_bonus(*catalog, none, "upgrade_self"), 0);
    expect_refused(*session, [&] { return session->upgrade("upgrade_self"); }, "尚未满足前置条件");
    expect_refused(*session, [&] { return session->upgrade("upgrade_loop_b"); }, "尚未满足前置条件");
}

TEST_F(RosterTest, LockedPathBonusAddsTheLockedPrerequisitesOfTheSameStat) {
    // The node's own amount is not in the sum. The third row has main_2 unlocked and main_1 not:
    // the walk stops at main_2 at once, so the 10 behind it is not added.
    const struct {
        Json upgrades;
        const char* node;
        std::int64_t expected;
    } cases[] = {
        {Json::object(), "upgrade_main_3", 25},                         // main_2 (15) + main_1 (10)
        {{{"upgrade_main_1", true}}, "upgrade_main_3", 15},             // the walk stops at an unlocked node
        {{{"upgrade_main_2", true}}, "upgrade_main_3", 0},
        {Json::object(), "upgrade_trade_1", 0},                          // main_1 raises another stat
        {Json::object(), "upgrade_main_1", 0},                           // the trunk's first node
        {Json::object(), "upgrade_ghost", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GrowthRules::locked_path_bonus(*catalog, c.upgrades, c.node), c.expected)
            << c.node << " " << c.upgrades.dump();
    }
}

}  // namespace
}  // namespace game

/*
 * Checks which findings PackLint reports when an otherwise valid configuration pack is changed in
 * one respect. The table-driven tests hand their cases to expect_findings, which applies a change
 * to a new ValidationFixture, runs the lint over its tables and compares the formatted findings
 * with the expected list. The whole list is compared, so severity, wording, order and the absence
 * of further findings all count. A change must therefore leave the rest of the pack valid, or it
 * brings in findings the case does not list.
 */
#include "core/config/pack_lint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config/generated/config_types.h"
#include "support/validation_fixture.h"

namespace game {
namespace {

using engine::Json;
using fixture::ValidationFixture;
using F = ValidationFixture;

// Nothing is sorted or filtered here, so the order in which PackLint::run returns its findings is
// part of what the tests fix.
std::vector<std::string> lint(const F& fixture) {
    std::vector<std::string> out;
    for (const PackLint::Finding& finding : PackLint::run(fixture.tables()))
        out.push_back(PackLint::format(finding));
    return out;
}

// Lets a case read as set(table, row, column, value). The call only builds the change; the fixture
// is touched later, when expect_findings invokes the result. Being called without an object,
// F::set has to stay a static member.
constexpr auto set = &F::set;

struct LintCase {
    const char* what;
    std::function<void(F&)> change;
    // The exact expected output in order; an empty list means that the change must be accepted.
    std::vector<std::string> findings;
};

void expect_findings(const std::vector<LintCase>& cases) {
    for (const LintCase& test : cases) {
        // Each case starts from an unchanged pack, so cases can be reordered or removed freely.
        // EXPECT_EQ lets the remaining cases run after a mismatch, and the case's text says which
        // one failed.
        F fixture;
        test.change(fixture);
        EXPECT_EQ(lint(fixture), test.findings) << test.what;
    }
}

// The baseline for the other cases: if the fixture itself had a finding, it would turn up in their
// lists too.
TEST(PackLintTest, TheValidPackIsClean) {
    F fixture;
    EXPECT_EQ(lint(fixture), std::vector<std::string>{});
}

TEST(PackLintTest, AnEmptyPackIsAnError) {
    RawTables empty;
    // Every table is present here but holds no rows. The last check of this test passes a map
    // without any tables and expects the same number of findings.
    for (const std::string& name : ConfigTypes::table_names()) empty.emplace(name, Json::array());
    const std::vector<PackLint::Finding> findings = PackLint::run(empty);
    EXPECT_TRUE(PackLint::has_errors(findings));
    std::vector<std::string> texts;
    for (const auto& finding : findings) texts.push_back(PackLint::format(finding));
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "error: map: missing fixed row map_forest",
                         "error: map: missing fixed row map_tower",
                         "error: map: missing fixed row map_rift",
                         "error: player: missing fixed row player_riftwind",
                         "error: player: missing fixed row player_leiming",
                         "error: player: missing fixed row player_liaoxing",
                         "error: skill: missing fixed row skill_meteor",
                         "error: rarity: missing fixed row rarity_common",
                         "error: summon_pool: missing fixed row pool_leiming",
                         "warning: tower_rule: missing fixed row tower_default",
                         "error: economy_rule: requires a row (the first is in force)",
                     }));
    EXPECT_TRUE(PackLint::run(RawTables{}).size() == findings.size()) << "absent tables read as empty";
}

TEST(PackLintTest, FixedRows) {
    expect_findings({
        {"no summon pool_leiming",
         set("summon_pool", "pool_leiming", "id", "pool_other"),
         {"error: summon_pool: missing fixed row pool_leiming"}},
        {"no tower_default: only a warning, the portal art has defaults",
         [](F& f) {
             // Renaming the rule alone would leave its enemies and layouts under the old id, and a
             // rule with too few of either is an error of its own. Moving them along leaves the
             // missing fixed row as the single finding.
             f.row("tower_rule", "tower_default")["id"] = "tower_main";
             for (const char* table : {"tower_enemy", "tower_layout"}) {
                 for (Json& row : f.rows(table)) {
                     if (row["rule_id"] == "tower_default") row["rule_id"] = "tower_main";
                 }
             }
         },
         {"warning: tower_rule: missing fixed row tower_default"}},
        {"the tower map of another mode",
         set("map", "map_tower", "generation_mode", "static"),
         {"error: map/map_tower: expected generation mode tower_v1"}},
        {"skill_meteor without its ground aiming",
         [](F& f) { f.remove("ground_targeting", "skill_meteor"); },
         {"error: ground_targeting: missing fixed row skill_meteor"}},
        {"no economy rule",
         [](F& f) { f.remove("economy_rule", "economy_default"); },
         {"error: economy_rule: requires a row (the first is in force)"}},
    });
}

TEST(PackLintTest, StatCardsAndTowerRules) {
    // The cases sit on the edges of the limits. One species fails because two is the minimum, and
    // having exactly max_species candidates fails because there must be more. Moving rift_wall to
    // the other rule leaves tower_rift a single layout, so the finding names tower_rift although
    // tower_default was the one that gained a row.
    expect_findings({
        {"a stat card named otherwise",
         set("rift_card", "rift_power", "id", "rift_might"),
         {"error: rift_card/rift_might: a stat card is read by the id rift_power"}},
        {"an auto card may be named freely", set("rift_card", "rift_bolt", "id", "rift_spark"), {}},
        {"one species per floor",
         set("tower_rule", "tower_default", "min_species", 1),
         {"error: tower_rule/tower_default: the floor generator needs min_species of at least 2"}},
        {"candidates exactly max_species",
         [](F& f) { f.remove("tower_enemy", "tower_spore"); },
         {"error: tower_rule/tower_default: the floor generator needs more distinct candidates than "
          "max_species"}},
        {"one layout",
         [](F& f) { f.row("tower_layout", "rift_wall")["rule_id"] = "tower_default"; },
         {"error: tower_rule/tower_rift: the floor generator needs at least two layouts"}},
    });
}

TEST(PackLintTest, UpgradeCycles) {
    const auto chain = [](std::vector<std::pair<const char*, const char*>> links) {
        // The links are captured by copy because the change runs after chain has returned, when
        // its parameter no longer exists.
        return [links](F& f) {
            for (const auto& [id, prerequisite] : links) {
                f.add("upgrade", id,
                      {{"branch", "main"},
                       {"prerequisite_id", prerequisite},
                       {"cost", 1},
                       {"stat", "max_hp"},
                       {"amount", 1}});
            }
        };
    };
    // A cycle is written from its entry node back to the same node. For tail -> a -> b -> c -> a
    // the report starts at upgrade_a, and upgrade_tail is left out because it only leads into the
    // ring.
    expect_findings({
        {"a node that is its own prerequisite",
         chain({{"upgrade_self", "upgrade_self"}}),
         {"error: upgrade: prerequisite cycle upgrade_self -> upgrade_self"}},
        {"two nodes in a ring",
         chain({{"upgrade_a", "upgrade_b"}, {"upgrade_b", "upgrade_a"}}),
         {"error: upgrade: prerequisite cycle upgrade_a -> upgrade_b -> upgrade_a"}},
        {"a branch leading into a ring is reported once",
         chain({{"upgrade_tail", "upgrade_a"},
                {"upgrade_a", "upgrade_b"},
                {"upgrade_b", "upgrade_c"},
                {"upgrade_c", "upgrade_a"}}),
         {"error: upgrade: prerequisite cycle upgrade_a -> upgrade_b -> upgrade_c -> upgrade_a"}},
        {"a long chain without a cycle",
         chain({{"upgrade_c", "upgrade_b"}, {"upgrade_b", "upgrade_a"}, {"upgrade_a", "upgrade_pack_1"}}),
         {}},
    });

    // A ring of many nodes is walked once.
    F fixture;
    const int count = 2000;
    for (int i = 0; i < count; ++i) {
        // The remainder closes the ring: node 1999 names node 0 as its prerequisite.
        fixture.add("upgrade", "upgrade_ring_" + std::to_string(i),
                    {{"branch", "main"},
                     {"prerequisite_id", "upgrade_ring_" + std::to_string((i + 1) % count)},
                     {"cost", 1},
                     {"stat", "max_hp"},
                     {"amount", 1}});
    }
    const std::vector<std::string> findings = lint(fixture);
    ASSERT_EQ(findings.size(), 1u);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test. It spares the test from spelling out the whole ring.
    EXPECT_EQ(findings[0].rfind("error: upgrade: prerequisite cycle upgrade_ring_0 -> upgrade_ring_1 -> ", 0),
              0u);
}

TEST(PackLintTest, LootCounts) {
    // Worked totals for chest_supply: 47 rolls of two stacks plus one from the equipment pool make
    // 95, which passes, and 48 rolls make 97, which exceeds 96. In the last case 9.0e18 rolls
    // still fit in 64 signed bits, but two stacks a roll do not, so the text gives a lower bound
    // instead of a number.
    expect_findings({
        {"a reversed count",
         set("loot_pool_entry", "entry_supply_herb", "min_count", 4),
         {"error: loot_pool_entry/entry_supply_herb: min_count above max_count"}},
        // pool_supply gives up to two stacks a roll, the equipment pool one.
        {"a chest search of 95 stacks", set("loot_container", "chest_supply", "rolls", 47), {}},
        {"a chest search of 97 stacks",
         set("loot_container", "chest_supply", "rolls", 48),
         {"warning: loot_container/chest_supply: one search can scatter up to 97 drops, more than the 96 "
          "pooled drop views"}},
        {"stacks follow the item's stack size",
         [](F& f) {
             // At 20 herbs a stack, 2000 herbs are 100 stacks, and with the pool's other stack one
             // roll gives 101. Two rolls plus one equipment stack make the 203 of chest_supply.
             // The minimum of 1 does not lower the result, since the largest possible count is
             // judged.
             f.row("loot_pool_entry", "entry_supply_herb")["max_count"] = 2000;
             f.row("loot_pool_entry", "entry_supply_herb")["min_count"] = 1;
         },
         {"warning: loot_container/chest_supply: one search can scatter up to 203 drops, more than the 96 "
          "pooled drop views",
          "warning: loot_container/chest_plain: one search can scatter up to 101 drops, more than the 96 "
          "pooled drop views",
          "warning: monster/monster_moss: one kill can scatter up to 102 drops, more than the 96 pooled drop "
          "views",
          "warning: monster/monster_slug: one kill can scatter up to 102 drops, more than the 96 pooled drop "
          "views",
          "warning: monster/monster_spore: one kill can scatter up to 102 drops, more than the 96 pooled "
          "drop views"}},
        {"an entry that is never given adds nothing",
         [](F& f) {
             f.row("loot_pool_entry", "entry_supply_herb")["max_count"] = 2000;
             f.row("loot_pool_entry", "entry_supply_herb")["chance_bp"] = 0;
         },
         {}},
        {"a drop rule that never fires adds nothing",
         [](F& f) {
             // At two stacks a roll this would be 2000 drops if the zero chance did not take the
             // rule out of the sum.
             f.row("monster_drop", "drop_moss_supply")["rolls"] = 1000;
             f.row("monster_drop", "drop_moss_supply")["chance_bp"] = 0;
         },
         {}},
        {"a kill of 97 stacks",
         set("monster_drop", "drop_slug_supply", "rolls", 48),
         {"warning: monster/monster_slug: one kill can scatter up to 97 drops, more than the 96 pooled drop "
          "views"}},
        {"counts beyond 64 bits",
         set("monster_drop", "drop_slug_supply", "rolls", 9.0e18),
         {"warning: monster/monster_slug: one kill can scatter up to more than 2^63 drops, more than the 96 "
          "pooled drop views"}},
    });
}

// A part-filled stack takes a whole slot: 1200 herbs are exactly 60 stacks, while 1201 need 61.
// The first case fits because 600 of the starting item also make 60 stacks, at 10 to a stack.
TEST(PackLintTest, StartingItemsAndSummonPrizesFitTheStash) {
    // The stash has 60 slots; herbs stack by 20, bows not at all.
    expect_findings({
        {"a starting item of exactly the stash", set("starting_item", "start_heal", "count", 60 * 10), {}},
        {"a starting item of one stack more",
         [](F& f) {
             f.row("starting_item", "start_heal")["item_id"] = "item_bow";
             f.row("starting_item", "start_heal")["count"] = 61;
         },
         {"error: starting_item/start_heal: 61 of item_bow fill 61 stacks, more than the 60 slots of the stash"}},
        {"the largest count an unstackable item can have",
         [](F& f) {
             // With one bow to a stack the stack count equals the item count, so the largest
             // 32-bit signed value must come through the calculation and the message unchanged.
             f.row("starting_item", "start_heal")["item_id"] = "item_bow";
             f.row("starting_item", "start_heal")["count"] = 2147483647;
         },
         {"error: starting_item/start_heal: 2147483647 of item_bow fill 2147483647 stacks, more than the 60 "
          "slots of the stash"}},
        {"a summon prize of the stash's herbs", set("summon_reward", "reward_herb", "count", 1200), {}},
        {"a summon prize beyond it",
         set("summon_reward", "reward_herb", "count", 1201),
         {"error: summon_reward/reward_herb: 1201 of item_herb fill 61 stacks, more than the 60 slots of the "
          "stash"}},
        {"coins are no stacks", set("summon_reward", "reward_coins", "count", 2147483647), {}},
    });
}

}  // namespace
}  // namespace game

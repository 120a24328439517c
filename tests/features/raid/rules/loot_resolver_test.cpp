/*
 * Checks loot rolls on a catalog built for the purpose, looking both at the rows returned and at
 * how many draws were taken from the stream. The draw count matters because one stream feeds
 * successive rolls: an extra or missing draw would change all the loot that follows. Tests
 * therefore copy a stream before a roll, predict the draws from the copy, and compare the next
 * value of both streams afterwards. The fixture loads the pack before each test, and the pool,
 * container and monster calls then read that catalog.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/seeded_stream.h"
#include "features/raid/rules/loot_resolver.h"
#include "features/session/session_fixture.h"

namespace game::raid_test {
namespace {

using engine::SeededStream;

// The session pack with loot tables built to show each rule of a roll.
fixture::PackFixture loot_pack() {
    fixture::PackFixture pack = session_test::session_pack();
    const auto pool = [&](const char* id, const char* mode) { pack.add_row("loot_pool", id, {{"mode", mode}}); };
    // A null item makes a "none" entry with a null item_id. Weight and chance are Json so that
    // either can be null: weighted pools here fill in the weight, independent pools the chance in
    // basis points, where 10000 is certain.
    const auto entry = [&](const char* id, const char* pool_id, const char* item, engine::Json weight,
                           engine::Json chance, std::int64_t lo, std::int64_t hi) {
        pack.add_row("loot_pool_entry", id,
                     {{"loot_pool_id", pool_id}, {"result_kind", item ? "item" : "none"},
                      {"item_id", item ? engine::Json(item) : engine::Json()}, {"weight", weight}, {"chance_bp", chance},
                      {"min_count", lo}, {"max_count", hi}});
    };
    const engine::Json none;
    // This pool and the next hold the same weights, 3 for none and 1 for the herb, in opposite
    // order. The herb therefore owns ticket 4 here and ticket 1 there, which shows that the walk
    // follows table order.
    pool("pool_none_first", "weighted_one");
    entry("nf_none", "pool_none_first", nullptr, 3, none, 0, 0);
    entry("nf_herb", "pool_none_first", "item_herb", 1, none, 1, 1);
    pool("pool_item_first", "weighted_one");
    entry("if_herb", "pool_item_first", "item_herb", 1, none, 1, 1);
    entry("if_none", "pool_item_first", nullptr, 3, none, 0, 0);
    pool("pool_sure", "independent");
    entry("sure_herb", "pool_sure", "item_herb", none, 10000, 1, 2);
    pool("pool_maybe_none", "independent");
    entry("zero_herb", "pool_maybe_none", "item_herb", none, 10000, 0, 1);
    // Three rolls of this entry add up to 6442450941, too much for a 32-bit count, so the sum has
    // to saturate.
    pool("pool_capped", "independent");
    entry("cap_ore", "pool_capped", "item_ore", none, 10000, 2147483647, 2147483647);
    // The ore entry beside the inverted herb shows that a bad count range drops only its own entry
    // and not the rest of the pool.
    pool("pool_inverted", "independent");
    entry("inv_herb", "pool_inverted", "item_herb", none, 10000, 5, 2);
    entry("inv_ore", "pool_inverted", "item_ore", none, 10000, 1, 1);
    pool("pool_heavy", "weighted_one");
    entry("heavy_herb", "pool_heavy", "item_herb", 2147483647, none, 1, 1);
    entry("heavy_ore", "pool_heavy", "item_ore", 2147483647, none, 1, 1);
    entry("heavy_potion", "pool_heavy", "item_potion", 2147483647, none, 1, 1);
    // With no weight on its single entry the pool totals 0, so there is no ticket range to draw
    // from.
    pool("pool_weightless", "weighted_one");
    entry("weightless_herb", "pool_weightless", "item_herb", none, none, 1, 1);
    pool("pool_half", "independent");
    entry("half_herb", "pool_half", "item_herb", none, 5000, 1, 1);
    pool("pool_mixed", "independent");
    entry("mixed_herb", "pool_mixed", "item_herb", none, 6000, 1, 4);
    entry("mixed_ore", "pool_mixed", "item_ore", none, 3000, 1, 2);
    entry("mixed_potion", "pool_mixed", "item_potion", none, 8000, 1, 3);
    pool("pool_gear", "weighted_one");
    entry("gear_sword", "pool_gear", "item_sword", 2, none, 1, 1);
    entry("gear_mail", "pool_gear", "item_mail", 1, none, 1, 1);

    const auto container = [&](const char* id, const char* pool_id, std::int64_t rolls, engine::Json equipment,
                               std::int64_t chance) {
        pack.add_row("loot_container", id,
                     {{"loot_pool_id", pool_id}, {"rolls", rolls}, {"equipment_pool_id", equipment},
                      {"equipment_chance_bp", chance}});
    };
    // The gear pool is named even though the chance is 0, so the chance alone keeps equipment out.
    container("crate_plain", "pool_sure", 2, "pool_gear", 0);
    container("crate_geared", "pool_sure", 1, "pool_gear", 10000);
    container("crate_mixed", "pool_mixed", 3, "pool_gear", 4000);

    pack.add_row("monster", "monster_boar");
    pack.add_row("monster", "monster_stag");
    pack.add_row("monster", "monster_twin");
    const auto rule = [&](const char* id, const char* monster, const char* pool_id, std::int64_t chance,
                          std::int64_t rolls) {
        pack.add_row("monster_drop", id,
                     {{"monster_id", monster}, {"trigger", "on_death"}, {"loot_pool_id", pool_id}, {"chance_bp", chance},
                      {"rolls", rolls}});
    };
    // The two rules share a chance of 5000 but lead to pools of different modes, which decides
    // whether the loot multiplier acts on the rule or on the entry.
    rule("moss_weighted", "monster_moss", "pool_item_first", 5000, 1);
    rule("boar_independent", "monster_boar", "pool_half", 5000, 1);
    rule("stag_mixed", "monster_stag", "pool_mixed", 10000, 2);
    rule("stag_gear", "monster_stag", "pool_gear", 2500, 1);
    rule("stag_half", "monster_stag", "pool_half", 5000, 1);
    rule("twin_first", "monster_twin", "pool_sure", 10000, 1);
    rule("twin_second", "monster_twin", "pool_sure", 10000, 2);
    return pack;
}

class LootResolverTest : public session_test::SessionTest {
protected:
    void SetUp() override { load_pack(loot_pack()); }

    // The stream is taken by reference, so the draws of a roll advance the caller's stream and can
    // be counted there.
    std::vector<LootRow> roll(const char* pool, std::int64_t rolls, SeededStream& rng, double multiplier = 1.0) {
        return LootResolver::roll_pool(*catalog, pool, rolls, rng, multiplier);
    }
    // The result of get is dereferenced unchecked, so the id must be one of the containers added
    // by loot_pack.
    const LootContainerDef& container(const char* id) { return *catalog->get<LootContainerDef>(id); }
};

// The next draw of a copy: what the resolver's first draw will be.
std::int64_t peek(const SeededStream& rng, std::int64_t lo, std::int64_t hi) {
    SeededStream copy = rng;
    return copy.range_int(lo, hi);
}

// The stream after `draws` draws over [1, 4] (every draw of one u32 advances it alike).
SeededStream after(SeededStream rng, int draws) {
    // The stream is a copy, so the caller's stays where it was. The loop relies on range_int using
    // up a draw even when the range holds a single value, as the resolver's count draw over 1 to 1
    // does too.
    for (int i = 0; i < draws; ++i) rng.range_int(1, 1);
    return rng;
}

TEST_F(LootResolverTest, AWeightedRollWalksTheEntriesInTableOrderNoneIncluded) {
    for (std::uint32_t seed = 0; seed < 64; ++seed) {
        {
            SeededStream rng(seed);
            const std::int64_t ticket = peek(rng, 1, 4);
            const SeededStream start = rng;
            const auto rows = roll("pool_none_first", 1, rng);
            // "none" holds tickets 1..3 and makes no count draw; the herb holds ticket 4.
            if (ticket == 4) {
                EXPECT_EQ(rows, (std::vector<LootRow>{{"item_herb", 1}})) << seed;
                // Equal next values mean both streams stand at the same place, so this counts the
                // resolver's draws without looking inside it.
                EXPECT_EQ(rng.next_u32(), after(start, 2).next_u32()) << "one draw of the ticket, one of the count";
            } else {
                EXPECT_TRUE(rows.empty()) << seed;
                EXPECT_EQ(rng.next_u32(), after(start, 1).next_u32()) << "only the ticket was drawn";
            }
        }
        // The same seed gives the same ticket as above, but now the herb comes first: ticket 1
        // yields it and tickets 2 to 4 fall to none.
        SeededStream rng(seed);
        const std::int64_t ticket = peek(rng, 1, 4);
        EXPECT_EQ(roll("pool_item_first", 1, rng).empty(), ticket != 1) << seed;
    }
}

TEST_F(LootResolverTest, WeightsBeyondTheThirtyTwoBitRangeReachEveryEntry) {
    std::vector<int> seen(3, 0);
    for (std::uint32_t seed = 0; seed < 60; ++seed) {
        SeededStream rng(seed);
        const auto rows = roll("pool_heavy", 1, rng);
        ASSERT_EQ(rows.size(), 1u);
        const std::string& id = rows[0].item_id;
        ++seen[id == "item_herb" ? 0 : id == "item_ore" ? 1 : 2];
    }
    // An even spread would give about 20 of the 60 seeds to each item. A total cut to 32 bits
    // would leave some entries out of reach, and their count would stay at 0.
    for (const int count : seen) EXPECT_GT(count, 5) << "each third of a 6442450941-ticket pool is drawn";
}

TEST_F(LootResolverTest, RollsSumOneRowPerItem) {
    SeededStream rng(7);
    const auto sure = roll("pool_sure", 3, rng);
    ASSERT_EQ(sure.size(), 1u);
    EXPECT_EQ(sure[0].item_id, "item_herb");
    // Each roll yields 1 or 2 herbs, so three rolls summed into one row give 3 to 6.
    EXPECT_GE(sure[0].count, 3);
    EXPECT_LE(sure[0].count, 6);

    // A count of 0 adds no row; over a few streams both outcomes appear.
    bool empty = false, one = false;
    for (std::uint32_t seed = 0; seed < 32; ++seed) {
        SeededStream s(seed);
        const auto rows = roll("pool_maybe_none", 1, s);
        (rows.empty() ? empty : one) = true;
        if (!rows.empty()) EXPECT_EQ(rows[0].count, 1);
    }
    EXPECT_TRUE(empty && one);

    // Totals stop at the count cap; an entry whose minimum lies above its maximum adds nothing.
    EXPECT_EQ(roll("pool_capped", 3, rng), (std::vector<LootRow>{{"item_ore", LootResolver::COUNT_CAP}}));
    // Each of the two rolls adds one ore, while the herb's range of 5 to 2 gives nothing.
    EXPECT_EQ(roll("pool_inverted", 2, rng), (std::vector<LootRow>{{"item_ore", 2}}));
}

TEST_F(LootResolverTest, RowsOfDifferentRulesStandApart) {
    SeededStream rng(5);
    const auto rows = LootResolver::monster_loot(*catalog, "monster_twin", rng);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].item_id, "item_herb");
    EXPECT_EQ(rows[1].item_id, "item_herb");
    // The first rule rolls once for 1 or 2 herbs and the second twice for 2 to 4. Merging by item
    // across rules would leave a single row.
    EXPECT_LE(rows[0].count, 2);
    EXPECT_GE(rows[1].count, 2) << "the second rule's two rolls are summed";
}

TEST_F(LootResolverTest, NothingIsDrawnForWhatCannotYieldLoot) {
    SeededStream rng(11);
    const SeededStream start = rng;
    EXPECT_TRUE(roll("pool_unknown", 3, rng).empty());
    EXPECT_TRUE(roll("pool_sure", 0, rng).empty());
    EXPECT_TRUE(roll("pool_sure", -2, rng).empty());
    EXPECT_TRUE(roll("pool_weightless", 4, rng).empty()) << "a weighted pool of total 0 skips its rolls";
    EXPECT_TRUE(LootResolver::monster_loot(*catalog, "monster_nowhere", rng).empty());
    // One comparison covers all the calls above: a single draw in any of them would have moved the
    // stream away from its starting copy.
    EXPECT_EQ(rng.next_u32(), SeededStream(start).next_u32());
}

TEST_F(LootResolverTest, ChancesScaleRoundAndClamp) {
    struct Case {
        std::int64_t base;
        double multiplier;
        std::int64_t expected;
    };
    // 800 x 20 is 16000 and stops at 10000, and -5 x 2 stops at 0. Halves round up: 3 x 1.5 = 4.5
    // becomes 5 and 1 x 0.5 becomes 1, while 0.4 falls to 0.
    for (const Case& c : {Case{800, 20.0, 10000}, Case{1, 0.4, 0}, Case{3, 1.5, 5}, Case{5000, 1.5, 7500},
                          Case{1, 0.5, 1}, Case{10000, 0.0, 0}, Case{-5, 2.0, 0}}) {
        EXPECT_EQ(LootResolver::scaled_chance(c.base, c.multiplier), c.expected) << c.base << " x " << c.multiplier;
    }
}

TEST_F(LootResolverTest, TheMultiplierRaisesOneLayerOfChance) {
    int weighted_fired = 0, independent_fired = 0;
    for (std::uint32_t seed = 0; seed < 400; ++seed) {
        // A weighted pool: the rule's own chance, 5000 x 1.5, decides; the herb holds ticket 1 of 4.
        SeededStream moss(seed);
        // The probe repeats the resolver's draws in order: first the rule's chance, then the
        // ticket. Drawing the ticket even when the rule fails does no harm, since the probe is a
        // separate copy.
        SeededStream probe = moss;
        const std::int64_t rule_draw = probe.range_int(1, 10000);
        const std::int64_t ticket = probe.range_int(1, 4);
        const auto weighted = LootResolver::monster_loot(*catalog, "monster_moss", moss, 1.5);
        EXPECT_EQ(!weighted.empty(), rule_draw <= 7500 && ticket == 1) << seed;
        if (rule_draw <= 7500) ++weighted_fired;

        // An independent pool: the rule keeps its own 5000; its entry rolls at 5000 x 1.5.
        SeededStream boar(seed);
        probe = boar;
        const std::int64_t boar_rule = probe.range_int(1, 10000);
        const std::int64_t entry_draw = probe.range_int(1, 10000);
        const auto independent = LootResolver::monster_loot(*catalog, "monster_boar", boar, 1.5);
        // Had the multiplier raised the rule as well, rule draws from 5001 to 7500 would also
        // yield herbs and break this equality.
        EXPECT_EQ(!independent.empty(), boar_rule <= 5000 && entry_draw <= 7500) << seed;
        if (boar_rule <= 5000) ++independent_fired;
    }
    // Both counters come from the probe's draws, so these lines check that the draws are spread
    // evenly; the equalities in the loop tie them to the resolver. The seeds are fixed, so the
    // shares are the same on every run.
    EXPECT_NEAR(weighted_fired / 400.0, 0.75, 0.08);
    EXPECT_NEAR(independent_fired / 400.0, 0.5, 0.08);
}

TEST_F(LootResolverTest, AContainerAddsItsEquipmentRollAfterItsPoolRows) {
    // Chance 0: no equipment draw at all; the pool's two rolls are all that is drawn.
    SeededStream plain(3);
    SeededStream same(3);
    const auto rows = LootResolver::container_loot(*catalog, container("crate_plain"), plain);
    EXPECT_EQ(rows, roll("pool_sure", 2, same));
    // The rows alone would not reveal a chance draw that failed, but the stream position does.
    EXPECT_EQ(plain.next_u32(), same.next_u32());

    // Chance 10000: one weighted roll of the equipment pool, in rows of its own after the pool.
    for (std::uint32_t seed = 0; seed < 16; ++seed) {
        SeededStream rng(seed);
        const auto geared = LootResolver::container_loot(*catalog, container("crate_geared"), rng);
        ASSERT_EQ(geared.size(), 2u) << seed;
        EXPECT_EQ(geared[0].item_id, "item_herb");
        EXPECT_TRUE(geared[1].item_id == "item_sword" || geared[1].item_id == "item_mail");
        EXPECT_EQ(geared[1].count, 1);
    }
}

// "item x count, ..." for one result.
std::string text(const std::vector<LootRow>& rows) {
    // Rows are written in the order received, so comparing texts also compares row order.
    std::string out;
    for (const LootRow& row : rows) out += (out.empty() ? "" : ", ") + row.item_id + " x" + std::to_string(row.count);
    return out;
}

TEST_F(LootResolverTest, AFixedStreamGivesTheFixtureTable) {
    // One stream runs through all eight calls, so a change in draw order, in pool entries or in
    // rule order can shift every later line of the table.
    SeededStream rng(20240101);
    std::vector<std::string> rolls;
    for (int i = 0; i < 4; ++i) rolls.push_back(text(LootResolver::container_loot(*catalog, container("crate_mixed"), rng)));
    // The potion's 8000 x 1.25 reaches 10000, so both mixed rolls of a kill yield potions, and
    // each of the four kills below lists at least 2.
    for (int i = 0; i < 4; ++i) rolls.push_back(text(LootResolver::monster_loot(*catalog, "monster_stag", rng, 1.25)));
    const std::vector<std::string> table{
        // crate_mixed (three rolls of herbs 60 %, ores 30 %, potions 80 %; gear at 40 %), four searches
        "item_herb x8, item_ore x2, item_potion x3",
        "item_herb x4, item_potion x4, item_mail x1",
        "item_potion x5, item_herb x3, item_sword x1",
        "item_herb x8, item_potion x8, item_ore x2",
        // monster_stag at a loot multiplier of 1.25 (two rolls of the mixed pool; gear at 25 % x 1.25;
        // herbs at 50 %, each at 50 % x 1.25), four kills
        "item_herb x4, item_potion x4, item_ore x1",
        "item_herb x6, item_potion x3",
        "item_potion x4, item_herb x1",
        "item_herb x5, item_potion x4",
    };
    EXPECT_EQ(rolls, table);

    // One seed, one loot, whatever was drawn elsewhere.
    SeededStream a(99), b(99), other(5);
    // This search draws only from its own stream, so it must leave a and b in step with each
    // other.
    LootResolver::container_loot(*catalog, container("crate_mixed"), other);
    EXPECT_EQ(LootResolver::container_loot(*catalog, container("crate_mixed"), a),
              LootResolver::container_loot(*catalog, container("crate_mixed"), b));
}

}  // namespace
}  // namespace game::raid_test

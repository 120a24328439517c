/*
 * Checks rift floors drawn by RiftGenerator from a small pack whose rule each test may edit. A
 * test changes pack rows first, then calls configure(), which loads the pack into a catalog and
 * hands it to the generator; only then are floors asked for by seed and number. The checks cover
 * the tier factors, the range and split of enemy totals, the link to the plain tower's draw,
 * repeatability and the refusal of a rule that does not fit the map.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "features/raid/rift/rift_generator.h"
#include "features/raid/tower/tower_fixture.h"

namespace game::tower_test {
namespace {

// The tower fixture's pack with a rift rule naming its map: card floors every 10, counts from 6
// by 2 up to 12, 1000 bp more health and 500 bp more attack per tier.
struct RiftFloors {
    RiftFloors() {
        tower.pack.add_row("rift_rule", "rift_default",
                           {{"map_id", "map_tower"},
                            {"card_interval", 10},
                            {"enemy_count_base", 6},
                            {"enemy_count_step", 2},
                            {"enemy_count_cap", 12},
                            {"hp_step_bp", 1000},
                            {"attack_step_bp", 500}});
    }
    // Gives the live row of the pack, so edits through it count only if they come before
    // configure() loads the pack.
    engine::Json& rule() { return tower.row("rift_rule", "rift_default"); }
    // A pack that fails to load gives a null catalog and stops here, before the generator is
    // asked; its last_error then says nothing about the load.
    bool configure() {
        const ConfigCatalog* catalog = tower.load();
        return catalog && generator.configure(*catalog, "map_tower");
    }

    TowerPack tower;
    RiftGenerator generator;
};

// The rows and the generator sit in a plain struct beside the gtest base, so a test can also build
// further independent sets by hand.
class RiftGeneratorTest : public ::testing::Test, public RiftFloors {};

TEST_F(RiftGeneratorTest, TiersSetTheMultipliersAndTheLastFloorOfATierIsElite) {
    ASSERT_TRUE(configure()) << generator.last_error;
    // Floors 1 to 21 cross both tier edges, 10 to 11 and 20 to 21.
    for (std::int64_t n = 1; n <= 21; ++n) {
        const TowerFloor floor = generator.generate_floor("tiers", n);
        ASSERT_FALSE(floor.empty()) << generator.last_error;
        // A tier spans ten floors, the card interval, and its tenth floor still belongs to it.
        // Floor 11 is the first of tier 1: health 1 + 1000/10000 = 1.1, attack 1 + 500/10000 =
        // 1.05.
        const double tier = n <= 10 ? 0.0 : n <= 20 ? 1.0 : 2.0;
        EXPECT_DOUBLE_EQ(floor.rift_hp_multiplier, 1.0 + tier * 0.1) << n;
        EXPECT_DOUBLE_EQ(floor.rift_attack_multiplier, 1.0 + tier * 0.05) << n;
        EXPECT_EQ(floor.rift_elite_floor, n % 10 == 0) << n;
        EXPECT_EQ(floor.kind, MapLayout::Kind::rift);
        EXPECT_EQ(floor.version, "rift_v1");
        EXPECT_EQ(floor.floor_number, n);
    }
}

TEST_F(RiftGeneratorTest, TotalsLieInTheirTierRangeAndCountsFollowTheSortedSpecies) {
    ASSERT_TRUE(configure()) << generator.last_error;
    struct Range {
        std::int64_t first_floor, last_floor, minimum, maximum;
    };
    // Tier 0: 6 at most, 4 at least; tier 1: 8 and 4; tier 3 and later: capped at 12, at least 6.
    const Range ranges[] = {{1, 10, 4, 6}, {11, 20, 4, 8}, {31, 60, 6, 12}};
    for (const Range& r : ranges) {
        // Collects the totals of one range over all four seeds, 40 draws for each of the first two
        // ranges and 120 for the last, to show that both limits are reached and not just
        // respected.
        std::set<std::int64_t> seen;
        for (const char* seed : {"a", "b", "c", "d"}) {
            for (std::int64_t n = r.first_floor; n <= r.last_floor; ++n) {
                const TowerFloor floor = generator.generate_floor(seed, n);
                ASSERT_FALSE(floor.empty());
                EXPECT_GE(floor.enemy_total, r.minimum) << n;
                EXPECT_LE(floor.enemy_total, r.maximum) << n;
                seen.insert(floor.enemy_total);
                std::int64_t sum = 0;
                for (std::size_t i = 0; i < floor.enemy_counts.size(); ++i) {
                    EXPECT_GE(floor.enemy_counts[i].count, 1);
                    sum += floor.enemy_counts[i].count;
                    if (i > 0) {
                        // Strictly less, so the ids are sorted and no species is listed twice.
                        EXPECT_LT(floor.enemy_counts[i - 1].monster_id, floor.enemy_counts[i].monster_id);
                    }
                }
                EXPECT_EQ(sum, floor.enemy_total);
            }
        }
        EXPECT_TRUE(seen.count(r.minimum) && seen.count(r.maximum)) << "both ends are drawn, floor " << r.first_floor;
    }
}

TEST_F(RiftGeneratorTest, MoreSpeciesThanEnemiesKeepsTheLowestIds) {
    for (const char* id : {"monster_e", "monster_f"}) {
        tower.pack.add_row("monster", id);
        tower.pack.add_row("tower_enemy", std::string("enemy_") + id,
                           {{"rule_id", "rule_tower"}, {"monster_id", id}, {"weight", 10}});
    }
    // Equal limits force five species on each floor, while the rift total below is fixed at four,
    // so one species has to go.
    tower.row("tower_rule", "rule_tower")["min_species"] = 5;
    tower.row("tower_rule", "rule_tower")["max_species"] = 5;
    tower.row("tower_rule", "rule_tower")["enemies_per_tier"] = 10;
    rule()["enemy_count_base"] = 4;
    rule()["enemy_count_step"] = 0;
    rule()["enemy_count_cap"] = 4;
    ASSERT_TRUE(configure()) << generator.last_error;
    // A plain tower generator on the same catalog shows the full draw of five. It has to come
    // after configure(), which loads that catalog.
    TowerGenerator tower_only;
    ASSERT_TRUE(tower_only.configure(*tower.catalog, "map_tower"));
    for (std::int64_t n = 1; n <= 6; ++n) {
        const TowerFloor plain = tower_only.generate_floor("five", n);
        ASSERT_EQ(plain.enemy_counts.size(), 5u);
        std::vector<std::string> lowest;
        for (const SpeciesCount& entry : plain.enemy_counts) lowest.push_back(entry.monster_id);
        std::sort(lowest.begin(), lowest.end());
        // Dropping the highest id of the sorted five leaves the four the rift should keep. Four
        // enemies over four species make exactly one each.
        lowest.pop_back();
        const TowerFloor floor = generator.generate_floor("five", n);
        EXPECT_EQ(floor.enemy_total, 4);
        std::vector<SpeciesCount> expected;
        for (const std::string& id : lowest) expected.push_back({id, 1});
        EXPECT_EQ(floor.enemy_counts, expected) << "floor " << n;
        EXPECT_EQ(floor.walkable.cells(), plain.walkable.cells()) << "the room is the tower's";
    }
}

TEST_F(RiftGeneratorTest, AFloorIsTheSameWhateverCameBefore) {
    ASSERT_TRUE(configure());
    const TowerFloor first = generator.generate_floor("same", 7);
    // The results are thrown away; the calls are there to disturb any state, such as a running
    // random stream, that could leak from one floor into the next.
    for (std::int64_t n = 1; n <= 6; ++n) generator.generate_floor("same", n);
    const TowerFloor again = generator.generate_floor("same", 7);
    EXPECT_EQ(again.enemy_counts, first.enemy_counts);
    EXPECT_EQ(again.obstacles, first.obstacles);
}

TEST_F(RiftGeneratorTest, AMissingOrForeignRuleRefusesTheRift) {
    struct Case {
        const char* what;
        bool remove;
        const char* map;
    };
    for (const Case c : {Case{"no rule", true, ""}, Case{"another map's rule", false, "map_rift"}}) {
        RiftFloors fresh;
        if (c.remove) {
            fresh.tower.remove("rift_rule", "rift_default");
        } else {
            // The foreign map gets a row of its own, so the rule names a map that exists and
            // differs from the configured one only by its id.
            fresh.tower.pack.add_row("map", c.map, {{"generation_mode", "rift_v1"}});
            fresh.rule()["map_id"] = c.map;
        }
        EXPECT_FALSE(fresh.configure()) << c.what;
        // configure() is also false when the pack does not load, so the message is what proves
        // that the generator itself refused.
        EXPECT_EQ(fresh.generator.last_error, RiftGenerator::MISSING_RIFT_RULE) << c.what;
        EXPECT_TRUE(fresh.generator.generate_floor("x", 1).empty()) << c.what;
    }
}

}  // namespace
}  // namespace game::tower_test

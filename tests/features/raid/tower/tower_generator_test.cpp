/*
 * Tests that tower floors are a pure function of the seed text and floor number, and that each
 * floor made is playable and holds the enemies its rule allows. One group runs on the shipped
 * pack, where tuned numbers are read from the rule; the others build small packs in code, so exact
 * totals, templates and refusals can be stated. The usual path is to load a catalog, configure a
 * generator from it for one map, then ask for floors and check them with validate_geometry and
 * expect_sound_plan. The geometry tests at the end skip the catalog and hand the validator floors
 * assembled from bare rectangles.
 */
#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/config_catalog.h"
#include "core/config/file_resource_inspector.h"
#include "engine/core/package_files.h"
#include "engine/sdl/sdl_image_decoder.h"
#include "features/raid/layout/seeded_draws.h"
#include "features/raid/tower/tower_fixture.h"
#include "features/raid/tower/tower_generator.h"

namespace game {
namespace {

using tower_test::TowerPack;

// Everything a floor holds, for comparing two records.
void expect_same_floor(const TowerFloor& a, const TowerFloor& b) {
    // Obstacles and walkable cells are compared with their order, so a reordered record counts as
    // a different floor.
    EXPECT_EQ(a.obstacles, b.obstacles);
    EXPECT_EQ(a.walkable, b.walkable);
    EXPECT_EQ(a.enemy_total, b.enemy_total);
    EXPECT_EQ(a.enemy_counts, b.enemy_counts);
    EXPECT_EQ(a.floor_number, b.floor_number);
    EXPECT_EQ(a.seed, b.seed);
}

// The template a floor was made from, read off its obstacle row ids ("<template>_<n>" in the
// fixture pack).
std::string template_of(const TowerFloor& floor) {
    // A refused floor has no obstacles, and front() on an empty list would be undefined, so it
    // gives an empty name.
    if (floor.obstacles.empty()) return {};
    const std::string& id = floor.obstacles.front().id;
    // The cut is at the last underscore because template names contain underscores themselves:
    // "layout_a_1" gives "layout_a".
    return id.substr(0, id.rfind('_'));
}

// Checks the enemy plan of one floor against the limits of the rule it came from. The generator
// must be configured, since its rule is dereferenced here.
void expect_sound_plan(const TowerFloor& floor, const TowerGenerator& generator) {
    std::int64_t sum = 0;
    std::set<std::string> species;
    for (const SpeciesCount& entry : floor.enemy_counts) {
        // A species listed with a count of zero would still pass the sum below, so each count is
        // checked on its own.
        EXPECT_GE(entry.count, 1) << entry.monster_id;
        sum += entry.count;
        species.insert(entry.monster_id);
    }
    EXPECT_EQ(sum, floor.enemy_total);
    // The set drops duplicates, so it is smaller than the list exactly when a species is listed
    // twice.
    EXPECT_EQ(species.size(), floor.enemy_counts.size()) << "a species twice on floor " << floor.floor_number;
    EXPECT_GE(static_cast<std::int64_t>(species.size()), generator.rule->min_species());
    EXPECT_LE(static_cast<std::int64_t>(species.size()), generator.rule->max_species());
}

// ---------------------------------------------------------------- the shipped pack

class ShippedTowerGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pack has to load before the generator can be configured from it, and a fatal failure
        // in either step stops the test body from running.
        ASSERT_EQ(catalog.load_pack(), ConfigCatalog::LoadStatus::ok) << catalog.last_error();
        ASSERT_TRUE(generator.configure(catalog, "map_tower")) << generator.last_error;
    }

    // Declaration order matters: members are constructed from top to bottom, and the inspector is
    // built from root and images, the catalog from root and the inspector.
    std::filesystem::path root = engine::PackageFiles::default_root();
    engine::SdlImageDecoder images;
    FileResourceInspector inspector{root, images};
    ConfigCatalog catalog{root, inspector};
    TowerGenerator generator;
};

// Guards against state carried from one floor to the next, such as a random stream that keeps
// running. If a floor depended on earlier calls, a raid resumed at floor 7 would differ from one
// that climbed there.
TEST_F(ShippedTowerGeneratorTest, AFloorIsTheSameWhateverWasGeneratedBefore) {
    const TowerFloor alone = generator.generate_floor("seed-a", 7);
    ASSERT_FALSE(alone.empty()) << generator.last_error;

    TowerGenerator other;
    ASSERT_TRUE(other.configure(catalog, "map_tower"));
    for (std::int64_t n = 1; n <= 6; ++n) ASSERT_FALSE(other.generate_floor("seed-a", n).empty());
    // A jump far ahead and a floor of another seed come in between, so neither the order of the
    // numbers nor the seed last used may leak into floor 7.
    ASSERT_FALSE(other.generate_floor("seed-a", 40).empty());
    ASSERT_FALSE(other.generate_floor("other-seed", 7).empty());
    expect_same_floor(other.generate_floor("seed-a", 7), alone);
    // The first generator is asked again as well, which shows that repeating a request does not
    // advance anything.
    expect_same_floor(generator.generate_floor("seed-a", 7), alone);

    // Another seed text gives other floors somewhere in the first few.
    bool differs = false;
    for (std::int64_t n = 1; n <= 6; ++n) {
        const TowerFloor a = generator.generate_floor("seed-a", n);
        const TowerFloor b = generator.generate_floor("seed-b", n);
        // Two seeds may agree on a single floor by chance, so one difference among the six is
        // enough.
        differs = differs || a.obstacles != b.obstacles || a.enemy_counts != b.enemy_counts;
    }
    EXPECT_TRUE(differs);
}

TEST_F(ShippedTowerGeneratorTest, FloorsHaveTheFixedShapeOfOneRoom) {
    const TowerFloor floor = generator.generate_floor("shape", 3);
    ASSERT_FALSE(floor.empty()) << generator.last_error;
    EXPECT_EQ(floor.kind, MapLayout::Kind::tower);
    EXPECT_EQ(floor.version, "tower_v1");
    EXPECT_EQ(floor.template_version, catalog.config_version());
    EXPECT_EQ(floor.seed, "shape");
    EXPECT_EQ(floor.floor_number, 3);
    EXPECT_EQ(floor.cell_size, 40);
    EXPECT_EQ(floor.grid_size, (Cell{40, 25}));
    EXPECT_EQ(floor.start, (Cell{20, 20}));
    // The arrival cell is also the switch cell, with the way back to its left and the way on to
    // its right in the same row.
    EXPECT_EQ(floor.switch_cell, (Cell{20, 20}));
    EXPECT_EQ(floor.return_cell, (Cell{14, 20}));
    EXPECT_EQ(floor.next_cell, (Cell{25, 20}));
    EXPECT_TRUE(floor.edges.empty());
    EXPECT_TRUE(floor.spawns.empty());
    EXPECT_TRUE(floor.exits.empty());
    ASSERT_EQ(floor.rooms.size(), 1u);
    EXPECT_EQ(floor.rooms[0].center, (Cell{20, 12}));
    // The interior spans columns 2 to 37 and rows 2 to 22, which leaves a ring two cells wide
    // around the 40 x 25 grid.
    EXPECT_EQ(floor.rooms[0].size, (Cell{36, 21}));
    EXPECT_TRUE(floor.rooms[0].explored);
    EXPECT_EQ(floor.rift_hp_multiplier, 1.0);
    EXPECT_FALSE(floor.rift_elite_floor);

    // Walkable: the interior less the obstacles, row by row.
    std::int64_t covered = 0;
    for (const TowerObstacle& o : floor.obstacles) covered += std::int64_t{o.rect.width} * o.rect.height;
    // The interior has 36 x 21 = 756 cells. Subtracting the plain sum of the areas is right only
    // because obstacles never overlap; a shared cell would be subtracted twice.
    EXPECT_EQ(static_cast<std::int64_t>(floor.walkable.size()), 756 - covered);
    for (std::size_t i = 1; i < floor.walkable.size(); ++i) {
        const Cell a = floor.walkable[i - 1];
        const Cell b = floor.walkable[i];
        // The comparison is strict, so a cell listed twice fails too.
        EXPECT_TRUE(a.y < b.y || (a.y == b.y && a.x < b.x)) << "not in row-major order at " << i;
    }
    // Column 1 and row 23 lie just outside the interior, while (37, 22) is its last cell and stays
    // free because obstacles end at row 15.
    EXPECT_FALSE(floor.walkable.contains({1, 10}));
    EXPECT_FALSE(floor.walkable.contains({20, 23}));
    EXPECT_TRUE(floor.walkable.contains({37, 22}));
    EXPECT_EQ(TowerGenerator::validate_geometry(floor), "");
}

TEST_F(ShippedTowerGeneratorTest, EveryFloorIsSoundAndJitteredByAtMostOneCell) {
    std::set<std::string> templates_seen;
    bool some_jitter = false;
    for (std::int64_t n = 1; n <= 24; ++n) {
        const TowerFloor floor = generator.generate_floor("sound", n);
        ASSERT_FALSE(floor.empty()) << "floor " << n << ": " << generator.last_error;
        EXPECT_EQ(TowerGenerator::validate_geometry(floor), "") << "floor " << n;
        expect_sound_plan(floor, generator);
        // The obstacles are the template's, each moved by -1..1 on each axis.
        const std::string id = floor.obstacles.front().id;
        std::string template_id;
        // Shipped row ids need not follow the fixture's naming, so the template is found by its
        // first obstacle. This relies on a floor keeping the ids and the order of its template's
        // rows.
        for (const auto& [key, list] : generator.placements) {
            if (!list.empty() && list.front().id == id) template_id = key;
        }
        ASSERT_FALSE(template_id.empty());
        templates_seen.insert(template_id);
        const auto& own = generator.placements.at(template_id);
        // Fatal, because the loop below indexes both lists with the same i.
        ASSERT_EQ(floor.obstacles.size(), own.size());
        for (std::size_t i = 0; i < own.size(); ++i) {
            EXPECT_LE(std::abs(floor.obstacles[i].rect.left - own[i].rect.left), 1);
            EXPECT_LE(std::abs(floor.obstacles[i].rect.top - own[i].rect.top), 1);
            EXPECT_EQ(floor.obstacles[i].rect.width, own[i].rect.width);
            EXPECT_EQ(floor.obstacles[i].asset_path, own[i].asset_path);
            // Jitter of zero is a valid draw, so a single moved obstacle over the 24 floors is
            // enough to show that it happens.
            some_jitter = some_jitter || floor.obstacles[i].rect != own[i].rect;
        }
    }
    EXPECT_EQ(templates_seen.size(), generator.templates.size()) << "every template comes round";
    EXPECT_TRUE(some_jitter);
}

TEST_F(ShippedTowerGeneratorTest, FloorNumbersOutsideTheRangeAreRefusedAndTheTopFloorIsMade) {
    // Floor numbers run from 1 to 2147483647; 2147483648 is the first one above the range.
    for (const std::int64_t bad : {std::int64_t{0}, std::int64_t{-3}, std::int64_t{2147483648}, INT64_MAX}) {
        EXPECT_TRUE(generator.generate_floor("edge", bad).empty()) << bad;
        EXPECT_EQ(generator.last_error, TowerGenerator::INVALID_FLOOR) << bad;
    }
    for (const std::int64_t high : {std::int64_t{10}, std::int64_t{10000}, std::int64_t{2147483647}}) {
        const TowerFloor floor = generator.generate_floor("edge", high);
        ASSERT_FALSE(floor.empty()) << high << ": " << generator.last_error;
        // The refusals above left INVALID_FLOOR behind, so this also shows that a success clears
        // the error.
        EXPECT_EQ(generator.last_error, "");
        EXPECT_EQ(floor.floor_number, high);
        EXPECT_EQ(TowerGenerator::validate_geometry(floor), "");
        expect_sound_plan(floor, generator);
        // Tier t = (n - 1) div floors_per_tier + 1 of enemies_per_tier enemies each, at least
        // min_count_bp of them (the shipped rule's numbers are tuned, so they are read).
        const TowerRuleDef& rule = *generator.rule;
        // The division drops the remainder. With 2 floors per tier and 4 enemies per tier, floor
        // 10 gives (9 / 2 + 1) * 4 = 5 * 4 = 20. The cap keeps the total within a signed 32-bit
        // number.
        const std::int64_t maximum =
            std::min<std::int64_t>(2147483647, ((high - 1) / rule.floors_per_tier() + 1) * rule.enemies_per_tier());
        EXPECT_LE(floor.enemy_total, maximum);
        // Adding 9999 before dividing rounds the share up: 5 enemies at 5000 bp give (25000 +
        // 9999) / 10000 = 3, not 2.
        EXPECT_GE(floor.enemy_total, (maximum * rule.min_count_bp() + 9999) / 10000);
    }
}

// ---------------------------------------------------------------- fixture packs

TEST(TowerGeneratorConfigTest, ReadsTheRulesRowsInTheirOrder) {
    TowerPack tower;
    // A layout of another rule and its obstacle stay out; the last runtime row of the map counts.
    tower.pack.add_row("map", "map_elsewhere", {{"generation_mode", "tower_v1"}});
    tower.pack.add_row("tower_rule", "rule_elsewhere", {{"map_id", "map_elsewhere"}, {"cell_size", 40}});
    tower.add_layout("layout_other", {{4, 4, 1, 1}}, "rule_elsewhere");
    // This row comes after runtime_tower and names the same map, so the two compete and the later
    // one must win.
    tower.pack.add_row("map_runtime", "runtime_late",
                       {{"map_id", "map_tower"}, {"width", 1600}, {"height", 1000}, {"actor_radius", 12}});
    const ConfigCatalog* catalog = tower.load();
    ASSERT_TRUE(catalog);
    TowerGenerator generator;
    ASSERT_TRUE(generator.configure(*catalog, "map_tower")) << generator.last_error;
    EXPECT_EQ(generator.last_error, "");
    EXPECT_EQ(generator.rule->id(), "rule_tower");
    EXPECT_EQ(generator.runtime->id(), "runtime_late");
    EXPECT_EQ(generator.templates, (std::vector<std::string>{"layout_a", "layout_b"}));
    EXPECT_EQ(generator.config_version, tower.pack.config_version);
    ASSERT_EQ(generator.placements.at("layout_b").size(), 1u);
    // The fixture numbers obstacles per layout, so the first one of layout_b ends in 1 although
    // layout_a got its own before it.
    EXPECT_EQ(generator.placements.at("layout_b")[0],
              (TowerObstacle{{28, 10, 3, 2}, "assets/environment/tower/block.png", "layout_b_1"}));
    EXPECT_EQ(generator.placements.count("layout_other"), 0u);
    std::vector<std::string> candidates;
    for (const TowerCandidate& c : generator.candidates) candidates.push_back(c.id);
    // The fixture adds the monsters as d, b, a, c. The sorted result shows that candidates do not
    // follow the order of insertion, on which the seeded draws would otherwise depend.
    EXPECT_EQ(candidates, (std::vector<std::string>{"monster_a", "monster_b", "monster_c", "monster_d"}));
}

TEST(TowerGeneratorConfigTest, RefusesPacksTheFloorsCannotBeBuiltFrom) {
    struct Case {
        std::string what;
        std::function<void(TowerPack&)> change;
        std::string message;
    };
    // Makes a change that overwrites one field of one row. The inner lambda copies its captures,
    // so it stays valid after this call returns and can be run later on a fresh pack.
    const auto set = [](const char* table, const char* id, const char* field, engine::Json value) {
        return [=](TowerPack& t) { t.row(table, id)[field] = value; };
    };
    // Geometry errors name the layout at fault before the reason; the colon is the full-width
    // character, so an ASCII one would not match.
    const std::string layout_a = std::string(TowerGenerator::LAYOUT_PREFIX) + "layout_a：";
    // An empty message means the pack must be accepted, which pins both sides of a limit: radius
    // 18 passes and 19 does not. Four candidates with max_species 4 are refused, so there must be
    // more candidates than the largest roster. The walled-in corner closes off the four cells (2,
    // 2) to (3, 3), which are free but cannot be reached.
    const std::vector<Case> cases = {
        {"no rule", set("tower_rule", "rule_tower", "map_id", "map_elsewhere"), std::string(TowerGenerator::MISSING_RULE)},
        {"no runtime", set("map_runtime", "runtime_tower", "map_id", "map_elsewhere"), std::string(TowerGenerator::MISSING_RULE)},
        {"width", set("map_runtime", "runtime_tower", "width", 1640), std::string(TowerGenerator::INCOMPATIBLE_GRID)},
        {"height", set("map_runtime", "runtime_tower", "height", 960), std::string(TowerGenerator::INCOMPATIBLE_GRID)},
        {"actor radius 19", set("map_runtime", "runtime_tower", "actor_radius", 19), std::string(TowerGenerator::INCOMPATIBLE_GRID)},
        {"actor radius 18", set("map_runtime", "runtime_tower", "actor_radius", 18), ""},
        {"one template", set("tower_layout", "layout_b", "rule_id", "rule_elsewhere"), std::string(TowerGenerator::TOO_FEW_CHOICES)},
        {"candidates equal max species", set("tower_rule", "rule_tower", "max_species", 4), std::string(TowerGenerator::TOO_FEW_CHOICES)},
        {"min species 1", set("tower_rule", "rule_tower", "min_species", 1), std::string(TowerGenerator::TOO_FEW_CHOICES)},
        {"min equal to max", set("tower_rule", "rule_tower", "min_species", 3), ""},
        {"max below min", [](TowerPack& t) {
             // Both fields change so that only their order is wrong: a minimum of 3 and a maximum
             // of 2 would each be acceptable with four candidates.
             t.row("tower_rule", "rule_tower")["min_species"] = 3;
             t.row("tower_rule", "rule_tower")["max_species"] = 2;
         }, std::string(TowerGenerator::TOO_FEW_CHOICES)},
        {"into the wall ring", [](TowerPack& t) { t.add_obstacles("layout_a", {{37, 4, 2, 2}}); },
         layout_a + std::string(TowerGenerator::OBSTACLE_OUT_OF_ROOM)},
        {"into row 16", [](TowerPack& t) { t.add_obstacles("layout_a", {{30, 14, 2, 3}}); },
         layout_a + std::string(TowerGenerator::OBSTACLE_OUT_OF_ROOM)},
        {"overlap", [](TowerPack& t) { t.add_obstacles("layout_a", {{9, 5, 2, 2}}); },
         layout_a + std::string(TowerGenerator::OBSTACLE_OVERLAP)},
        {"walled-in corner", [](TowerPack& t) { t.add_obstacles("layout_a", {{2, 4, 3, 1}, {4, 2, 1, 2}}); },
         layout_a + std::string(TowerGenerator::DISCONNECTED)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TowerPack tower;
        tower.pack.add_row("map", "map_elsewhere", {{"generation_mode", "tower_v1"}});
        // Some cases point a row at another map or rule, and these rows give them something that
        // exists to point at.
        tower.pack.add_row("tower_rule", "rule_elsewhere", {{"map_id", "map_elsewhere"}, {"cell_size", 40}});
        c.change(tower);
        const ConfigCatalog* catalog = tower.load();
        // The loader has to accept the broken pack; otherwise the refusal would not be the
        // generator's own.
        ASSERT_TRUE(catalog);
        TowerGenerator generator;
        EXPECT_EQ(generator.configure(*catalog, "map_tower"), c.message.empty());
        EXPECT_EQ(generator.last_error, c.message);
        if (!c.message.empty()) {
            // A failed configure leaves nothing behind: no floor can be asked for.
            EXPECT_FALSE(generator.configured());
            EXPECT_TRUE(generator.templates.empty());
            EXPECT_TRUE(generator.generate_floor("x", 1).empty());
            // Asking an unconfigured generator for a floor replaces the message that configure
            // left, so a caller must read that message first.
            EXPECT_EQ(generator.last_error, TowerGenerator::INVALID_FLOOR);
        }
    }
}

// With two templates, never repeating one means strict alternation, so a seed can only decide
// which of them comes first.
TEST(TowerGeneratorFloorsTest, TwoTemplatesAlternateInAnOrderFixedBySeed) {
    TowerPack tower;
    const ConfigCatalog* catalog = tower.load();
    ASSERT_TRUE(catalog);
    TowerGenerator generator;
    ASSERT_TRUE(generator.configure(*catalog, "map_tower"));
    std::set<std::string> firsts;
    for (const char* seed : {"s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8"}) {
        std::vector<std::string> order;
        for (std::int64_t n = 1; n <= 6; ++n) order.push_back(template_of(generator.generate_floor(seed, n)));
        for (std::size_t i = 1; i < order.size(); ++i) EXPECT_NE(order[i], order[i - 1]) << seed;
        firsts.insert(order[0]);
    }
    // Eight seeds are tried so that both orders turn up; a size of 1 would mean that the seed has
    // no influence on the first template.
    EXPECT_EQ(firsts.size(), 2u) << "either template may come first";
}

TEST(TowerGeneratorFloorsTest, ThePlanFollowsTheTiersAndTheRosterWindow) {
    TowerPack tower;
    // At 10000 bp the minimum equals the maximum, which takes the random draw out of the totals
    // and lets them be stated exactly.
    tower.row("tower_rule", "rule_tower")["min_count_bp"] = 10000;
    const ConfigCatalog* catalog = tower.load();
    ASSERT_TRUE(catalog);
    TowerGenerator generator;
    ASSERT_TRUE(generator.configure(*catalog, "map_tower"));
    // Rebuilds the roster from the same seed text and purpose as the floors below. If the
    // generator drew its species from a differently named stream, the windows would no longer
    // match.
    engine::SeededStream species_stream = SeededDraws::stream("plan", TowerGenerator::SPECIES_PURPOSE);
    const std::vector<std::string> roster = generator._weighted_roster(species_stream);
    ASSERT_EQ(roster.size(), 4u);
    EXPECT_EQ(std::set<std::string>(roster.begin(), roster.end()).size(), 4u) << "every candidate once";

    // With 10000 bp every total is its tier's maximum: 4 on floors 1-2, 8 on 3-4, 12 on 5-6.
    const std::vector<std::int64_t> totals = {4, 4, 8, 8, 12, 12, 16};
    for (std::int64_t n = 1; n <= static_cast<std::int64_t>(totals.size()); ++n) {
        const TowerFloor floor = generator.generate_floor("plan", n);
        ASSERT_FALSE(floor.empty()) << generator.last_error;
        // Floor 7 is in tier (7 - 1) / 2 + 1 = 4, so it holds 4 * 4 = 16.
        EXPECT_EQ(floor.enemy_total, totals[static_cast<std::size_t>(n - 1)]) << "floor " << n;
        expect_sound_plan(floor, generator);
        // The species are the roster window starting at (n - 1) mod 4, in a shuffled order.
        std::set<std::string> expected;
        for (std::size_t i = 0; i < floor.enemy_counts.size(); ++i) {
            // The window wraps around the end of the roster: floor 4 with three species takes the
            // entries 3, 0 and 1.
            expected.insert(roster[(static_cast<std::size_t>(n) - 1 + i) % roster.size()]);
        }
        std::set<std::string> got;
        for (const SpeciesCount& entry : floor.enemy_counts) got.insert(entry.monster_id);
        EXPECT_EQ(got, expected) << "floor " << n;
    }
}

TEST(TowerGeneratorFloorsTest, CountsOfVeryHighFloorsAreCappedAndAnEmptyRangeIsRefused) {
    TowerPack tower;
    tower.row("tower_rule", "rule_tower")["floors_per_tier"] = 1;
    // With one floor per tier the uncapped total is simply 1000 times the floor number.
    tower.row("tower_rule", "rule_tower")["enemies_per_tier"] = 1000;
    tower.row("tower_rule", "rule_tower")["min_count_bp"] = 10000;
    const ConfigCatalog* catalog = tower.load();
    ASSERT_TRUE(catalog);
    TowerGenerator generator;
    ASSERT_TRUE(generator.configure(*catalog, "map_tower"));
    // Floor 2147484 is the first to pass the limit: 2147484000 is more than 2147483647. The floor
    // before it, checked after the loop, still has its exact 2147483000.
    for (const std::int64_t n : {std::int64_t{2147484}, std::int64_t{2147483647}}) {
        const TowerFloor floor = generator.generate_floor("high", n);
        ASSERT_FALSE(floor.empty()) << generator.last_error;
        EXPECT_EQ(floor.enemy_total, 2147483647) << n;
        expect_sound_plan(floor, generator);
    }
    EXPECT_EQ(generator.generate_floor("high", 2147483).enemy_total, 2147483000);

    // Three species but a tier of two enemies: the minimum exceeds the maximum.
    TowerPack thin;
    thin.row("tower_rule", "rule_tower")["enemies_per_tier"] = 2;
    thin.row("tower_rule", "rule_tower")["min_species"] = 3;
    const ConfigCatalog* thin_catalog = thin.load();
    ASSERT_TRUE(thin_catalog);
    TowerGenerator thin_generator;
    // Configuring succeeds here, because whether the count range is empty depends on the tier and
    // is found only when a floor is asked for.
    ASSERT_TRUE(thin_generator.configure(*thin_catalog, "map_tower"));
    EXPECT_TRUE(thin_generator.generate_floor("thin", 1).empty());
    EXPECT_EQ(thin_generator.last_error, TowerGenerator::INVALID_COUNT_RANGE);
    // Floors 1 and 2 share tier 1 and its two enemies, too few to give three species one each.
    EXPECT_TRUE(thin_generator.generate_floor("thin", 2).empty());
    EXPECT_FALSE(thin_generator.generate_floor("thin", 3).empty()) << "tier 2 holds four";
}

TEST(TowerGeneratorFloorsTest, AnUnmovableTemplateKeepsItsOwnPlacement) {
    TowerPack tower;
    // Twelve blocks tiling the whole upper interior: any move leaves the room or overlaps.
    tower.remove("tower_obstacle", "layout_a_1");
    for (int column = 0; column < 6; ++column) {
        // The tiles start at columns 2, 8, 14, 20, 26 and 32 and cover rows 2 to 8 and 9 to 15, so
        // columns 2 to 37 are filled without a gap.
        tower.add_obstacles("layout_a", {{2 + 6 * column, 2, 6, 7}, {2 + 6 * column, 9, 6, 7}});
    }
    const ConfigCatalog* catalog = tower.load();
    ASSERT_TRUE(catalog);
    TowerGenerator generator;
    ASSERT_TRUE(generator.configure(*catalog, "map_tower")) << generator.last_error;
    int seen = 0;
    for (std::int64_t n = 1; n <= 8; ++n) {
        const TowerFloor floor = generator.generate_floor("still", n);
        ASSERT_FALSE(floor.empty()) << generator.last_error;
        if (template_of(floor) != "layout_a") continue;
        ++seen;
        EXPECT_EQ(floor.obstacles, generator.placements.at("layout_a"));
        // Rows 16 to 22 stay free, seven rows of 36 cells.
        EXPECT_EQ(floor.walkable.size(), 36u * 7u);
    }
    // The two templates alternate, so eight floors hold each of them four times, whichever the
    // seed puts first.
    EXPECT_EQ(seen, 4);
}

TEST(TowerGeneratorGeometryTest, ValidationAnswersTheFirstFailingCheck) {
    TowerGenerator generator;
    // Builds a floor from rectangles alone. The walkable cells are derived from the obstacles, so
    // they must be rebuilt after the last one is added.
    const auto floor_with = [&](std::vector<CellRect> rects) {
        TowerFloor floor = generator._geometry("none");
        for (const CellRect& r : rects) floor.obstacles.push_back({r, "", ""});
        TowerGenerator::_rebuild_walkable(floor);
        return floor;
    };
    struct Case {
        std::string what;
        std::vector<CellRect> rects;
        std::string_view reason;
    };
    // Only the first failing check is reported, so several cases break two rules and fix which one
    // wins. For the huge width, 5 + 2147483647 does not fit in 32 bits, yet the answer must still
    // be that it leaves the room. The closed pocket is a frame around nine free cells, columns 11
    // to 13 and rows 4 to 6.
    const std::vector<Case> cases = {
        {"empty room", {}, ""},
        {"touching the ring and row 15", {{2, 2, 36, 1}, {2, 15, 3, 1}}, ""},
        {"left of the interior", {{1, 3, 2, 2}}, TowerGenerator::OBSTACLE_OUT_OF_ROOM},
        {"above the interior", {{5, 1, 2, 2}}, TowerGenerator::OBSTACLE_OUT_OF_ROOM},
        {"past the right edge", {{37, 3, 2, 2}}, TowerGenerator::OBSTACLE_OUT_OF_ROOM},
        {"into row 16", {{5, 15, 2, 2}}, TowerGenerator::OBSTACLE_OUT_OF_ROOM},
        {"no width", {{5, 5, 0, 2}}, TowerGenerator::OBSTACLE_OUT_OF_ROOM},
        {"huge", {{5, 5, 2147483647, 2}}, TowerGenerator::OBSTACLE_OUT_OF_ROOM},
        {"overlap", {{5, 5, 3, 3}, {7, 7, 2, 2}}, TowerGenerator::OBSTACLE_OVERLAP},
        // The bounds of a later obstacle are checked after the cells of an earlier one.
        {"overlap before bounds", {{5, 5, 3, 3}, {6, 6, 1, 1}, {1, 1, 1, 1}}, TowerGenerator::OBSTACLE_OVERLAP},
        {"bounds before overlap", {{1, 1, 1, 1}, {5, 5, 3, 3}, {6, 6, 1, 1}}, TowerGenerator::OBSTACLE_OUT_OF_ROOM},
        {"a closed pocket", {{10, 3, 5, 1}, {10, 7, 5, 1}, {10, 4, 1, 3}, {14, 4, 1, 3}}, TowerGenerator::DISCONNECTED},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TowerGenerator::validate_geometry(floor_with(c.rects)), c.reason) << c.what;
    }

    // A portal or the arrival without its 3 x 3 clearance.
    for (const Cell blocked : {Cell{21, 21}, Cell{13, 19}, Cell{26, 20}}) {
        TowerFloor floor = floor_with({});
        // The cell is taken out of the walkable set directly, because an obstacle this low would
        // be reported as out of the room first. The three cells are neighbours of the arrival (20,
        // 20), the return portal (14, 20) and the next portal (25, 20).
        floor.walkable.erase(blocked);
        EXPECT_EQ(TowerGenerator::validate_geometry(floor), TowerGenerator::PORTAL_CLEARANCE) << blocked.x << "," << blocked.y;
    }
    // A walkable cell outside the room that the flood cannot reach.
    TowerFloor stray = floor_with({});
    // The corner belongs to the wall ring and has no walkable neighbour, so it stands alone
    // however open the room is.
    stray.walkable.insert({0, 0});
    EXPECT_EQ(TowerGenerator::validate_geometry(stray), TowerGenerator::DISCONNECTED);
}

}  // namespace
}  // namespace game

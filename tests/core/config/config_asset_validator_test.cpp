/*
 * Feeds complete and deliberately broken configuration packs to the cross-table validation rules
 * and compares the exact message that comes back, where an empty text means the pack passed. A
 * case starts from a pack built in memory, changes rows, resources or a scene, and then either
 * calls the validator on the raw tables or writes the pack to disk and loads it through the
 * catalog. Because validation stops at its first failure, the messages also show the order in
 * which the rules run. Changes to a fixture add up, so independent cases need a fixture of their
 * own.
 */
#include "core/config/config_asset_validator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config/config_catalog.h"
#include "core/config/generated/config_types.h"
#include "core/config/memory_resource_inspector.h"
#include "support/temp_dir.h"
#include "support/validation_fixture.h"

namespace game {
namespace {

using engine::Json;
using fixture::TempDir;
using fixture::ValidationFixture;

TEST(ConfigAssetValidatorTest, FixturePackPassesAndLoadsThroughTheCatalog) {
    ValidationFixture fixture;
    EXPECT_EQ(fixture.validate(), "");

    // The same pack decodes and passes the reference checks too, so every case below starts
    // from a pack the loader accepts whole.
    TempDir dir;
    // The catalog gets the fixture's own inspector, so resource checks are answered from the same
    // in-memory set as in the direct call above. No validation stage is set here, so the load runs
    // the catalog's default one.
    fixture.write(dir.path());
    ConfigCatalog catalog(dir.path(), fixture.inspector);
    ASSERT_EQ(catalog.load_pack(), ConfigCatalog::LoadStatus::ok) << catalog.last_error();
    EXPECT_EQ(catalog.table_count(), 73);
}

TEST(ConfigAssetValidatorTest, AFailingRuleEndsTheLoadAndCommitsNothing) {
    ValidationFixture fixture;
    // The row is changed before the pack is written, so the file on disk is consistent with its
    // manifest and the load gets as far as the rule. A change made to the file afterwards would
    // fail on its digest instead.
    fixture.row("world_drop", "world_drop_common")["fade_ms"] = 60001;
    TempDir dir;
    fixture.write(dir.path());
    ConfigCatalog catalog(dir.path(), fixture.inspector);
    EXPECT_EQ(catalog.load_pack(), ConfigCatalog::LoadStatus::invalid_data);
    EXPECT_EQ(catalog.last_error(), "world_drop: fade_ms exceeds lifetime_ms");
    // The catalog was empty before this load, so zero tables shows that rows which had already
    // been read were not published when the rule failed.
    EXPECT_EQ(catalog.table_count(), 0);
}

// One break for each step, in the stage's order. Applying the breaks of step i and of every
// later step must report step i: each step runs before all later ones and stops the stage.
TEST(ConfigAssetValidatorTest, StepsRunInTheirFixedOrderAndTheFirstFailureWins) {
    // The breaks have to work together, since the first round applies all of them to one fixture.
    // Each touches a different table, resource or scene, so none edits a row that an earlier one
    // has removed. A new step belongs at its place in the running order, not at the end of the
    // list.
    const std::vector<ValidationFixture::Case> steps = {
        {"1 world drops",
         [](ValidationFixture& f) { f.row("world_drop", "world_drop_common")["fade_ms"] = 70000; },
         "world_drop: fade_ms exceeds lifetime_ms"},
        {"2 tower", [](ValidationFixture& f) { f.row("tower_rule", "tower_default")["max_alive"] = 1; },
         "tower_rule: invalid species or population interval"},
        {"3 rift", [](ValidationFixture& f) { f.remove("rift_supply", "supply_energy"); },
         "rift_supply: 需要三种补给"},
        {"4 bestiary", [](ValidationFixture& f) { f.remove("bestiary_reward", "bestiary_slug_10"); },
         "bestiary_reward: missing milestones for bestiary_slug"},
        {"5 collection", [](ValidationFixture& f) { f.remove("item_economy", "price_moss_relic"); },
         "collection_entry: positive base price required"},
        {"6 potions",
         [](ValidationFixture& f) { f.row("status_effect", "status_regen_1")["tick_ms"] = 3000; },
         "status_effect/status_regen_1: invalid regen interval"},
        {"7 scaling and performance rows",
         [](ValidationFixture& f) { f.remove("enemy_performance", "performance_default"); },
         "enemy_performance: missing required row performance_default"},
        {"8 scaling weights",
         [](ValidationFixture& f) { f.row("enemy_scaling", "scaling_default")["attack_weight"] = 0.5; },
         "enemy_scaling: weights must sum to 1"},
        {"9 hit sounds", [](ValidationFixture& f) { f.remove("enemy_hit_audio", "hit_spore"); },
         "enemy_hit_audio: missing monster mapping"},
        {"10 audio",
         [](ValidationFixture& f) { f.row("audio_rule", "audio_default")["spot_min_seconds"] = 30; },
         "audio_rule: reversed interval"},
        {"11 players",
         [](ValidationFixture& f) {
             f.add("profile_default", "profile_second", {{"player_id", "player_leiming"}});
         },
         "profile_default: expected one starting player"},
        {"12 fire", [](ValidationFixture& f) { f.row("burning_ground", "ground_fire")["check_ms"] = 1000; },
         "burning_ground/ground_fire: invalid contact interval"},
        {"13 chest equipment",
         [](ValidationFixture& f) { f.row("loot_container", "chest_plain")["equipment_chance_bp"] = 500; },
         "loot_container/chest_plain: equipment chance requires a pool"},
        {"14 enemy attacks",
         [](ValidationFixture& f) { f.row("enemy_attack", "attack_spread")["projectile_count"] = 1; },
         "enemy_attack/attack_spread: spread requires multiple projectiles and positive angle"},
        {"15 exchange and ad rows",
         [](ValidationFixture& f) { f.remove("currency_exchange", "exchange_gems_coins"); },
         "currency_exchange: missing required row exchange_gems_coins"},
        {"16 sign-in", [](ValidationFixture& f) { f.remove("sign_in_reward", "sign_in_day_7"); },
         "sign_in_reward: all seven days are required"},
        {"17 asset resources",
         [](ValidationFixture& f) { f.inspector.remove("assets/fixture/asset_texture_fixture.png"); },
         "asset/asset_texture_fixture: missing resource assets/fixture/asset_texture_fixture.png"},
        {"18 forest maps", [](ValidationFixture& f) { f.remove("map_chunk", "chunk_10"); },
         "map: insufficient templates"},
        {"19 static markers",
         [](ValidationFixture& f) {
             // The replacement scene holds a spawn marker and no player_start, so the count is
             // zero where exactly one is required.
             f.set_scene("assets/fixture/scene_static.scene.json",
                         {{"type", "node2d"},
                          {"name", "static_map"},
                          {"children", {ValidationFixture::marker("spawn_moss", 1, 0)}}});
         },
         "map/map_static: requires exactly one player_start marker"},
    };
    // With first at index 16, for example, the breaks of steps 17, 18 and 19 are applied and the
    // missing texture must be reported. If step 18 ran earlier than step 17, its template message
    // would appear instead. The last round applies step 19 alone, which also shows that the steps
    // before it pass on an otherwise intact pack.
    for (std::size_t first = 0; first < steps.size(); ++first) {
        // A fresh fixture for each round keeps the breaks of earlier steps out; with a shared one,
        // step 1 would be reported in each round.
        ValidationFixture fixture;
        for (std::size_t i = first; i < steps.size(); ++i) steps[i].change(fixture);
        EXPECT_EQ(fixture.validate(), steps[first].message) << "breaks from step " << steps[first].what;
    }
}

TEST(ConfigAssetValidatorTest, AnEmptyPackIsRefused) {
    // Without rows the tower, rift and bestiary rules have nothing to check; the collection
    // room's one rule is the first row a pack must hold.
    RawTables empty;
    // Each known table is present but has no rows, which is a different case from a table that is
    // absent from the map, as in the next test.
    for (const std::string& name : ConfigTypes::table_names()) empty.emplace(name, Json::array());
    MemoryResourceInspector none;
    EXPECT_EQ(ConfigAssetValidator::validate(empty, none), "collection_rule: exactly one collection_default required");
}

TEST(ConfigAssetValidatorTest, HitSoundStepRunsOnlyWhenItsTablesArePresent) {
    ValidationFixture fixture;
    fixture.remove("enemy_hit_audio", "hit_spore");
    // The tables are taken out of the fixture so that whole tables can be erased from the map,
    // which removing rows does not do.
    RawTables tables = fixture.tables();
    EXPECT_EQ(ConfigAssetValidator::validate(tables, fixture.inspector),
              "enemy_hit_audio: missing monster mapping");
    // With the mapping table gone but its rule table still there, the step runs and reports the
    // same message as for a single missing mapping.
    tables.erase("enemy_hit_audio");
    EXPECT_EQ(ConfigAssetValidator::validate(tables, fixture.inspector),
              "enemy_hit_audio: missing monster mapping")
        << "one of the two tables is enough to run the step";
    tables.erase("enemy_hit_audio_rule");
    // The empty result covers more than the skipped step: the steps after it have run on these
    // tables and found nothing either.
    EXPECT_EQ(ConfigAssetValidator::validate(tables, fixture.inspector), "");
}

}  // namespace
}  // namespace game

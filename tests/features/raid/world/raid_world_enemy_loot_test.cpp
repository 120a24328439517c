/*
 * Checks enemy loot by predicting it: LootResolver is run on an equal copy of the random stream
 * that a kill will use, and the drops on the ground must add up to the same units. Both sides have
 * to start from the same stream state, so the prediction is made before the kill. Static maps draw
 * from the world's shared stream and generated maps from one kept on the enemy; the world stream's
 * state text shows which was used.
 */
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "features/raid/layout/seeded_draws.h"
#include "features/raid/loot_world_fixture.h"
#include "features/raid/map/map_generator.h"
#include "features/raid/rules/loot_resolver.h"
#include "features/raid/world/raid_world.h"

namespace game::raid_test {
namespace {

using engine::Vector2;

// The loot pack with a moss that, on death, always drops the crate's pool (25 herbs, 2 ores) and
// half the time one potion.
class EnemyLootTest : public LootWorldTest {
protected:
    void SetUp() override {
        LootWorldTest::SetUp();
        fixture::PackFixture pack = loot_world_pack();
        pack.add_row("monster_drop", "moss_crate",
                     {{"monster_id", "monster_moss"}, {"trigger", "on_death"}, {"loot_pool_id", "pool_crate"},
                      {"chance_bp", 10000}, {"rolls", 1}});
        pack.add_row("loot_pool", "pool_maybe", {{"mode", "independent"}});
        pack.add_row("loot_pool_entry", "maybe_potion",
                     {{"loot_pool_id", "pool_maybe"}, {"result_kind", "item"}, {"item_id", "item_potion"},
                      {"chance_bp", 5000}, {"min_count", 1}, {"max_count", 1}});
        pack.add_row("monster_drop", "moss_maybe",
                     {{"monster_id", "monster_moss"}, {"trigger", "on_death"}, {"loot_pool_id", "pool_maybe"},
                      {"chance_bp", 10000}, {"rolls", 1}});
        load_pack(pack);
    }

    // Units on the ground by item.
    static std::map<std::string, std::int64_t> ground(const RaidWorld& world) {
        std::map<std::string, std::int64_t> units;
        // Adds stacks together, because 25 herbs lie on the ground as several drops of at most
        // ten, while the resolver's rows need not be split the same way.
        for (const DropRecord* drop : live_drops(world)) units[drop->item_id] += drop->count;
        return units;
    }

    static std::map<std::string, std::int64_t> units(const std::vector<LootRow>& rows) {
        std::map<std::string, std::int64_t> out;
        // Rows for the same item are summed too, so the order and number of rows do not matter in
        // the comparison.
        for (const LootRow& row : rows) out[row.item_id] += row.count;
        return out;
    }
};

TEST_F(EnemyLootTest, AKilledEnemyDropsItsRolledLootAndCountsInTheBestiary) {
    auto world = started_world();
    EnemyRecord& moss = world->enemies().front();
    ASSERT_EQ(moss.uid, "enemy_00000001");
    EXPECT_FALSE(moss.loot_rng) << "static maps roll from the world's own stream";
    const std::int64_t seen = session->bestiary_count("monster_moss");
    // A copy, so rolling the expected loot leaves the world's stream where the kill will find it.
    engine::SeededStream expected_stream = world->rng();
    const auto expected = units(LootResolver::monster_loot(*catalog, "monster_moss", expected_stream,
                                                           world->enemy_scaling().loot_multiplier));
    ASSERT_EQ(expected.at("item_herb"), 25);

    world->damage_enemy(moss, moss.hp);
    EXPECT_EQ(ground(*world), expected);
    // Equal states mean the kill drew exactly what the resolver draws. Any further draw from this
    // stream, for instance to scatter the drops, would break the match.
    EXPECT_EQ(world->rng().state_text(), expected_stream.state_text());
    // Stacks of at most ten, each launched from where the moss stood.
    for (const DropRecord* drop : live_drops(*world)) {
        EXPECT_LE(drop->count, 10);
        EXPECT_EQ(drop->launch_origin, moss.position);
    }
    EXPECT_EQ(session->raid.kills, 1);
    EXPECT_EQ(session->bestiary_count("monster_moss"), seen + 1);

    // A second kill of the dying moss drops nothing more.
    const std::size_t drops = live_drops(*world).size();
    world->kill_enemy(moss);
    EXPECT_EQ(live_drops(*world).size(), drops);
    EXPECT_EQ(session->bestiary_count("monster_moss"), seen + 1);
}

TEST_F(EnemyLootTest, OnAGeneratedMapEachEnemyRollsFromItsOwnSeededStream) {
    auto world = started_world("map_forest", std::make_unique<FakeController>());
    const std::string uid = world->spawn_enemy("monster_moss", {300, 300}, "forest_moss_1");
    EnemyRecord& moss = *world->find_enemy(uid);
    ASSERT_TRUE(moss.loot_rng);
    // The stream is rebuilt from the raid's seed text and the spawn's name with ":loot" added.
    // What one enemy drops therefore does not depend on how many others were killed before it.
    engine::SeededStream expected_stream = SeededDraws::stream(world->seed_text(), "forest_moss_1:loot");
    const auto expected = units(LootResolver::monster_loot(*catalog, "monster_moss", expected_stream,
                                                           world->enemy_scaling().loot_multiplier));
    const std::string world_stream = world->rng().state_text();
    // Killed directly, without damage: the loot hangs on the death and not on the hit.
    world->kill_enemy(moss);
    EXPECT_EQ(ground(*world), expected);
    EXPECT_EQ(world->rng().state_text(), world_stream);
}

}  // namespace
}  // namespace game::raid_test

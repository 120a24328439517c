#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "features/raid/map/raid_map.h"
#include "features/session/inventory_store.h"
#include "raid_run.h"

namespace game::run_test {
namespace {

// This run's trace on its page, checked by every build. A change that alters the simulation on
// purpose (the rules, the pack's numbers, the generator) updates it in the same commit and says why.
constexpr std::string_view EXPECTED_TRACE = "page 960x540 trace 62a6516a68f0943f073f0f1410011ff2e612d13a18922d53801dc8044d8339d9";

constexpr const char* SEED = "forest-e2e";
constexpr double BOW_RANGE = 440.0;

// A well-equipped archer: the rift bow and the crystal armour worn, coins for the fee.
void archer_fixture(engine::Json& p) {
    p["owned_players"].push_back("player_riftwind");
    p["selected_player_id"] = "player_riftwind";
    p["coins"] = 1000;
    p["stash"].push_back({{"item_id", "item_bow_rift"}, {"count", 1}});
    p["stash"].push_back({{"item_id", "item_armor_crystal"}, {"count", 1}});
    p["equipment"] = {{"weapon", "item_bow_rift"}, {"armor", "item_armor_crystal"}};
}

struct ForestOutcome {
    std::string hash;
    std::string trace;  // the page and the hash, as printed
    std::int64_t lines = 0;
    ItemList bag;
    std::string reason;
};

// Reinforcements killed so far (a silent removal far off screen is no kill).
struct ReinforcementKills {
    std::set<std::string> uids;
    void count(const RaidWorld& w) {
        for (const EnemyRecord& e : w.enemies()) {
            if (e.reinforcement && (e.state == EnemyState::dying || e.state == EnemyState::dead)) uids.insert(e.uid);
        }
    }
};

// The archer on the forest of a fixed seed: calls the first reinforcement wave at once and
// fights two of it, searches the nearest container, picks up its loot, follows the guide to the
// exit and extracts; then the result page, the profile on disk and the way back to the lobby.
ForestOutcome play_forest() {
    ForestOutcome outcome;
    RaidRun run;
    GameApp& shell = run.open_lobby({"--map-seed=" + std::string(SEED)}, archer_fixture);
    const engine::Json before = run.saved();
    if (!run.depart()) {
        ADD_FAILURE() << run.failures.back();
        return outcome;
    }
    RaidWorld& w = run.w();
    auto* map = dynamic_cast<RaidMap*>(w.random_map());
    if (!map) {
        ADD_FAILURE() << "no forest controller on " << w.map_id();
        return outcome;
    }
    EXPECT_EQ(w.map_id(), "map_forest");
    EXPECT_EQ(w.seed_text(), SEED);
    EXPECT_EQ(shell.session()->raid.map_seed, std::optional<std::string>(SEED));
    const engine::Json departed = run.saved();
    EXPECT_TRUE(departed["active_raid"].get<bool>());
    EXPECT_EQ(departed["coins"].get<std::int64_t>(), before["coins"].get<std::int64_t>() - 50) << "the forest's fee";
    const ItemList departed_with = shell.session()->raid.inventory;

    // The shipped first wave waits a minute; this run calls it at once.
    w.spawn_director().timer = 0.0;
    ReinforcementKills reinforcements;
    EXPECT_TRUE(run.fight(BOW_RANGE * 0.8, 90.0,
                          [&] {
                              reinforcements.count(w);
                              return reinforcements.uids.size() >= 2;
                          },
                          1400.0))
        << "reinforcements killed: " << reinforcements.uids.size();
    if (run.raid_over()) {
        ADD_FAILURE() << "the pilot died";
        return outcome;
    }

    // The nearest container by the length of the walk there.
    std::string crate;
    std::size_t shortest = SIZE_MAX;
    for (const ContainerRecord& c : w.containers()) {
        if (c.searched) continue;
        const std::size_t walk = run.grid().path(w.player_position(), c.position).size();
        if (walk > 0 && walk < shortest) {
            shortest = walk;
            crate = c.uid;
        }
    }
    if (crate.empty()) {
        ADD_FAILURE() << "no container within reach";
        return outcome;
    }
    const Vector2 crate_at = w.find_container(crate)->position;
    EXPECT_TRUE(run.search(crate, 30.0)) << (run.failures.empty() ? "" : run.failures.back());
    EXPECT_GT(run.pick_up_near(crate_at, 240.0), 0) << "nothing picked up from " << crate;
    const ItemList bag = shell.session()->raid.inventory;

    // Follows the guide: towards its target, re-read every frame, until the exit is near.
    const RaidExit* exit = map->selected_exit();
    if (!exit) {
        ADD_FAILURE() << "no guided exit";
        return outcome;
    }
    const Vector2 exit_at = exit->position;
    const std::string exit_name = exit->name;
    const double exit_radius = w.runtime()->exit_radius();
    for (int i = 0;
         i < 120 * 60 && !run.raid_over() && w.player_position().distance_to(exit_at) > exit_radius * 2.0;
         ++i) {
        if (!run.world_live()) {
            run.fly({});
            continue;
        }
        const EnemyRecord* near = run.nearest_enemy(BOW_RANGE * 0.7);
        run.hold(Key::SPACE, near != nullptr);
        if (!run.walk_step(map->guide_target)) run.fly({});
    }
    run.hold(Key::SPACE, false);
    EXPECT_LE(w.player_position().distance_to(exit_at), exit_radius * 2.0)
        << "the guide did not lead to " << exit_name;
    EXPECT_TRUE(run.wait_out_at(exit_at, exit_radius * 0.4, 60.0, BOW_RANGE * 0.7, BOW_RANGE)) << "no extraction";

    EXPECT_TRUE(run.settled_on(PageKind::RESULT));
    outcome.reason = std::string(RaidMap::EXTRACTED_PREFIX) + exit_name + std::string(RaidMap::EXTRACTED_SUFFIX);
    EXPECT_EQ(run.text("ResultTitle"), "成功撤离！");
    EXPECT_EQ(run.text("ResultReason"), outcome.reason);
    for (const ItemStack& stack : bag) {
        EXPECT_NE(run.control("Item_" + stack.item_id), nullptr) << stack.item_id << " is not on the result";
    }
    const engine::Json after = run.saved();
    EXPECT_FALSE(after["active_raid"].get<bool>());
    EXPECT_EQ(after["last_result"]["success"], true);
    EXPECT_EQ(after["last_result"]["map_id"], "map_forest");
    EXPECT_EQ(after["last_result"]["reason"], outcome.reason);
    EXPECT_EQ(after["coins"], departed["coins"]) << "no refund and no charge at the end";
    for (const ItemStack& stack : bag) {
        const std::int64_t found = stack.count - RaidRun::count_in(InventoryStore::to_json(departed_with), stack.item_id);
        EXPECT_EQ(RaidRun::stored_count(after, stack.item_id), RaidRun::stored_count(before, stack.item_id) + found)
            << stack.item_id;
    }
    EXPECT_EQ(after["equipment"], before["equipment"]) << "the worn gear came home";

    EXPECT_TRUE(run.tap("ResultLobby"));
    EXPECT_TRUE(run.settled_on(PageKind::LOBBY));
    EXPECT_EQ(shell.world(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(run.home.path() / "data")) << "nothing in the per-user data folder";

    outcome.hash = run.trace.hash();
    outcome.trace = run.trace_line();
    outcome.lines = run.trace.lines();
    outcome.bag = bag;
    return outcome;
}

TEST(ForestRunTest, AForestRaidOfAFixedSeedFromTheLobbyToTheResultReplaysExactly) {
    const ForestOutcome first = play_forest();
    if (::testing::Test::HasFailure()) return;
    const ForestOutcome second = play_forest();
    std::cout << "forest run: " << first.lines << " steps, " << first.trace << "\n";
    EXPECT_EQ(first.trace, EXPECTED_TRACE);
    EXPECT_EQ(first.lines, second.lines);
    EXPECT_EQ(first.hash, second.hash);
    EXPECT_EQ(first.bag, second.bag);
}

}  // namespace
}  // namespace game::run_test

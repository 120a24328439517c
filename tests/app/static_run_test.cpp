#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "features/session/inventory_store.h"
#include "raid_run.h"

namespace game::run_test {
namespace {

// This run's trace on its page, checked by every build. A change that alters the simulation on
// purpose (the rules, the pack's numbers, the generator) updates it in the same commit and says why.
constexpr std::string_view EXPECTED_TRACE = "page 960x540 trace a272fca074c26a4100ec647d8c12e4255ec2d41d0ec2cd6ab9fea1ed40c1f1a0";

// What one run ended with, compared between two runs.
struct StaticOutcome {
    std::string hash;
    std::string trace;  // the page and the hash, as printed
    std::int64_t lines = 0;
    std::vector<ItemStack> carried_out;
    std::int64_t kills = 0;
};

// The plain slime on the static test map: clears its four enemies, searches the supply crate,
// picks up what it held and extracts at the camp exit once it opens.
StaticOutcome play_static_map(std::uint32_t loot_seed = 20260101) {
    StaticOutcome outcome;
    RaidRun run;
    run.static_loot_seed = loot_seed;
    GameApp& shell = run.open_lobby({"--raid-map=map_test"});
    const engine::Json before = run.saved();
    if (!run.depart()) {
        ADD_FAILURE() << run.failures.back();
        return outcome;
    }
    EXPECT_EQ(shell.world()->map_id(), "map_test");
    const ItemList departed_with = shell.session()->raid.inventory;
    EXPECT_TRUE(run.saved()["active_raid"].get<bool>());

    const double slash = 72.0;
    EXPECT_TRUE(run.fight(slash * 0.8, 90.0)) << "enemies left: " << run.w().enemies().size();
    EXPECT_EQ(shell.session()->raid.kills, 4);
    if (run.raid_over()) {
        ADD_FAILURE() << "the pilot died";
        return outcome;
    }

    const ContainerRecord crate = run.w().containers().front();
    EXPECT_TRUE(run.search(crate.uid)) << (run.failures.empty() ? "" : run.failures.back());
    const int picked = run.pick_up_near(crate.position, 260.0);
    EXPECT_GT(picked, 0) << "nothing picked up from the crate";
    std::vector<ItemStack> bag = shell.session()->raid.inventory;

    EXPECT_TRUE(run.wait_out_at(run.w().exit_position(), 24.0, 60.0, slash, 200.0)) << "no extraction";
    EXPECT_TRUE(run.settled_on(PageKind::RESULT));
    EXPECT_EQ(run.text("ResultTitle"), "成功撤离！");
    EXPECT_EQ(run.text("ResultReason"), std::string(RaidWorld::EXTRACTED));
    EXPECT_NE(run.text("ResultStats").find("击败 4"), std::string::npos) << run.text("ResultStats");
    for (const ItemStack& stack : bag) {
        EXPECT_NE(run.control("Item_" + stack.item_id), nullptr) << stack.item_id << " is not on the result";
    }

    const engine::Json after = run.saved();
    EXPECT_FALSE(after["active_raid"].get<bool>());
    EXPECT_EQ(after["last_result"]["success"], true);
    EXPECT_EQ(after["last_result"]["kills"], 4);
    // What was found (the bag less what it set out with) is in the stash now.
    for (const ItemStack& stack : bag) {
        const std::int64_t found = stack.count - RaidRun::count_in(InventoryStore::to_json(departed_with), stack.item_id);
        EXPECT_EQ(RaidRun::stored_count(after, stack.item_id), RaidRun::stored_count(before, stack.item_id) + found)
            << stack.item_id;
    }

    EXPECT_TRUE(run.tap("ResultLobby"));
    EXPECT_TRUE(run.settled_on(PageKind::LOBBY));
    EXPECT_EQ(shell.world(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(run.home.path() / "data")) << "nothing in the per-user data folder";

    outcome.hash = run.trace.hash();
    outcome.trace = run.trace_line();
    outcome.lines = run.trace.lines();
    outcome.carried_out = bag;
    outcome.kills = shell.session()->raid.kills;
    return outcome;
}

TEST(StaticRunTest, AStaticMapRaidFromTheLobbyToTheResultReplaysExactly) {
    const StaticOutcome first = play_static_map();
    if (::testing::Test::HasFailure()) return;
    const StaticOutcome second = play_static_map();
    std::cout << "static run: " << first.lines << " steps, " << first.trace << "\n";
    EXPECT_EQ(first.trace, EXPECTED_TRACE);
    EXPECT_GT(first.lines, 600);
    EXPECT_EQ(first.lines, second.lines);
    EXPECT_EQ(first.hash, second.hash);
    EXPECT_EQ(first.carried_out, second.carried_out);
    // The trace sees what differs: other loot from the same crate and enemies.
    EXPECT_NE(play_static_map(7).hash, first.hash);
}

}  // namespace
}  // namespace game::run_test

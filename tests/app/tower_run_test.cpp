#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "features/raid/tower/tower_map.h"
#include "raid_run.h"

namespace game::run_test {
namespace {

// This run's trace on its page, checked by every build. A change that alters the simulation on
// purpose (the rules, the pack's numbers, the generator) updates it in the same commit and says why.
constexpr std::string_view EXPECTED_TRACE = "page 960x540 trace d8e7618e4937e30db8415938c379f5f6d1ff90f9c1f3c2faaadb77db01c399ac";

constexpr const char* SEED = "tower-e2e";
constexpr double STAFF_RANGE = 400.0;
constexpr int FLOORS = 5;

// The storm mage with the storm staff and the bark armour, coins for the fee.
void mage_fixture(engine::Json& p) {
    p["owned_players"].push_back("player_leiming");
    p["selected_player_id"] = "player_leiming";
    p["coins"] = 1000;
    p["stash"].push_back({{"item_id", "item_staff_storm"}, {"count", 1}});
    p["stash"].push_back({{"item_id", "item_armor_bark"}, {"count", 1}});
    p["equipment"] = {{"weapon", "item_staff_storm"}, {"armor", "item_armor_bark"}};
}

struct TowerOutcome {
    std::string hash;
    std::string trace;  // the page and the hash, as printed
    std::int64_t lines = 0;
    std::int64_t asked = 0;
};

TowerMap* tower_of(RaidRun& run) {
    return run.app->world() ? dynamic_cast<TowerMap*>(run.app->world()->random_map()) : nullptr;
}

// The floors' portal reach.
double portal_range(const RaidWorld& w) {
    for (const auto& rule : w.catalog()->rows<TowerRuleDef>()) {
        if (rule->map_id() == w.map_id()) return rule->portal_range();
    }
    return 90.0;
}

// Uses a portal: walks into its reach and presses E; a question about the loot on the ground is
// accepted through its window. A drop in reach takes the button first (and stays when the bag is
// full), so the pilot then tries other sides of the portal. Whether the floor changed or the
// raid ended.
bool use_portal(RaidRun& run, int index, std::int64_t& asked) {
    TowerMap* tower = tower_of(run);
    const std::int64_t floor = tower->floor_number;
    const Vector2 centre = tower->exits[static_cast<std::size_t>(index)].position;
    for (int attempt = 0; attempt < 5 && !run.raid_over(); ++attempt) {
        const std::optional<Vector2> spot = run.spot_clear_of_drops(centre, portal_range(run.w()) - 10.0);
        if (!spot || !run.walk_to(*spot, 6.0)) continue;
        run.frames(1);
        run.press(Key::E);
        run.frames(2);
        if (run.app->top_window_kind() == WindowKind::CONFIRM) {
            ++asked;
            EXPECT_EQ(run.app->overlays().back().payload->title, GameApp::TOWER_NEXT_TITLE);
            run.seconds(0.3);
            EXPECT_TRUE(run.tap("ConfirmAccept"));
        }
        if (run.wait_for([&] { return run.raid_over() || (tower_of(run) && tower_of(run)->floor_number != floor); }, 3.0)) {
            return true;
        }
    }
    return false;
}

// The storm mage climbs five floors of a fixed seed and goes home through the return portal: each
// floor fought until it is cleared, its loot picked up (but on floor 2, so that the next portal
// asks first), then the next portal. It drinks nothing, so the climb is as long as its life lasts
// with a margin.
TowerOutcome play_tower() {
    TowerOutcome outcome;
    RaidRun run;
    GameApp& shell = run.open_lobby({"--map-seed=" + std::string(SEED)}, mage_fixture);
    if (!run.depart("MapTower")) {
        ADD_FAILURE() << run.failures.back();
        return outcome;
    }
    TowerMap* tower = tower_of(run);
    if (!tower) {
        ADD_FAILURE() << "no tower controller on " << run.w().map_id();
        return outcome;
    }
    EXPECT_EQ(run.w().map_id(), "map_tower");
    EXPECT_EQ(run.saved()["coins"].get<std::int64_t>(), 1000 - 80) << "the tower's fee";

    for (int floor = 1; floor <= FLOORS; ++floor) {
        EXPECT_EQ(tower->floor_number, floor);
        EXPECT_TRUE(run.fight(STAFF_RANGE * 0.8, 120.0, [&] { return tower->floor_state == FloorState::cleared; }))
            << "floor " << floor << " not cleared, state " << to_string(tower->floor_state);
        if (run.raid_over() || tower->floor_state != FloorState::cleared) {
            ADD_FAILURE() << "the climb stopped on floor " << floor;
            return outcome;
        }
        EXPECT_EQ(shell.session()->raid.tower_cleared.value_or(0), floor);
        if (floor == FLOORS) break;
        if (floor != 2) run.pick_up_near(run.w().player_position(), 500.0, 15.0);
        const std::int64_t asked_before = outcome.asked;
        if (!use_portal(run, 1, outcome.asked)) {
            ADD_FAILURE() << "the next portal of floor " << floor << " did not lead on";
            return outcome;
        }
        if (floor == 2) {
            EXPECT_EQ(outcome.asked, asked_before + 1) << "loot on the ground, and no question";
        }
        run.forget_grid();
        run.wait_for([&] { return run.world_live(); });
    }
    EXPECT_EQ(run.saved()["highest_tower_floor"], FLOORS);
    if (!use_portal(run, 0, outcome.asked) || !run.raid_over()) {
        ADD_FAILURE() << "the return portal did not end the raid";
        return outcome;
    }

    EXPECT_TRUE(run.settled_on(PageKind::RESULT));
    EXPECT_EQ(run.text("ResultTitle"), "成功撤离！");
    EXPECT_EQ(run.text("ResultReason"), "无尽之塔 · 已通过5层");
    const engine::Json after = run.saved();
    EXPECT_FALSE(after["active_raid"].get<bool>());
    EXPECT_EQ(after["last_result"]["success"], true);
    EXPECT_EQ(after["last_result"]["tower_cleared"], FLOORS);
    EXPECT_EQ(after["highest_tower_floor"], FLOORS);
    EXPECT_TRUE(run.tap("ResultLobby"));
    EXPECT_TRUE(run.settled_on(PageKind::LOBBY));

    outcome.hash = run.trace.hash();
    outcome.trace = run.trace_line();
    outcome.lines = run.trace.lines();
    return outcome;
}

TEST(TowerRunTest, FiveTowerFloorsAndTheReturnReplayExactly) {
    const TowerOutcome first = play_tower();
    if (::testing::Test::HasFailure()) return;
    const TowerOutcome second = play_tower();
    std::cout << "tower run: " << first.lines << " steps, " << first.trace << "\n";
    EXPECT_EQ(first.trace, EXPECTED_TRACE);
    EXPECT_GE(first.asked, 1);
    EXPECT_EQ(first.lines, second.lines);
    EXPECT_EQ(first.hash, second.hash);
}

}  // namespace
}  // namespace game::run_test

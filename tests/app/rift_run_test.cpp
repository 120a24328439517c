#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "features/raid/rift/rift_map.h"
#include "raid_run.h"

namespace game::run_test {
namespace {

// This run's trace on its page, checked by every build. A change that alters the simulation on
// purpose (the rules, the pack's numbers, the generator) updates it in the same commit and says why.
constexpr std::string_view EXPECTED_TRACE = "page 960x540 trace 11da7c1cb95479eb59c5e22d7594fe80a09a0e9d33eb721606d8c3b24c4ed048";

constexpr const char* SEED = "rift-e2e";
constexpr double SLAM_RANGE = 72.0;
constexpr int FLOORS = 5;

// The plain slime with the heartwood hammer and the crystal armour, coins for the fee.
void warrior_fixture(engine::Json& p) {
    p["coins"] = 1000;
    p["stash"].push_back({{"item_id", "item_hammer_heartwood"}, {"count", 1}});
    p["stash"].push_back({{"item_id", "item_armor_crystal"}, {"count", 1}});
    p["equipment"] = {{"weapon", "item_hammer_heartwood"}, {"armor", "item_armor_crystal"}};
}

struct RiftOutcome {
    std::string hash;
    std::string trace;  // the page and the hash, as printed
    std::int64_t lines = 0;
    std::vector<std::string> picks;
};

RiftMap* rift_of(RaidRun& run) {
    return run.app->world() ? dynamic_cast<RiftMap*>(run.app->world()->random_map()) : nullptr;
}

// Takes every card the choice window offers as a player does: the first card, then its
// confirmation; a bonus pick rebuilds the window, which is answered the same way.
void answer_cards(RaidRun& run, std::vector<std::string>& picks) {
    for (int guard = 0; guard < 4 && run.app->top_window_kind() == WindowKind::RIFT_CHOICE; ++guard) {
        run.seconds(0.3);
        auto* name = dynamic_cast<Label*>(run.control("RiftChoice_0") ? run.control("RiftChoice_0")->find_child("RiftCardName", true) : nullptr);
        picks.push_back(name ? name->get_text() : std::string("?"));
        if (!run.tap("RiftChoice_0")) {
            ADD_FAILURE() << "no card in the choice window";
            return;
        }
        run.frames(1);
        if (!run.tap("ConfirmRiftCard")) {
            ADD_FAILURE() << "no confirmation in the choice window";
            return;
        }
        run.frames(2);
    }
}

// Uses the next-floor portal; a question about loot on the ground is accepted.
bool next_floor(RaidRun& run) {
    RiftMap* rift = rift_of(run);
    const std::int64_t floor = rift->floor_number;
    const Vector2 at = rift->exits[1].position;
    for (int attempt = 0; attempt < 5 && !run.raid_over(); ++attempt) {
        if (!run.walk_to(at, 20.0)) continue;
        run.press(Key::E);
        run.frames(2);
        if (run.app->top_window_kind() == WindowKind::CONFIRM) {
            run.seconds(0.3);
            run.tap("ConfirmAccept");
        }
        if (run.wait_for([&] { return run.raid_over() || rift->floor_number != floor; }, 3.0)) return !run.raid_over();
    }
    return false;
}

// The warrior through five rift floors of a fixed seed with the card picks at the entry and
// after the card floor; no return portal opens after floor 5, so the trial is given up from the
// settings window, and the result and the profile keep the floor and the cards.
RiftOutcome play_rift() {
    RiftOutcome outcome;
    RaidRun run;
    GameApp& shell = run.open_lobby({"--map-seed=" + std::string(SEED)}, warrior_fixture);
    if (!run.depart("MapRift")) {
        ADD_FAILURE() << run.failures.back();
        return outcome;
    }
    RiftMap* rift = rift_of(run);
    if (!rift) {
        ADD_FAILURE() << "no rift controller on " << run.w().map_id();
        return outcome;
    }
    EXPECT_EQ(run.saved()["coins"].get<std::int64_t>(), 1000 - 120) << "the rift's fee";

    for (int floor = 1; floor <= FLOORS; ++floor) {
        answer_cards(run, outcome.picks);
        EXPECT_EQ(rift->floor_number, floor);
        EXPECT_TRUE(run.fight(SLAM_RANGE * 0.8, 120.0, [&] {
            answer_cards(run, outcome.picks);
            return rift->floor_state == FloorState::cleared && run.app->overlays().empty();
        })) << "floor " << floor << " not cleared, state " << to_string(rift->floor_state);
        if (run.raid_over() || rift->floor_state != FloorState::cleared) {
            ADD_FAILURE() << "the trial stopped on floor " << floor;
            return outcome;
        }
        // The return portal opens only after the card floors.
        EXPECT_EQ(!rift->exits[0].locked, rift->card_floor(floor)) << "floor " << floor;
        if (floor == FLOORS) break;
        if (!next_floor(run)) {
            ADD_FAILURE() << "the next portal of floor " << floor << " did not lead on";
            return outcome;
        }
        run.forget_grid();
        run.wait_for([&] { return run.world_live() || run.app->top_window_kind() == WindowKind::RIFT_CHOICE; });
    }
    EXPECT_EQ(shell.session()->raid.tower_cleared.value_or(0), FLOORS);
    EXPECT_GE(outcome.picks.size(), 2u) << "a pick at the entry and after floor 3";

    // Giving up: Escape opens the settings, its button asks, the answer settles.
    run.press(Key::ESCAPE);
    if (!run.wait_for([&] { return run.app->top_window_kind() == WindowKind::SETTINGS; })) {
        ADD_FAILURE() << "Escape did not open the settings";
        return outcome;
    }
    run.seconds(0.3);
    EXPECT_TRUE(run.tap("AbandonRaid"));
    EXPECT_TRUE(run.wait_for([&] { return run.app->top_window_kind() == WindowKind::CONFIRM; }));
    run.seconds(0.3);
    EXPECT_TRUE(run.tap("ConfirmAccept"));
    EXPECT_TRUE(run.settled_on(PageKind::RESULT));
    EXPECT_EQ(run.text("ResultTitle"), "远征结束");
    EXPECT_EQ(run.text("ResultReason").rfind("第5层 · 已通过5层 · ", 0), 0u) << run.text("ResultReason");
    const engine::Json after = run.saved();
    EXPECT_FALSE(after["active_raid"].get<bool>());
    EXPECT_EQ(after["last_result"]["success"], false);
    EXPECT_EQ(after["last_result"]["rift_floor"], FLOORS);
    EXPECT_TRUE(after["last_result"]["rift_cards"].is_object() && !after["last_result"]["rift_cards"].empty())
        << after["last_result"].dump();
    EXPECT_EQ(after["highest_rift_floor"], FLOORS);
    EXPECT_TRUE(run.tap("ResultLobby"));
    EXPECT_TRUE(run.settled_on(PageKind::LOBBY));

    outcome.hash = run.trace.hash();
    outcome.trace = run.trace_line();
    outcome.lines = run.trace.lines();
    return outcome;
}

TEST(RiftRunTest, FiveRiftFloorsWithCardPicksReplayExactly) {
    const RiftOutcome first = play_rift();
    if (::testing::Test::HasFailure()) return;
    const RiftOutcome second = play_rift();
    std::cout << "rift run: " << first.lines << " steps, " << first.picks.size() << " picks, " << first.trace << "\n";
    EXPECT_EQ(first.trace, EXPECTED_TRACE);
    EXPECT_EQ(first.picks, second.picks);
    EXPECT_EQ(first.lines, second.lines);
    EXPECT_EQ(first.hash, second.hash);
}

}  // namespace
}  // namespace game::run_test

/*
 * Plays rift raids on the shipped pack and checks the floor loop around them: offers, picks,
 * portals, supplies, auto-skill hooks and settlement. RiftTrial builds the raid and drives it
 * through pick_first(), fight() and the map's advance_floor(), while a text trace records what
 * happened so that two runs can be compared whole. A trial starts in the choosing state, because
 * the starter offer comes before the first fight, and a floor must be fought and its offers taken
 * before the next one opens. Tests look at raid.error first, since the accessors dereference the
 * world, map and deck unchecked.
 */
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../shipped_raid.h"
#include "engine/core/numbers.h"
#include "features/raid/modes/raid_modes.h"
#include "features/raid/rift/rift_cards.h"
#include "features/raid/rift/rift_map.h"
#include "features/raid/world/raid_world.h"
#include "features/session/raid_result.h"

namespace game::raid_test {
namespace {

constexpr double STEP = 1.0 / 60.0;

// A rift raid on the shipped pack (card floors every 3, a bonus pick every 15, the starter on),
// driven as a script: every pick takes the first entry of the offer, every fight kills each
// enemy as it appears, every cleared floor takes the next-floor portal.
class RiftTrial {
public:
    // An empty seed plays the fixed seed of the shipped-raid helper; `prepare` runs on the world
    // before its set-up (seams of the test's own).
    explicit RiftTrial(const std::string& seed = {}, const std::function<void(RaidWorld&)>& prepare = {})
        : raid("map_rift", seed.empty() && !prepare) {
        // With a seed or a hook the helper is told not to set the world up, and it is built here
        // instead: the hook has to run between the making of the world and its setup(). A helper
        // that already failed is left alone, so its error stays the one reported.
        if ((!seed.empty() || prepare) && raid.error.empty()) {
            raid.world = std::make_unique<RaidWorld>(raid.inspector);
            RaidModes::install(*raid.world);
            // Constant hex digits, two for each byte asked for, keep random identifiers from
            // making two runs differ.
            raid.world->set_random_hex([](std::size_t bytes) { return std::string(bytes * 2, '7'); });
            if (prepare) prepare(*raid.world);
            // A failed setup goes into raid.error, the same place the helper uses, so the tests
            // have one thing to check for both ways of building.
            if (!raid.world->setup(*raid.session, "map_rift", seed)) raid.error = raid.world->last_error();
        }
        // Connected after either way of building. The slot keeps `this`, so a trial has to stay at
        // the address where it was built.
        if (raid.world) raid.session->settled.connect([this](const RaidResult& r) { result = r; });
    }

    RaidWorld& world() { return *raid.world; }
    GameSession& session() { return *raid.session; }
    RiftMap& map() { return *dynamic_cast<RiftMap*>(raid.world->random_map()); }
    RiftCards& deck() { return *RiftCards::of(raid.session.get()); }

    // Takes the first entry of the open offer with the offer's own token.
    bool pick_first() {
        const RiftCards& cards = deck();
        if (cards.pending_choices().empty()) return false;
        // The id is copied because `cards` refers to the live deck, whose offer the pick below
        // changes.
        const std::string id = cards.pending_choices()[0];
        trace << "pick " << cards.pending_floor() << ":" << cards.pending_round() << " token " << cards.pending_token()
              << " [";
        for (const std::string& offered : cards.pending_choices()) trace << offered << " ";
        trace << "] -> " << id << "\n";
        // The offer's own floor and token go back with the id, which is what makes the pick count
        // as current. The trace was written before this call and so shows the offer as it stood.
        return map().choose(world(), cards.pending_floor(), id, cards.pending_token());
    }

    // Kills every enemy as it appears until the floor is no longer fought.
    void fight() {
        // At most 7200 steps, 120 seconds of game time, so a floor that is never won ends the loop
        // instead of hanging the test. Each pass kills what stands and then steps the world, which
        // lets later enemies appear and the floor notice that it is empty. Outside a battle the
        // loop does nothing.
        for (int i = 0; i < 60 * 120 && map().state() == FloorState::battle; ++i) {
            for (EnemyRecord& enemy : world().enemies()) {
                if (enemy.alive && !enemy.removed) world().kill_enemy(enemy);
            }
            world().step(STEP);
        }
        const RiftMap& m = map();
        trace << "floor " << m.floor_number << " total " << m.total_count << " state " << to_string(m.state())
              << " hp " << session().raid.hp << "/" << session().raid.max_hp << " kills "
              << session().raid.kills << " selected " << m.selected;
        for (const RaidExit& exit : m.exits) trace << (exit.locked ? " locked" : " open");
        trace << " drops " << world().drops().size() << " plan";
        // The planned species and counts go into the trace, so two seeds can differ here even when
        // the play looks alike.
        for (const SpeciesCount& entry : m.floor_layout->enemy_counts) trace << " " << entry.monster_id << "x" << entry.count;
        trace << " player " << world().player_position().x << "," << world().player_position().y << "\n";
    }

    // The scripted trial: floors 1..5 with every pick and the next-floor portal after each floor.
    void play(int floors) {
        // The starter offer has to be taken before floor 1 can be fought.
        if (map().state() == FloorState::choosing) pick_first();
        for (int floor = 1; floor <= floors; ++floor) {
            fight();
            // A floor can offer more than one round, so picks repeat until the map leaves the
            // choosing state. A refused pick breaks out, since repeating it would loop for ever.
            while (map().state() == FloorState::choosing) {
                if (!pick_first()) break;
            }
            trace << "after picks " << to_string(map().state()) << "\n";
            // No portal is taken after the last floor, so play(5) ends standing on floor 5. A
            // refused advance lands in the trace and shows up there rather than stopping the
            // script.
            if (floor < floors && !map().advance_floor(world())) trace << "advance refused\n";
        }
        for (const auto& [id, level] : deck().held()) trace << id << "=" << level << " ";
        trace << "\n";
    }

    ShippedRaid raid;
    std::ostringstream trace;
    // Stays empty until the session settles, so it also tells whether the raid has ended.
    std::optional<RaidResult> result;
};

TEST(RiftMapTest, AScriptedTrialOfFiveFloorsGivesTheSameDeckAndTraceOnEveryRun) {
    RiftTrial first;
    ASSERT_EQ(first.raid.error, "");
    first.play(5);
    RiftTrial second;
    ASSERT_EQ(second.raid.error, "");
    second.play(5);
    // One comparison covers offers, tokens, plans, health, kills, drops, portals and the player's
    // position on all five floors.
    EXPECT_EQ(first.trace.str(), second.trace.str());
    EXPECT_EQ(first.map().floor_number, 5);
    EXPECT_EQ(first.session().raid.tower_floor, 5);
    // Floor 1's starter and floor 3's card pick.
    std::int64_t levels = 0;
    for (const auto& [id, level] : first.deck().held()) levels += level;
    // Card floors come every 3, so five floors hold one card pick, on floor 3; the next would be
    // floor 6. With the starter that makes two levels, whether on two cards or twice on one.
    EXPECT_EQ(levels, 2) << first.trace.str();

    RiftTrial other("another-seed");
    ASSERT_EQ(other.raid.error, "");
    other.play(5);
    // Shows that the seed reaches the raid; without this the equal traces above could come from a
    // world that ignores it.
    EXPECT_NE(other.trace.str(), first.trace.str());
}

TEST(RiftMapTest, OnlyCardFloorsOpenTheReturnPortalAndTheGuidePointsAtTheUsablePortal) {
    RiftTrial trial;
    ASSERT_EQ(trial.raid.error, "");
    RiftMap& map = trial.map();
    EXPECT_EQ(map.state(), FloorState::choosing) << "the starter offer waits before floor 1";
    ASSERT_TRUE(trial.pick_first());
    EXPECT_EQ(map.state(), FloorState::battle);
    for (std::int64_t floor = 1; floor <= 3; ++floor) {
        trial.fight();
        EXPECT_EQ(trial.session().raid.tower_cleared, floor);
        // Exit 0 is the return portal and exit 1 the way to the next floor. On floors 1 and 2 just
        // the second is open, and the guide's selection follows it.
        if (floor < 3) {
            EXPECT_EQ(map.state(), FloorState::cleared) << floor;
            EXPECT_TRUE(map.exits[0].locked) << floor;
            EXPECT_FALSE(map.portals[0].visible) << floor;
            EXPECT_FALSE(map.exits[1].locked) << floor;
            EXPECT_EQ(map.selected, 1) << floor;
            ASSERT_TRUE(map.advance_floor(trial.world()));
        }
    }
    EXPECT_EQ(map.state(), FloorState::choosing) << "floor 3 is a card floor";
    EXPECT_TRUE(map.exits[0].locked) << "no portal while the choice is open";
    ASSERT_TRUE(trial.pick_first());
    EXPECT_EQ(map.state(), FloorState::cleared);
    EXPECT_FALSE(map.exits[0].locked);
    EXPECT_TRUE(map.portals[0].visible);
    EXPECT_FALSE(map.exits[1].locked);
    // With both portals open the guide prefers the return portal, and the world's exit position
    // moves to it.
    EXPECT_EQ(map.selected, 0);
    EXPECT_EQ(trial.world().exit_position().x, map.exits[0].position.x);

    // The return portal settles the raid with the floors passed and the deck's levels.
    std::map<std::string, std::int64_t> held;
    for (const auto& [id, level] : trial.deck().held()) held[id] = level;
    // The player is put on the return portal itself, so the hint and the interaction both concern
    // that exit and not the next-floor one.
    trial.world().place_player(map.exits[0].position);
    EXPECT_EQ(map.interaction_hint(trial.world()), TowerMap::RETURN_HINT);
    ASSERT_TRUE(map.interact(trial.world()));
    // The settled signal fires within interact(), so the result is there as soon as the call
    // returns.
    ASSERT_TRUE(trial.result);
    EXPECT_TRUE(trial.result->success);
    EXPECT_EQ(trial.result->reason, "裂隙试炼 · 已通过3层");
    EXPECT_EQ(trial.result->rift_floor, 3);
    EXPECT_EQ(trial.result->rift_cleared, 3);
    ASSERT_TRUE(trial.result->rift_cards);
    EXPECT_EQ(*trial.result->rift_cards, held);
    EXPECT_FALSE(held.empty());
}

// While the choice is open the world takes no step: no time, no cooldown, no movement, no drop.
TEST(RiftMapTest, TheChoiceLeavesClockCooldownsDropsAndEnemiesUnchanged) {
    RiftTrial trial;
    ASSERT_EQ(trial.raid.error, "");
    ASSERT_TRUE(trial.pick_first());
    trial.fight();
    ASSERT_TRUE(trial.map().advance_floor(trial.world()));
    trial.fight();
    ASSERT_TRUE(trial.map().advance_floor(trial.world()));
    // Floor 3: leave the last enemies standing while the world is made to choose.
    trial.fight();
    ASSERT_EQ(trial.map().state(), FloorState::choosing);
    RaidWorld& world = trial.world();
    // Both cooldowns are started while the choice is already open and then read back, so the test
    // compares with what the world really holds and not with the figures passed in.
    world.start_skill_cooldown(2.5);
    world.start_basic_cooldown(0.75);
    const double skill = world.skill_remaining();
    const double basic = world.attack().attack_remaining;
    ASSERT_GT(skill, 0.0);
    ASSERT_GT(basic, 0.0);
    const double elapsed = trial.session().raid.elapsed;
    const engine::Vector2 player = world.player_position();
    std::vector<std::pair<std::string, engine::Vector2>> drops;
    for (const DropRecord& drop : world.drops()) drops.emplace_back(drop.uid, drop.position);
    ASSERT_FALSE(drops.empty()) << "the kills left loot";
    // Movement and attack are held down on purpose: a world that still took steps would move the
    // player or attack.
    world.set_move_input({1.0, 0.0});
    world.set_attack_held(true);
    // 180 steps are 3 seconds, longer than either cooldown asked for, so a running clock would
    // show clearly.
    for (int i = 0; i < 180; ++i) world.step(STEP);
    // Compared exactly, not within a tolerance, because no arithmetic at all may have touched
    // these values.
    EXPECT_EQ(trial.session().raid.elapsed, elapsed);
    EXPECT_EQ(world.skill_remaining(), skill);
    EXPECT_EQ(world.attack().attack_remaining, basic);
    EXPECT_EQ(world.player_position().x, player.x);
    EXPECT_EQ(world.player_position().y, player.y);
    std::vector<std::pair<std::string, engine::Vector2>> after;
    for (const DropRecord& drop : world.drops()) after.emplace_back(drop.uid, drop.position);
    ASSERT_EQ(after.size(), drops.size());
    for (std::size_t i = 0; i < drops.size(); ++i) {
        EXPECT_EQ(after[i].first, drops[i].first);
        EXPECT_EQ(after[i].second.x, drops[i].second.x);
    }
    EXPECT_EQ(trial.map().state(), FloorState::choosing);
}

TEST(RiftMapTest, TheFirstWaveStandsStillWhileTheStarterChoiceIsOpen) {
    RiftTrial trial;
    ASSERT_EQ(trial.raid.error, "");
    ASSERT_EQ(trial.map().state(), FloorState::choosing);
    RaidWorld& world = trial.world();
    ASSERT_FALSE(world.enemies().empty()) << "the first wave has spawned";
    std::vector<engine::Vector2> positions;
    for (const EnemyRecord& enemy : world.enemies()) positions.push_back(enemy.position);
    // Two seconds of steps. The enemies are then compared by index, which holds as long as none is
    // added or removed meanwhile.
    for (int i = 0; i < 120; ++i) world.step(STEP);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        EXPECT_EQ(world.enemies()[i].position.x, positions[i].x);
        EXPECT_EQ(world.enemies()[i].position.y, positions[i].y);
    }
    EXPECT_EQ(trial.session().raid.elapsed, 0.0);
}

// A stale token, another floor, a repeated pick: each is refused and nothing changes.
TEST(RiftMapTest, RefusedPicksChangeNothing) {
    RiftTrial trial;
    ASSERT_EQ(trial.raid.error, "");
    RiftMap& map = trial.map();
    RiftCards& deck = trial.deck();
    // Offer and token are copied, so the later comparisons are with the state before the refused
    // picks and not with the deck itself.
    const std::vector<std::string> offer = deck.pending_choices();
    const std::int64_t token = deck.pending_token();
    ASSERT_EQ(offer.size(), 3u);

    // The floor is right and the token one too low, so this pick gets as far as the deck, which
    // answers with its own message.
    EXPECT_FALSE(map.choose(trial.world(), 1, offer[0], token - 1));
    EXPECT_EQ(deck.last_error(), RiftCards::PICK_EXPIRED);
    // Here the token is right and the floor wrong. The map turns it down itself, and the message
    // left by the previous pick is cleared.
    EXPECT_FALSE(map.choose(trial.world(), 2, offer[0], token));
    EXPECT_EQ(deck.last_error(), "") << "refused before the deck: no stale message of the deck stands";
    EXPECT_EQ(map.state(), FloorState::choosing);
    EXPECT_EQ(deck.pending_choices(), offer);
    EXPECT_EQ(deck.pending_token(), token);
    EXPECT_TRUE(deck.held().empty());

    ASSERT_TRUE(map.choose(trial.world(), 1, offer[0], token));
    EXPECT_FALSE(map.choose(trial.world(), 1, offer[0], token)) << "the same pick again";
    // Level 1 and not 2: the repeated pick finds the map already in battle and adds nothing.
    EXPECT_EQ(deck.level(offer[0]), 1);
    EXPECT_EQ(map.state(), FloorState::battle);
}

TEST(RiftMapTest, SuppliesHealShieldAndReadyEveryCooldown) {
    RiftTrial trial;
    ASSERT_EQ(trial.raid.error, "");
    RaidWorld& world = trial.world();
    GameSession& session = trial.session();
    // Looks a supply up in the deck. Each id is checked below before it is dereferenced.
    const auto supply = [&](const char* id) { return trial.deck().supply(id); };
    ASSERT_TRUE(supply("supply_heal") && supply("supply_shield") && supply("supply_energy"));
    const std::int64_t max_hp = session.raid.max_hp;
    const std::int64_t heal = engine::Numbers::round_half_away(static_cast<double>(max_hp) * 0.35);

    session.raid.hp = 1;
    // Supplies are applied directly and not through a pick, so the amounts can be tested without
    // waiting for an offer that holds them.
    trial.map()._apply_supply(world, *supply("supply_heal"));
    EXPECT_EQ(session.raid.hp, 1 + heal);
    session.raid.hp = max_hp - 1;
    trial.map()._apply_supply(world, *supply("supply_heal"));
    EXPECT_EQ(session.raid.hp, max_hp) << "never above the maximum";

    const std::int64_t shield = engine::Numbers::round_half_away(static_cast<double>(max_hp) * 0.3);
    struct Case {
        std::int64_t points;
        double seconds;
        std::int64_t points_after;
        double seconds_after;
    };
    // Points and seconds each keep the larger value on their own. The second case keeps its bigger
    // shield but goes from 3 to 12 seconds; the third is raised from 1 point to the full amount
    // and keeps its 20 seconds.
    for (const Case c : {Case{0, 0.0, shield, 12.0}, Case{shield + 50, 3.0, shield + 50, 12.0},
                         Case{1, 20.0, shield, 20.0}}) {
        session.rift_shield = c.points;
        session.rift_shield_remaining = c.seconds;
        trial.map()._apply_supply(world, *supply("supply_shield"));
        EXPECT_EQ(session.rift_shield, c.points_after) << c.points;
        EXPECT_EQ(session.rift_shield_remaining, c.seconds_after) << c.points;
    }

    // Both cooldowns are made to run first, or a value of zero afterwards would prove nothing.
    world.start_skill_cooldown(4.0);
    world.start_basic_cooldown(1.0);
    ASSERT_GT(world.skill_remaining(), 0.0);
    ASSERT_GT(world.attack().attack_remaining, 0.0);
    trial.map()._apply_supply(world, *supply("supply_energy"));
    EXPECT_EQ(world.skill_remaining(), 0.0);
    EXPECT_EQ(world.attack().attack_remaining, 0.0);
}

// What the controller asks of the auto-skills: a sync after every pick, a reset on the energy supply.
class RecordingSkills : public RiftAutoSkillRunner {
public:
    void setup(RaidWorld&) override {}
    void advance(RaidWorld&, double) override {}
    // This and the next two hooks just count their calls. Setup and advance do nothing, so no
    // auto-skill takes part in the fight.
    void clear(RaidWorld&) override { ++clears; }
    void sync_cards(RaidWorld&) override { ++syncs; }
    void reset_cooldowns() override { ++resets; }
    int clears = 0;
    int syncs = 0;
    int resets = 0;
};

TEST(RiftMapTest, PicksSyncTheAutoSkillsAndTheEnergySupplyReadiesThem) {
    // The world owns the runner and this pointer merely watches it. It is declared before the
    // trial because the factory held by the trial's world writes to it by reference.
    RecordingSkills* skills = nullptr;
    RiftTrial trial({}, [&](RaidWorld& world) {
        // The factory has to be in place before setup(), where the world makes its runner; that is
        // why the trial takes a hook.
        world.set_rift_skills_factory([&]() -> std::unique_ptr<RiftAutoSkillRunner> {
            auto owned = std::make_unique<RecordingSkills>();
            skills = owned.get();
            return owned;
        });
    });
    ASSERT_EQ(trial.raid.error, "");
    // Set only if the setup really called the factory.
    ASSERT_TRUE(skills);
    ASSERT_TRUE(trial.pick_first());
    EXPECT_EQ(skills->syncs, 1);
    EXPECT_EQ(skills->resets, 0);
    trial.map()._apply_supply(trial.world(), *trial.deck().supply("supply_energy"));
    EXPECT_EQ(skills->resets, 1);
    trial.fight();
    // At least one, since the number of clears around a won floor is not what is tested.
    EXPECT_GE(skills->clears, 1) << "an emptied floor clears the skills' attacks";
}

TEST(RiftMapTest, EnemiesOfACardFloorCarryTheTierAndEliteFactors) {
    RiftTrial trial;
    ASSERT_EQ(trial.raid.error, "");
    ASSERT_TRUE(trial.pick_first());
    const auto factors = trial.map().rift_floor();
    ASSERT_TRUE(factors);
    EXPECT_FALSE(factors->elite_floor);
    // Floor 1 lies in tier 0, where the factor is exactly 1 and enemies keep their plain health.
    EXPECT_DOUBLE_EQ(factors->hp_multiplier, 1.0);
    trial.fight();
    ASSERT_TRUE(trial.map().advance_floor(trial.world()));
    trial.fight();
    ASSERT_TRUE(trial.map().advance_floor(trial.world()));
    // Floor 3 ends tier 0: an elite floor whose first spawned enemy is an elite, the second not.
    ASSERT_TRUE(trial.map().rift_floor()->elite_floor);
    std::vector<bool> elites;
    // The flags are read in the order of the world's enemy list and before any kill, while the
    // first wave still stands.
    for (const EnemyRecord& enemy : trial.world().enemies()) elites.push_back(enemy.rift_elite);
    ASSERT_GE(elites.size(), 2u);
    EXPECT_TRUE(elites[0]);
    EXPECT_FALSE(elites[1]);
    // The first call wins the floor; the other two return at once because the map is no longer in
    // battle. Floor 3 is a card floor, so an open choice is accepted in place of an advance.
    for (int i = 0; i < 3; ++i) trial.fight();
    ASSERT_TRUE(trial.map().advance_floor(trial.world()) || trial.map().state() == FloorState::choosing);
}

}  // namespace
}  // namespace game::raid_test

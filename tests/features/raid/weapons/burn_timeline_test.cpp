/*
 * Checks when a BurnTimeline damages enemies of a RaidWorld and when it stops. A test applies
 * burns by rule name, damage, duration, interval and start time, then moves the clock with
 * advance_to, whose callback reports the ticks dealt; run does so in small steps and collects them
 * in ticks. The world itself is never stepped here: time is only what the calls pass in, so each
 * run has to begin where the last one ended. The hit points an enemy has lost serve as a second
 * witness beside the callback.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "features/raid/weapon_fixture.h"
#include "features/raid/weapons/burn_timeline.h"

namespace game::raid_test {
namespace {

// One tick as dealt: the end of the advance that dealt it and its damage.
struct Tick {
    // Holds the end of the step, not the instant the tick was due: a tick due at 0.5 but dealt by
    // an advance to 0.6 is noted as 0.6.
    double at;
    std::int64_t damage;
    // Times are multiples of 0.05, which a double cannot hold exactly, so they match within 1e-9;
    // the damage must match exactly.
    bool operator==(const Tick& o) const { return std::abs(at - o.at) < 1e-9 && damage == o.damage; }
};

std::ostream& operator<<(std::ostream& out, const Tick& tick) { return out << "{" << tick.at << ", " << tick.damage << "}"; }

class BurnTimelineTest : public WeaponWorldTest {
protected:
    void SetUp() override {
        WeaponWorldTest::SetUp();
        world = weapon_world("player_leiming");
        ASSERT_TRUE(world && world->is_ready());
        enemy = place(*world, {500, 500});
    }

    // Looks the enemy up anew on every call, so no reference is kept across an advance. It has to
    // be still in the world; a killed one is.
    EnemyRecord& record() { return *world->find_enemy(enemy); }

    // Advances from `from` to `to` in steps of 0.05 s, noting every tick.
    void run(double from, double to) {
        // Multiplying by i keeps rounding errors from adding up, and the slack of 1e-9 keeps them
        // from costing the last step: 0.0 to 3.0 gives 60 steps.
        for (int i = 1; from + 0.05 * i <= to + 1e-9; ++i) {
            const double until = from + 0.05 * i;
            ASSERT_TRUE(burns.advance_to(*world, until, [&](const EnemyRecord& burning, std::int64_t damage) {
                // Accepts ticks on the fixture's own enemy alone, so tests that burn two enemies
                // at once pass advance_to a callback of their own.
                EXPECT_EQ(burning.uid, enemy);
                ticks.push_back({until, damage});
            }));
        }
    }

    std::unique_ptr<RaidWorld> world;
    std::string enemy;
    BurnTimeline burns;
    std::vector<Tick> ticks;
};

using Ticks = std::vector<Tick>;

TEST_F(BurnTimelineTest, AFreshBurnTicksEveryIntervalUpToItsExpiryAndThenGoes) {
    ASSERT_TRUE(burns.apply(record(), "burn_fireball", 5, 3.0, 0.5, 0.0));
    run(0.0, 3.0);
    // The first tick comes one interval after the start, not at the start: 3.0 / 0.5 gives six
    // ticks, and 6 * 5 the 30 lost below.
    EXPECT_EQ(ticks, (Ticks{{0.5, 5}, {1.0, 5}, {1.5, 5}, {2.0, 5}, {2.5, 5}, {3.0, 5}}));
    EXPECT_EQ(lost(*world, enemy), 30);
    EXPECT_FALSE(burns.contains(enemy)) << "the tick at the expiry is the last";
}

TEST_F(BurnTimelineTest, ARefreshExtendsTheExpiryButKeepsTheTickPhase) {
    ASSERT_TRUE(burns.apply(record(), "burn_fireball", 5, 3.0, 0.5, 0.0));
    run(0.0, 1.2);
    ASSERT_TRUE(burns.apply(record(), "burn_fireball", 5, 3.0, 0.5, 1.2));
    ASSERT_EQ(burns.entry(enemy)->sources.size(), 1u) << "the same rule at the same damage is one source";
    EXPECT_DOUBLE_EQ(burns.entry(enemy)->sources[0].expires, 4.2);
    // The new expiry is 1.2 + 3.0 = 4.2, so the old grid runs on through 4.0 and the next tick, at
    // 4.5, falls outside. A restarted phase would have ticked at 1.7, 2.2 and so on.
    run(1.2, 5.0);
    ASSERT_EQ(ticks.size(), 8u);
    EXPECT_EQ(ticks.back(), (Tick{4.0, 5}));
    EXPECT_EQ(ticks[2], (Tick{1.5, 5})) << "still on the 0.5 s grid";
}

TEST_F(BurnTimelineTest, TheStrongerSourceTicksAloneAndTheWeakerTakesOverAfterItsExpiry) {
    ASSERT_TRUE(burns.apply(record(), "burn_fireball", 5, 3.0, 0.5, 0.0));
    run(0.0, 1.2);
    // Another rule, stronger, from 1.2 to 2.7; its own interval does not move the schedule.
    ASSERT_TRUE(burns.apply(record(), "burn_scorched_ground", 8, 1.5, 0.25, 1.2));
    run(1.2, 3.5);
    // The grid of the first burn meets the stronger one at 1.5, 2.0 and 2.5. At 3.0 that has
    // expired and the fireball, in its last instant, deals its 5 again.
    EXPECT_EQ(ticks, (Ticks{{0.5, 5}, {1.0, 5}, {1.5, 8}, {2.0, 8}, {2.5, 8}, {3.0, 5}}));
    EXPECT_EQ(lost(*world, enemy), 5 * 3 + 8 * 3) << "never 13: burns do not stack";
    // The same rule at another damage is a source of its own.
    ASSERT_TRUE(burns.apply(record(), "burn_fireball", 5, 1.0, 0.5, 3.5));
    ASSERT_TRUE(burns.apply(record(), "burn_fireball", 6, 1.0, 0.5, 3.5));
    EXPECT_EQ(burns.entry(enemy)->sources.size(), 2u);
}

TEST_F(BurnTimelineTest, ASourceAppliedAfterADueTickDoesNotRaiseIt) {
    ASSERT_TRUE(burns.apply(record(), "burn_fireball", 5, 3.0, 0.5, 0.0));
    // Nothing is due yet at 0.45, so the tick of 0.5 is still open when the second source arrives.
    ASSERT_TRUE(burns.advance_to(*world, 0.45));
    // Applied at 0.6, before the tick due at 0.5 was dealt: that tick is judged at 0.5.
    ASSERT_TRUE(burns.apply(record(), "burn_scorched_ground", 8, 1.5, 0.5, 0.6));
    run(0.55, 1.05);
    // The overdue tick is dealt by the advance to 0.6 but with the 5 in force at 0.5. Only the
    // tick at 1.0 sees the stronger source.
    EXPECT_EQ(ticks, (Ticks{{0.6, 5}, {1.0, 8}}));
}

TEST_F(BurnTimelineTest, ABurntOutEnemyGetsAFreshPhaseFromItsNextBurn) {
    ASSERT_TRUE(burns.apply(record(), "burn_fireball", 5, 1.0, 0.5, 0.0));
    run(0.0, 1.3);
    ASSERT_TRUE(burns.apply(record(), "burn_fireball", 5, 1.0, 0.5, 1.3));
    run(1.3, 2.5);
    // The second burn starts at 1.3 and ticks at 1.8 and 2.3; the grid of the first would have
    // given 1.5 and 2.0.
    EXPECT_EQ(ticks, (Ticks{{0.5, 5}, {1.0, 5}, {1.8, 5}, {2.3, 5}}));
}

TEST_F(BurnTimelineTest, AKillingTickIsDealtAndReportedAndEndsTheEntry) {
    // With 7 hit points the first tick of 5 leaves 2 and the second kills, both within the one
    // advance to 1.0.
    record().hp = 7;
    const std::string other = place(*world, {560, 500});
    ASSERT_TRUE(burns.apply(record(), "burn_fireball", 5, 3.0, 0.5, 0.0));
    ASSERT_TRUE(burns.apply(*world->find_enemy(other), "burn_fireball", 5, 3.0, 0.5, 0.0));
    int reported = 0;
    ASSERT_TRUE(burns.advance_to(*world, 1.0, [&](const EnemyRecord& burning, std::int64_t) {
        if (burning.uid == enemy) ++reported;
    }));
    EXPECT_EQ(reported, 2);
    EXPECT_FALSE(world->find_enemy(enemy)->alive);
    EXPECT_FALSE(burns.contains(enemy));
    EXPECT_TRUE(burns.contains(other)) << "keyed by uid: the other burn goes on";
    EXPECT_EQ(lost(*world, other), 10);
}

TEST_F(BurnTimelineTest, NothingBurnsOnADeadOrDepartedEnemyOrForNoDamage) {
    // Zero damage is accepted and simply stores nothing, unlike the refusals further down, which
    // return false and set last_error.
    ASSERT_TRUE(burns.apply(record(), "burn_fireball", 0, 3.0, 0.5, 0.0));
    EXPECT_TRUE(burns.entries().empty()) << "no damage, no burn";
    // Killed by something else between two ticks: dropped with no tick.
    ASSERT_TRUE(burns.apply(record(), "burn_fireball", 5, 3.0, 0.5, 0.0));
    world->damage_enemy(record(), 5000);
    run(0.0, 1.0);
    EXPECT_TRUE(ticks.empty());
    EXPECT_TRUE(burns.entries().empty());
    ASSERT_TRUE(burns.apply(*world->find_enemy(enemy), "burn_fireball", 5, 3.0, 0.5, 1.0));
    EXPECT_TRUE(burns.entries().empty()) << "a dead enemy takes no burn";
    // Despawned (about to leave the raid): dropped by prune too.
    const std::string walker = place(*world, {600, 500});
    ASSERT_TRUE(burns.apply(*world->find_enemy(walker), "burn_fireball", 5, 3.0, 0.5, 1.0));
    // The walker is still alive, so the removed flag alone has to make prune drop its burn, with
    // no time passing.
    world->find_enemy(walker)->removed = true;
    burns.prune(*world);
    EXPECT_TRUE(burns.entries().empty());
}

TEST_F(BurnTimelineTest, AClearStopsEveryTickAlsoFromInsideATick) {
    const std::string other = place(*world, {560, 500});
    ASSERT_TRUE(burns.apply(record(), "burn_fireball", 5, 3.0, 0.5, 0.0));
    ASSERT_TRUE(burns.apply(*world->find_enemy(other), "burn_fireball", 5, 3.0, 0.5, 0.0));
    int dealt = 0;
    // Both burns are due at 0.5, so the clear arrives while another tick of the same instant
    // waits. The sum of 5 holds whichever enemy comes first, and advance_to must bear its entries
    // vanishing under its own callback.
    ASSERT_TRUE(burns.advance_to(*world, 2.0, [&](const EnemyRecord&, std::int64_t) {
        ++dealt;
        burns.clear();
    }));
    EXPECT_EQ(dealt, 1);
    EXPECT_EQ(lost(*world, enemy) + lost(*world, other), 5);
    ASSERT_TRUE(burns.apply(record(), "burn_fireball", 5, 3.0, 0.5, 2.0));
    run(2.0, 2.2);
    burns.clear();
    run(2.2, 6.0);
    EXPECT_TRUE(ticks.empty());
}

TEST_F(BurnTimelineTest, BurnsThatCouldNeverEndAreRefusedWithAReason) {
    // Every ordered comparison with NaN is false, so a plain test such as interval <= 0 lets it
    // pass; it needs a check of its own.
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double INF = std::numeric_limits<double>::infinity();
    struct Case {
        double duration, interval, at;
        const char* why;
    };
    for (const Case& c : {Case{3.0, 0.0, 0.0, "no interval"}, Case{3.0, -0.5, 0.0, "a negative interval"},
                          Case{3.0, NaN, 0.0, "an interval that is not a number"},
                          Case{3.0, INF, 0.0, "an endless interval"}, Case{NaN, 0.5, 0.0, "no duration"},
                          Case{INF, 0.5, 0.0, "an endless duration"}, Case{3.0, 0.5, INF, "a time without end"}}) {
        // Emptied for each row, so that a message left by the row before cannot pass for this
        // one's.
        burns.last_error.clear();
        EXPECT_FALSE(burns.apply(record(), "burn_fireball", 5, c.duration, c.interval, c.at)) << c.why;
        EXPECT_FALSE(burns.last_error.empty()) << c.why;
        EXPECT_TRUE(burns.entries().empty()) << c.why;
    }
    ASSERT_TRUE(burns.apply(record(), "burn_fireball", 5, 3.0, 0.5, 0.0));
    burns.last_error.clear();
    EXPECT_FALSE(burns.advance_to(*world, INF));
    EXPECT_FALSE(burns.advance_to(*world, NaN));
    EXPECT_FALSE(burns.last_error.empty());
    EXPECT_EQ(lost(*world, enemy), 0) << "nothing dealt for a time that is not finite";
    // The refused advances leave the schedule alone too: the first tick still waits at 0.5.
    EXPECT_DOUBLE_EQ(burns.entry(enemy)->next, 0.5);
}

}  // namespace
}  // namespace game::raid_test

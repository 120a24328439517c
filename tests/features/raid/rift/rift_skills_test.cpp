/*
 * Tests the rift's auto-skills by calling RiftSkills::advance with chosen lengths of time on a
 * fake floor, so casts, flights and pulses fall on exact moments. A test places enemies, holds
 * cards in the deck and advances; the skills pick up newly held cards by themselves and keep a
 * cooldown for each. Casts leave shots, areas and effects, which later advances move, pulse or
 * end. Each rift_world() call replaces the fixture's session, deck and skills, so cards must be
 * held again and the skills pointer belongs to the newest world. Several tests park an enemy far
 * away, because the skills stop once the last one is dead.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "features/raid/rift/rift_skills_fixture.h"

namespace game::raid_test {
namespace {

using engine::Vector2;

// Where the fixture puts the player; distances in these tests are measured from here.
constexpr Vector2 PLAYER{200, 200};

// ---------------------------------------------------------------- casting on the interval

struct KindCase {
    // One auto card, the seconds between its casts as set by the fixture's pack, and the check to
    // make after its first cast.
    const char* card;
    double interval;
    // What the first cast left, checked right after it.
    std::function<void(RaidWorld&, RiftSkills&, const std::string& enemy, std::int64_t hp_before)> cast;
};

// Joins the rift fixture to gtest's parameter interface, so one test body runs once for each card.
class RiftSkillKindsTest : public RiftSkillsTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(RiftSkillKindsTest, FiresOneFullIntervalAfterItIsHeldAndRearms) {
    const KindCase& c = GetParam();
    auto world = rift_world();
    // 50 px to the right of the player, inside the reach or radius of each attacking skill.
    const std::string enemy = place(*world, {250, 200});
    // Half health leaves room for the pulse to heal its full amount.
    session->raid.hp = session->raid.max_hp / 2;
    const std::int64_t hp_before = session->raid.hp;
    hold(c.card);

    // The card was never synced by hand: advance() finds it in the deck and starts it with a full
    // interval. Stopping 1 ms short shows that nothing comes early.
    skills->advance(*world, c.interval - 0.001);
    EXPECT_TRUE(skills->shots.empty() && skills->areas.empty() && skills->effects.empty()) << "nothing before";
    EXPECT_EQ(hp_of(*world, enemy), 1000);
    EXPECT_EQ(session->rift_shield, 0);
    EXPECT_EQ(session->raid.hp, hp_before);

    skills->advance(*world, 0.001);
    c.cast(*world, *skills, enemy, hp_before);
    ASSERT_TRUE(skills->cooldown(c.card));
    // The clock ends exactly on the cast, so the whole interval is still ahead. It also shows that
    // the cooldown restarts at the cast and not when the shot or area is over.
    EXPECT_NEAR(*skills->cooldown(c.card), c.interval, 1e-9) << "re-armed at the cast";
    EXPECT_NEAR(skills->time, c.interval, 1e-9);
}

// Each entry states what one skill leaves at the moment of its cast. The last argument names the
// cases by cutting the five characters of \"rift_\" off the card id, so rift_bolt runs as bolt.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, RiftSkillKindsTest,
    ::testing::Values(
        KindCase{"rift_bolt", 1.0,
                 [](RaidWorld&, RiftSkills& s, const std::string& enemy, std::int64_t) {
                     ASSERT_EQ(s.shots.size(), 1u);
                     EXPECT_EQ(s.shots[0].target, enemy);
                     EXPECT_EQ(s.shots[0].damage, 10);
                     // The full range is still left, because the clock stops at the launch and the
                     // dart has not flown yet.
                     EXPECT_DOUBLE_EQ(s.shots[0].remaining, 400.0);
                     EXPECT_EQ(s.shots[0].direction, Vector2(1, 0));
                     EXPECT_TRUE(s.shots[0].picture.over_actors);
                 }},
        KindCase{"rift_chain", 1.0,
                 [](RaidWorld& w, RiftSkills& s, const std::string& enemy, std::int64_t) {
                     // A chain hurts at the cast itself, with no flight in between: 1000 - 10 =
                     // 990.
                     EXPECT_EQ(w.find_enemy(enemy)->hp, 990);
                     ASSERT_EQ(s.effects.size(), 1u);
                     EXPECT_EQ(s.effects[0].picture.kind, RiftPictureKind::chain);
                     EXPECT_DOUBLE_EQ(s.effects[0].left, 0.18);
                     // Points are relative to the picture's own position, so the enemy at x 250
                     // appears as 50. The picture sits 18 px above the player.
                     EXPECT_EQ(s.effects[0].picture.points, (std::vector<Vector2>{{0, 0}, {50, 0}}));
                     EXPECT_EQ(s.effects[0].picture.position, PLAYER - Vector2(0, 18));
                 }},
        KindCase{"rift_blade", 2.0,
                 [](RaidWorld& w, RiftSkills& s, const std::string& enemy, std::int64_t) {
                     ASSERT_EQ(s.areas.size(), 1u);
                     EXPECT_EQ(s.areas[0].kind, RiftPictureKind::blade);
                     EXPECT_EQ(s.areas[0].point, PLAYER);
                     // The pulse time counts from the start of the area, so the first hit falls
                     // 0.25 s after the cast.
                     EXPECT_DOUBLE_EQ(s.areas[0].next, 0.25);
                     EXPECT_EQ(w.find_enemy(enemy)->hp, 1000) << "the first pulse comes one period later";
                 }},
        KindCase{"rift_acid", 3.0,
                 [](RaidWorld&, RiftSkills& s, const std::string&, std::int64_t) {
                     ASSERT_EQ(s.areas.size(), 1u);
                     EXPECT_EQ(s.areas[0].kind, RiftPictureKind::acid);
                     EXPECT_EQ(s.areas[0].point, Vector2(250, 200)) << "on the enemy";
                     // 10 x 5000 / 10000 = 5 for each pulse.
                     EXPECT_EQ(s.areas[0].damage, 5);
                     EXPECT_EQ(s.areas[0].picture.boundary.size(), 48u);
                 }},
        KindCase{"rift_meteor", 2.0,
                 [](RaidWorld&, RiftSkills& s, const std::string&, std::int64_t) {
                     ASSERT_EQ(s.areas.size(), 1u);
                     EXPECT_EQ(s.areas[0].point, Vector2(250, 200));
                     // The delay is kept as the length of the area, which strikes when it ends;
                     // the picture runs for the same time.
                     EXPECT_DOUBLE_EQ(s.areas[0].duration, 0.5);
                     EXPECT_DOUBLE_EQ(s.areas[0].picture.duration, 0.5);
                 }},
        KindCase{"rift_frost", 2.0,
                 [](RaidWorld& w, RiftSkills& s, const std::string& enemy, std::int64_t) {
                     const EnemyRecord* e = w.find_enemy(enemy);
                     EXPECT_EQ(e->hp, 990);
                     // An ordinary enemy takes the card's slow in full; elites are tested
                     // separately.
                     EXPECT_EQ(e->rift_slow_bp, 3333);
                     EXPECT_DOUBLE_EQ(e->rift_slow_remaining, 1.5);
                     ASSERT_EQ(s.effects.size(), 1u);
                     EXPECT_EQ(s.effects[0].picture.kind, RiftPictureKind::frost);
                 }},
        KindCase{"rift_shield", 4.0,
                 [](RaidWorld& w, RiftSkills& s, const std::string&, std::int64_t) {
                     const GameSession& session = *w.session();
                     // The shield is a share of maximum health, not of the halved health set
                     // above.
                     EXPECT_EQ(session.rift_shield, std::llround(session.raid.max_hp * 0.25));
                     EXPECT_DOUBLE_EQ(session.rift_shield_remaining, 3.0);
                     ASSERT_TRUE(s.shield);
                     EXPECT_TRUE(s.shield->visible);
                     EXPECT_EQ(s.shield->position, PLAYER - Vector2(0, 20));
                 }},
        KindCase{"rift_pulse", 4.0,
                 [](RaidWorld& w, RiftSkills& s, const std::string&, std::int64_t hp_before) {
                     const GameSession& session = *w.session();
                     // From half health a fifth of the maximum still fits, so the cap does not
                     // interfere here.
                     EXPECT_EQ(session.raid.hp, hp_before + std::llround(session.raid.max_hp * 0.2));
                     ASSERT_EQ(s.effects.size(), 1u);
                     EXPECT_EQ(s.effects[0].picture.kind, RiftPictureKind::pulse);
                     EXPECT_DOUBLE_EQ(s.effects[0].picture.radius, 36.0);
                 }}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.card).substr(5); });

TEST_F(RiftSkillsTest, ASkillTakenLaterWaitsItsOwnIntervalAndTheEnergyReadiesEveryOne) {
    auto world = rift_world();
    const std::string enemy = place(*world, {250, 200});
    hold("rift_chain");
    // Half of the chain's one-second interval passes before the second card is held.
    skills->advance(*world, 0.5);
    hold("rift_pulse");
    // The sync gives the new card its own full 4 s and leaves the chain at 0.5 s.
    skills->sync_cards(*world);
    ASSERT_EQ(skills->remaining.size(), 2u);
    EXPECT_EQ(skills->remaining[0].card_id, "rift_chain") << "in the order first held";
    EXPECT_DOUBLE_EQ(skills->remaining[0].seconds, 0.5);
    EXPECT_DOUBLE_EQ(skills->remaining[1].seconds, 4.0);
    skills->sync_cards(*world);
    EXPECT_DOUBLE_EQ(skills->remaining[1].seconds, 4.0) << "a held skill keeps its running cooldown";

    // Health of 1 makes any healing by the pulse visible.
    session->raid.hp = 1;
    hold("rift_shield");  // taken with the energy, not yet synced
    // The reset has to reach the shield card as well, although it is held but has no cooldown
    // entry yet; otherwise it would still wait its 4 s.
    skills->reset_cooldowns();
    skills->advance(*world, 1.0 / 60.0);
    EXPECT_EQ(hp_of(*world, enemy), 990) << "the chain on the first step";
    EXPECT_GT(session->raid.hp, 1) << "and the pulse";
    EXPECT_GT(session->rift_shield, 0) << "and the skill taken with the energy";
}

TEST_F(RiftSkillsTest, TheCastsAndPulsesDoNotDependOnTheStepLength) {
    // Chain every second and blade pulses every 0.25 s from 2.25 s: hits at 1, 2, 2.25, 2.5,
    // 2.75, 3 (chain and blade) of 10 each by 3.5 s.
    for (const auto& [step, count] : std::vector<std::pair<double, int>>{{3.5, 1}, {0.5, 7}, {1.0 / 60.0, 210}}) {
        // Each step length gets its own world and the same 3.5 s in total. In the single long
        // step, casts and pulses must still happen one after another at their own times.
        auto world = rift_world();
        const std::string enemy = place(*world, {250, 200});
        hold("rift_chain");
        hold("rift_blade");
        for (int i = 0; i < count; ++i) skills->advance(*world, step);
        // Three chain hits and four blade pulses make seven hits of 10, so 930 is left. The next
        // blades would not come before 4 s.
        EXPECT_EQ(hp_of(*world, enemy), 1000 - 70) << "steps of " << step;
        EXPECT_NEAR(skills->time, 3.5, 1e-9);
        EXPECT_TRUE(skills->areas.empty()) << "the blades ended with their fourth pulse";
    }
}

TEST_F(RiftSkillsTest, ThreeDartsWithOneEnemyAllFlyAtItAndNoEnemySpendsTheInterval) {
    auto world = rift_world();
    const std::string enemy = place(*world, {400, 200});
    hold("rift_bolt", 2);
    // At level 2 the card throws three darts in one cast.
    skills->advance(*world, 1.0);
    ASSERT_EQ(skills->shots.size(), 3u);
    for (const RiftShot& shot : skills->shots) EXPECT_EQ(shot.target, enemy);
    // A set drops repeated uids, so its size of 3 proves that the pictures are distinct.
    std::set<std::string> uids;
    for (const RiftShot& shot : skills->shots) uids.insert(shot.picture.uid);
    EXPECT_EQ(uids.size(), 3u) << "one picture each";
    // 200 px at 600 px/s take a third of a second, so half a second is enough for all three to
    // land.
    skills->advance(*world, 0.5);
    EXPECT_TRUE(skills->shots.empty());
    EXPECT_EQ(hp_of(*world, enemy), 970);

    // A second world with its own deck and skills; from here on `skills` refers to this one.
    auto far = rift_world();
    place(*far, {700, 200});  // 500 px away, beyond the reach of 400
    hold("rift_bolt", 2);
    skills->advance(*far, 1.0);
    EXPECT_TRUE(skills->shots.empty());
    EXPECT_DOUBLE_EQ(*skills->cooldown("rift_bolt"), 1.0) << "the interval is spent all the same";
}

TEST_F(RiftSkillsTest, DartsOfOneCastTakeEveryEnemyInReachBeforeAnyTwice) {
    auto world = rift_world();
    // The two reachable enemies stand 100 and 250 px away, the third 450 px.
    const std::string near = place(*world, {300, 200});
    const std::string far = place(*world, {200, 450});
    place(*world, {200, 650});  // beyond the reach of 400
    hold("rift_bolt", 2);
    skills->advance(*world, 1.0);
    std::vector<std::string> targets;
    for (const RiftShot& shot : skills->shots) targets.push_back(shot.target);
    // Nearest first, then the next one, and the third dart starts over with the nearest because
    // nobody else is in reach.
    EXPECT_EQ(targets, (std::vector<std::string>{near, far, near}));
}

TEST_F(RiftSkillsTest, AChainJumpsByTheShorterReachAndNeverHitsTheSameEnemyTwice) {
    // The first jump reaches 300 px from the player, the next 150 px from the enemy hit.
    struct Case {
        const char* name;
        Vector2 second;
        bool second_hit;
    };
    for (const Case& c : {Case{"130 px on, 380 px from the player", {580, 200}, true},
                          Case{"180 px on", {450, 380}, false}}) {
        auto world = rift_world();
        // The first enemy stands 250 px from the player, within the 300 px of the opening jump.
        const std::string first = place(*world, {450, 200});
        const std::string second = place(*world, c.second);
        hold("rift_chain");
        skills->advance(*world, 1.0);
        EXPECT_EQ(hp_of(*world, first), 990) << c.name;
        EXPECT_EQ(hp_of(*world, second), c.second_hit ? 990 : 1000) << c.name;
        ASSERT_EQ(skills->effects.size(), 1u);
        // The line starts at the player and adds a point for each enemy hit: three points for two
        // hits, two for one.
        EXPECT_EQ(skills->effects[0].picture.points.size(), c.second_hit ? 3u : 2u) << c.name;
    }

    auto lone = rift_world();
    const std::string only = place(*lone, {300, 200});
    hold("rift_chain");  // two jumps, one enemy
    skills->advance(*lone, 1.0);
    // The second jump finds nobody new and is lost, so the enemy takes 10 and not 20.
    EXPECT_EQ(hp_of(*lone, only), 990);
}

TEST_F(RiftSkillsTest, ADartHitsWhatCrossesItsPathAndTurnsWhenItsTargetDies) {
    {
        auto world = rift_world();
        const std::string target = place(*world, {500, 200});
        hold("rift_bolt");
        skills->advance(*world, 1.0);
        // Placed after the launch, so the dart was already aimed at the enemy behind it.
        const std::string blocker = place(*world, {300, 200});
        // Half a second would carry the dart 300 px, far enough to reach the original target if
        // nothing stood in the way.
        skills->advance(*world, 0.5);
        EXPECT_EQ(hp_of(*world, blocker), 990) << "struck on the way";
        EXPECT_EQ(hp_of(*world, target), 1000);
        EXPECT_TRUE(skills->shots.empty());
    }
    {
        auto world = rift_world();
        const std::string first = place(*world, {500, 200});
        // The first enemy is nearer, at 300 px, so the dart starts out towards that one.
        const std::string second = place(*world, {250, 520});  // 324 px from the player
        hold("rift_bolt");
        skills->advance(*world, 1.0);
        ASSERT_EQ(skills->shots.size(), 1u);
        ASSERT_EQ(skills->shots[0].target, first);
        // Killed while the dart is in the air, which leaves it without a target on the next step.
        world->kill_enemy(*world->find_enemy(first));
        // One short step flies 10 px and leaves 390 of the 400, more than the distance to the
        // second enemy, so the dart may turn to it.
        skills->advance(*world, 1.0 / 60.0);
        ASSERT_EQ(skills->shots.size(), 1u);
        EXPECT_EQ(skills->shots[0].target, second) << "the nearest within the flight left";
        // 0.6 s allow 360 px of flight, enough for the roughly 320 px that remain.
        skills->advance(*world, 0.6);
        EXPECT_EQ(hp_of(*world, second), 990);
    }
    {
        auto world = rift_world();
        const std::string only = place(*world, {500, 200});
        place(*world, {1500, 900});  // far beyond any flight; keeps the floor going
        hold("rift_bolt");
        skills->advance(*world, 1.0);
        world->kill_enemy(*world->find_enemy(only));
        skills->advance(*world, 0.25);
        ASSERT_EQ(skills->shots.size(), 1u);
        EXPECT_TRUE(skills->shots[0].target.empty());
        EXPECT_EQ(skills->shots[0].direction, Vector2(1, 0)) << "straight on";
        // A quarter of a second at 600 px/s is 150 px, so the dart is at x 350 and has 250 px
        // left.
        EXPECT_NEAR(skills->shots[0].position.x, 200 + 600 * 0.25, 1e-6);
        // Another half second would be 300 px, more than the flight left, so the dart ends in the
        // open.
        skills->advance(*world, 0.5);
        EXPECT_TRUE(skills->shots.empty()) << "its flight of 400 px is over";
    }
}

TEST_F(RiftSkillsTest, WallsStopTargetsAreasAndDarts) {
    // A wall from x 225 to 235 between the player and an enemy 55 px away.
    struct Case {
        // The seconds cover the card's interval and, for the bolt and the blade, the time in which
        // a dart could arrive or the pulses could run.
        const char* card;
        double seconds;
    };
    for (const Case& c : {Case{"rift_bolt", 1.5}, Case{"rift_chain", 1.0}, Case{"rift_blade", 3.0},
                          Case{"rift_acid", 3.0}, Case{"rift_meteor", 2.0}, Case{"rift_frost", 2.0}}) {
        auto world = rift_world();
        wall(*world, 225, 100, 10, 200);
        // Within the range and radius of each card listed, so distance cannot be the reason that
        // nothing is hit.
        const std::string enemy = place(*world, {255, 200});
        hold(c.card);
        skills->advance(*world, c.seconds);
        EXPECT_EQ(hp_of(*world, enemy), 1000) << c.card;
        EXPECT_TRUE(skills->shots.empty()) << c.card;
        // The blade is centred on the player and needs no target, so it is cast even here, and the
        // wall has to stop its pulses. The aimed skills find no target and leave no area at all.
        if (std::string(c.card) != "rift_blade") {
            EXPECT_TRUE(skills->areas.empty()) << c.card << ": no target";
        }
        EXPECT_EQ(world->find_enemy(enemy)->rift_slow_bp, 0) << c.card;
    }

    // A dart flying into a wall ends there.
    auto world = rift_world();
    const std::string enemy = place(*world, {350, 200});
    hold("rift_bolt");
    skills->advance(*world, 1.0);
    // Built after the cast, since with the wall already standing the dart would never have been
    // launched. It stands 80 px ahead of the dart and well short of the enemy.
    wall(*world, 280, 100, 10, 200);
    skills->advance(*world, 0.5);
    EXPECT_TRUE(skills->shots.empty());
    EXPECT_EQ(hp_of(*world, enemy), 1000);
}

TEST_F(RiftSkillsTest, APoolPictureIsCutByTheWallItMeets) {
    auto world = rift_world();
    wall(*world, 280, 100, 10, 200);  // 30 px right of the pool's centre
    // The target stands 50 px from the player with a clear view; the pool is laid on its position.
    place(*world, {250, 200});
    hold("rift_acid");
    skills->advance(*world, 3.0);
    ASSERT_EQ(skills->areas.size(), 1u);
    const std::vector<Vector2>& boundary = skills->areas[0].picture.boundary;
    ASSERT_EQ(boundary.size(), 48u);
    // Boundary points are relative to the centre and run round the circle in 48 steps of 7.5
    // degrees, starting to the right. Point 0 meets the wall after 30 px and is drawn at 98 % of
    // that, 29.4 px.
    EXPECT_NEAR(boundary[0].x, 30 * 0.98, 1e-6) << "short of the wall";
    EXPECT_NEAR(boundary[0].y, 0.0, 1e-9);
    // Point 24 is half a turn on and point 12 a quarter; neither direction meets the wall within
    // 60 px.
    EXPECT_NEAR(boundary[24].x, -60.0, 1e-6) << "the free side keeps the radius";
    EXPECT_NEAR(boundary[12].length(), 60.0, 1e-6);
}

TEST_F(RiftSkillsTest, OverlappingAcidPoolsHurtOncePerPeriodAsTheStrongest) {
    auto world = rift_world();
    const std::string enemy = place(*world, {250, 200});
    place(*world, {1500, 900});  // keeps the floor going
    // Lays a pool straight into the list, without a cast, so that its damage and age can be chosen
    // freely.
    const auto pool = [&](std::int64_t damage, double elapsed) {
        RiftArea area;
        area.kind = RiftPictureKind::acid;
        area.point = {250, 200};
        area.radius = 60;
        area.damage = damage;
        area.tick = 0.5;
        // The next pulse is set at 0.5 of the pool's own age, so a pool already 0.2 s old pulses
        // 0.3 s from now.
        area.elapsed = elapsed;
        area.next = 0.5;
        area.duration = 2.0;
        area.picture.uid = "pool_" + std::to_string(damage);
        skills->areas.push_back(area);
    };
    pool(5, 0.0);  // pulses at 0.5, 1.0, 1.5, 2.0
    pool(8, 0.2);  // pulses at 0.3, 0.8, 1.3, 1.8
    skills->advance(*world, 0.3);
    EXPECT_EQ(hp_of(*world, enemy), 992);
    ASSERT_EQ(skills->acid_next_hits.count(enemy), 1u) << "kept by uid";
    // The hit at 0.3 s closes the enemy to acid for one period, until 0.8 s, whichever pool
    // pulses.
    EXPECT_NEAR(skills->acid_next_hits[enemy], 0.8, 1e-9);
    skills->advance(*world, 0.49);
    EXPECT_EQ(hp_of(*world, enemy), 992) << "the weaker pool's pulse at 0.5 is within the period";
    // The clock reaches 0.8 s, where the stronger pool's next pulse falls and the period is over,
    // so 8 more are taken.
    skills->advance(*world, 0.01);
    EXPECT_EQ(hp_of(*world, enemy), 984);
    // At 1.25 s the weaker pool has pulsed again, at 1.0 s, and was shut out once more.
    skills->advance(*world, 0.45);
    EXPECT_EQ(hp_of(*world, enemy), 984);
    skills->advance(*world, 0.05);
    EXPECT_EQ(hp_of(*world, enemy), 976) << "8 once a period, never 13";

    world->kill_enemy(*world->find_enemy(enemy));
    // The distant enemy keeps the skills running, so this step can drop the entry of the dead one.
    skills->advance(*world, 0.01);
    EXPECT_TRUE(skills->acid_next_hits.empty()) << "forgotten with its enemy";
}

TEST_F(RiftSkillsTest, AMeteorStrikesWhereItsTargetStoodAfterTheDelay) {
    auto world = rift_world();
    const std::string target = place(*world, {300, 200});
    hold("rift_meteor");
    skills->advance(*world, 2.0);
    // Moved away by hand after the aim was taken; the strike must stay at (300, 200) and not
    // follow.
    world->find_enemy(target)->position = {600, 200};
    // 20 px from the aimed point, so it is hit although it was not there when the meteor was cast.
    const std::string newcomer = place(*world, {320, 200});
    skills->advance(*world, 0.499);
    EXPECT_EQ(hp_of(*world, newcomer), 1000);
    skills->advance(*world, 0.001);
    // 10 x 20000 / 10000 = 20 damage.
    EXPECT_EQ(hp_of(*world, newcomer), 980);
    EXPECT_EQ(hp_of(*world, target), 1000);
    EXPECT_TRUE(skills->areas.empty());
    // The area is gone and a separate impact effect takes its place, with the centre and radius of
    // the strike.
    ASSERT_EQ(skills->effects.size(), 1u);
    EXPECT_EQ(skills->effects[0].picture.kind, RiftPictureKind::impact);
    EXPECT_EQ(skills->effects[0].picture.position, Vector2(300, 200));
    EXPECT_DOUBLE_EQ(skills->effects[0].picture.radius, 60.0);
}

TEST_F(RiftSkillsTest, FrostSlowsAnEliteByItsShareAndReplacesAnEarlierSlow) {
    auto world = rift_world();
    const std::string elite = place(*world, {280, 200});
    const std::string plain = place(*world, {120, 200});
    world->find_enemy(elite)->rift_elite = true;
    // A stronger and longer slow than the card's, to show that the new cast replaces it instead of
    // keeping the larger.
    world->find_enemy(plain)->rift_slow_bp = 9000;
    world->find_enemy(plain)->rift_slow_remaining = 10.0;
    hold("rift_frost");
    skills->advance(*world, 2.0);
    // The exact share is 1666.5, which rounds up.
    EXPECT_EQ(world->find_enemy(elite)->rift_slow_bp, 1667) << "3333 x 5000 / 10000, rounded";
    EXPECT_EQ(world->find_enemy(plain)->rift_slow_bp, 3333);
    EXPECT_DOUBLE_EQ(world->find_enemy(plain)->rift_slow_remaining, 1.5);

    // The clock is at 3.5 s, before the next frost at 4 s, so nothing renews the slow.
    skills->advance(*world, 1.5);
    EXPECT_EQ(world->find_enemy(plain)->rift_slow_bp, 0) << "the slow ran out";
    EXPECT_DOUBLE_EQ(world->find_enemy(plain)->rift_slow_remaining, 0.0);
}

TEST_F(RiftSkillsTest, AShieldCastReplacesTheRunningOneAndThePulseStopsAtFullHealth) {
    auto world = rift_world();
    place(*world, {250, 200});
    // Far larger and longer than the card's shield. The supply in the map tests would keep the
    // larger values; a cast of the skill overwrites both.
    session->rift_shield = 100000;
    session->rift_shield_remaining = 10.0;
    // One point below the maximum, so the pulse's fifth would overshoot without the cap.
    session->raid.hp = session->raid.max_hp - 1;
    hold("rift_shield");
    hold("rift_pulse");
    skills->advance(*world, 1.0);
    // No cast has happened yet after 1 s: the picture follows the session's shield, wherever it
    // came from.
    ASSERT_TRUE(skills->shield) << "a running shield is shown";
    EXPECT_TRUE(skills->shield->visible);
    // Both cards come due at 4 s, so the advance ends exactly on their casts.
    skills->advance(*world, 3.0);
    EXPECT_EQ(session->rift_shield, std::llround(session->raid.max_hp * 0.25)) << "replaced though smaller";
    EXPECT_DOUBLE_EQ(session->rift_shield_remaining, 3.0);
    EXPECT_EQ(session->raid.hp, session->raid.max_hp);

    // At 7 s the shield has used up its 3 s and the next cast is still a second away. The picture
    // is kept and merely hidden.
    skills->advance(*world, 3.0);
    EXPECT_EQ(session->rift_shield, 0);
    ASSERT_TRUE(skills->shield);
    EXPECT_FALSE(skills->shield->visible) << "hidden once the shield ran out";
}

TEST_F(RiftSkillsTest, NoCastFollowsTheKillOfTheLastEnemyInTheSameStep) {
    auto world = rift_world();
    // With 10 hit points the enemy dies from a single chain hit.
    const std::string last = place(*world, {250, 200}, 10);
    hold("rift_chain");  // due at 1 s, kills
    // Syncing after each card fixes their order, so at 1 s the chain comes before the bolt.
    skills->sync_cards(*world);
    hold("rift_bolt");  // due at the same moment, after the chain
    skills->sync_cards(*world);
    hold("rift_pulse");  // would be due at 4 s
    session->raid.hp = 1;
    // One advance runs past all three due times, so just the end of the fight can hold back the
    // bolt and the pulse.
    skills->advance(*world, 5.0);
    EXPECT_EQ(world->find_enemy(last)->alive, false);
    EXPECT_TRUE(skills->shots.empty()) << "the bolt stays uncast";
    // The bolt was due and found the floor won, so it stays ready at 0 instead of spending its
    // interval.
    EXPECT_DOUBLE_EQ(*skills->cooldown("rift_bolt"), 0.0);
    EXPECT_EQ(session->raid.hp, 1) << "no pulse after the floor was won";
    EXPECT_NEAR(skills->time, 1.0, 1e-9) << "the rest of the step is dropped";
}

TEST_F(RiftSkillsTest, NothingRunsOutsideAFoughtFloor) {
    struct Case {
        const char* name;
        // Brings about one reason to stand still, through the world, the controller or the
        // session.
        std::function<void(RaidWorld&, FakeController&, GameSession&)> make;
    };
    const std::vector<Case> cases{
        {"choosing",
         [](RaidWorld&, FakeController& f, GameSession&) { f.floor_state = FloorState::choosing; }},
        {"cleared", [](RaidWorld&, FakeController& f, GameSession&) { f.floor_state = FloorState::cleared; }},
        {"paused", [](RaidWorld& w, FakeController&, GameSession&) { w.set_paused(true); }},
        {"no hit points", [](RaidWorld&, FakeController&, GameSession& s) { s.raid.hp = 0; }},
        {"settling", [](RaidWorld&, FakeController&, GameSession& s) { s.raid.settling = true; }},
    };
    for (const Case& c : cases) {
        auto world = rift_world();
        const std::string enemy = place(*world, {250, 200});
        hold("rift_chain");
        // Half a second of normal running gives the clock and the cooldown values that must then
        // stay as they are.
        skills->advance(*world, 0.5);
        // The shield and the slow are set by hand, since both timers are counted down by the same
        // advance and must stop with it.
        session->rift_shield = 50;
        session->rift_shield_remaining = 2.0;
        world->find_enemy(enemy)->rift_slow_bp = 1000;
        world->find_enemy(enemy)->rift_slow_remaining = 1.0;
        c.make(*world, *fake, *session);
        // Two seconds would be enough for two chain hits if the skills still ran.
        skills->advance(*world, 2.0);
        EXPECT_DOUBLE_EQ(skills->time, 0.5) << c.name;
        EXPECT_DOUBLE_EQ(*skills->cooldown("rift_chain"), 0.5) << c.name;
        EXPECT_EQ(hp_of(*world, enemy), 1000) << c.name;
        EXPECT_DOUBLE_EQ(session->rift_shield_remaining, 2.0) << c.name << ": the shield's time stands still";
        EXPECT_DOUBLE_EQ(world->find_enemy(enemy)->rift_slow_remaining, 1.0) << c.name;
    }
}

TEST_F(RiftSkillsTest, ClearingEmptiesEveryAttackAndKeepsTheCooldowns) {
    auto world = rift_world();
    const std::string enemy = place(*world, {300, 200});
    // Out of reach of each skill held here; it keeps the fight going whatever happens to the near
    // enemy.
    place(*world, {1500, 900});
    hold("rift_bolt");
    hold("rift_chain");
    hold("rift_acid");
    session->rift_shield = 20;
    session->rift_shield_remaining = 9.0;
    // The bolt fires at each full second, so the dart of 4 s has flown just 12 of its 100 px. The
    // pool cast at 3 s has pulsed at 3.5 and 4 s.
    skills->advance(*world, 4.02);  // a dart just launched, a pool that has bitten
    ASSERT_FALSE(skills->shots.empty());
    ASSERT_FALSE(skills->areas.empty());
    ASSERT_FALSE(skills->acid_next_hits.empty());
    ASSERT_TRUE(skills->shield);
    skills->advance(*world, 0.01);
    // A copy taken right before the clear, so any change to a cooldown comes from the clear
    // itself.
    const auto cooldowns = skills->remaining;

    skills->clear(*world);
    EXPECT_TRUE(skills->shots.empty());
    EXPECT_TRUE(skills->areas.empty());
    EXPECT_TRUE(skills->effects.empty());
    EXPECT_TRUE(skills->acid_next_hits.empty());
    EXPECT_FALSE(skills->shield);
    EXPECT_TRUE(skills->pictures().empty());
    ASSERT_EQ(skills->remaining.size(), cooldowns.size());
    for (std::size_t i = 0; i < cooldowns.size(); ++i) {
        EXPECT_DOUBLE_EQ(skills->remaining[i].seconds, cooldowns[i].seconds);
    }
    // The clock goes on from where it was: 4.02 + 0.01.
    EXPECT_NEAR(skills->time, 4.03, 1e-9);
    // Clearing removes attacks still under way but does not take back damage already done.
    EXPECT_LT(hp_of(*world, enemy), 1000);
}

TEST_F(RiftSkillsTest, TheWorldStepsTheSkillsAndTheEndOfTheRaidClearsThem) {
    auto world = rift_world();
    // Plenty of health, so neither enemy dies and ends the fight before the checks.
    const std::string enemy = place(*world, {300, 200}, 100000);
    place(*world, {1500, 900}, 100000);
    hold("rift_chain");
    hold("rift_bolt");
    // Here the world's own steps drive the skills, not direct calls to advance().
    run(*world, 59);
    EXPECT_EQ(hp_of(*world, enemy), 100000) << "not before one full second of steps";
    // The 61 steps together pass the full second, and the dart launched there still has most of
    // its 100 px to fly.
    run(*world, 2);
    EXPECT_EQ(hp_of(*world, enemy), 100000 - 10) << "the chain fired once";
    EXPECT_FALSE(skills->shots.empty()) << "and the dart flies";

    fake->floor_state = FloorState::choosing;
    // Cooldowns and clock are copied after the switch to choosing, and the 30 steps that follow
    // must leave them alone.
    const auto cooldowns = skills->remaining;
    const double time = skills->time;
    run(*world, 30);
    EXPECT_DOUBLE_EQ(skills->time, time) << "the card choice stops the clock";
    EXPECT_DOUBLE_EQ(skills->remaining[0].seconds, cooldowns[0].seconds);

    // Back in battle before the end, so it is the end of the raid and not the card choice that
    // empties the attacks.
    fake->floor_state = FloorState::battle;
    world->finish(false, RaidWorld::OUT_OF_HEALTH);
    EXPECT_TRUE(skills->pictures().empty());
    EXPECT_TRUE(skills->shots.empty());
}

}  // namespace
}  // namespace game::raid_test

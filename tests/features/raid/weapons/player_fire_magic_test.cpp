/*
 * Checks a fire weapon with two attacks: a homing fireball that sets its target burning, and a
 * meteor that lands after a delay and leaves burning ground. Release puts shots and meteors on the
 * weapon's own clock, time; advance moves that clock, lands meteors, checks the fields, and lets
 * the shared burns deal their ticks, then keeps flashes, numbers and markers in line. Some tests
 * step the whole world to cover requests, windup and cooldown, others advance only the weapon for
 * exact instants. Damage is fixed at release, and clear may come at any moment, even inside a hit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "features/raid/fire_fixture.h"
#include "features/raid/layout/map_layout.h"

namespace game::raid_test {
namespace {

using engine::Vector2;

class PlayerFireMagicTest : public FireWorldTest {
protected:
    void SetUp() override {
        FireWorldTest::SetUp();
        // One step, so that the camera shows the player's surroundings (y 30..570).
        world->step(STEP);
        // The weapon's clock from zero, so that times below read as in the rules.
        fire->time = 0.0;
    }

    // Advances the weapon in whole steps until its clock reaches `until`, calling `each` after
    // every step.
    void advance_to(double until, const std::function<void()>& each = {}) {
        while (fire->time < until - 1e-9) {
            fire->advance(*world, std::min(STEP, until - fire->time));
            if (each) each();
        }
    }
};

TEST_F(PlayerFireMagicTest, AFireballBurnsTheLivingEnemyItHitsAndAKillingHitSetsNoBurn) {
    put_player(*world, {100, 100});
    const std::string target = place(*world, {250, 100});
    fire->begin_draw(fireball_skill(), *world);
    EXPECT_EQ(fire->locked_direction, Vector2(1, 0));
    fire->release(*world, fireball_skill(), 10, 0.0);
    ASSERT_EQ(fire->shots.size(), 1u);
    EXPECT_EQ(fire->shots[0].target, target);
    EXPECT_EQ(fire->shots[0].burn_damage, 4);
    EXPECT_NEAR(fire->shots[0].position.x, 130, 1e-9) << "the launch hop";
    advance_to(0.3);
    EXPECT_TRUE(fire->shots.empty());
    EXPECT_EQ(lost(*world, target), 10);
    ASSERT_TRUE(fire->burns.contains(target));
    // The burn starts at the hit and first ticks one interval of 0.5 s later, so its next tick
    // gives the hit time back without knowing the flight time.
    const double hit_time = fire->burns.entry(target)->next - 0.5;
    // The hit flash over the enemy, raised to the fireball's height.
    ASSERT_EQ(fire->flashes.size(), 1u);
    EXPECT_EQ(fire->flashes[0].position, Vector2(250, 100));
    EXPECT_EQ(fire->flashes[0].lift, 19.0);
    EXPECT_EQ(fire->flashes[0].size, 32.0);
    EXPECT_FALSE(fire->flashes[0].under_actors);
    // 2 s of 4 a tick every 0.5 s.
    advance_to(hit_time + 2.1);
    // The hit of 10 plus ticks at 0.5, 1.0, 1.5 and 2.0 s after it, 26 in all. The extra 0.1 s
    // lets the last one pass.
    EXPECT_EQ(lost(*world, target), 10 + 4 * 4);
    EXPECT_FALSE(fire->burns.contains(target));

    // Its 10 hit points equal the fireball's damage, and it stands between the player and the
    // first target, so it is the one hit and dies of the hit itself.
    const std::string frail = place(*world, {160, 100}, 10);
    fire->release(*world, fireball_skill(), 10, 0.0);
    advance_to(fire->time + 0.3);
    EXPECT_FALSE(world->find_enemy(frail)->alive);
    EXPECT_FALSE(fire->burns.contains(frail));
}

TEST_F(PlayerFireMagicTest, HeldAttackLoosesAFireballEverySecondBecauseItsCooldownCountsFromTheRelease) {
    world->set_attack_held(true);
    std::vector<int> releases;
    bool pending = false;
    for (int step = 1; step <= 320; ++step) {
        world->step(STEP);
        // A release shows as a pending skill that is gone after the step. 60 steps of 1/60 s make
        // the one second between two of them; 320 steps leave room for the four that are needed.
        if (pending && !world->attack().pending_skill) releases.push_back(step);
        pending = world->attack().pending_skill != nullptr;
    }
    ASSERT_GE(releases.size(), 4u);
    for (std::size_t i = 1; i < releases.size(); ++i) EXPECT_EQ(releases[i] - releases[i - 1], 60) << i;
}

TEST_F(PlayerFireMagicTest, TheSkillKeyAimsCastsAndShowsThePreviewUntilTheRelease) {
    const std::string target = place(*world, {180, 330});
    world->find_enemy(target)->cooldown = 1000.0;
    world->request_skill();
    ASSERT_EQ(world->attack().pending_skill.get(), world->active_skill());
    // A key press has no pointer position, so the cast point is taken from the enemy.
    EXPECT_EQ(world->ground_aim().cast_point, Vector2(180, 330));
    EXPECT_TRUE(fire->preview.visible);
    EXPECT_TRUE(fire->preview.valid);
    EXPECT_EQ(fire->preview.center, Vector2(180, 330));
    EXPECT_EQ(fire->preview.radius, 96.0);
    EXPECT_EQ(fire->preview.cast_range, 320.0);
    EXPECT_EQ(fire->preview.caster_offset, world->player_position() - Vector2(180, 330));
    // Nothing is charged during the windup; the cooldown starts with the release.
    EXPECT_DOUBLE_EQ(world->skill_remaining(), 0.0);
    int steps = 0;
    while (world->attack().pending_skill && steps < 60) {
        world->step(STEP);
        ++steps;
    }
    EXPECT_EQ(steps, 24) << "a windup of 0.4 s";
    ASSERT_EQ(fire->meteors.size(), 1u);
    EXPECT_FALSE(fire->preview.visible);
    // The windup ends inside a step, and what is left of that step already counts: against the 6 s
    // here and as flight time of the meteor below. With 24 steps for 0.4 s the rest is mere
    // rounding, but the formula holds for other lengths too.
    EXPECT_NEAR(world->skill_remaining(), 6.0 - (24 * STEP - 0.4), 1e-9) << "from the release instant";
    EXPECT_NEAR(fire->meteors[0].land, fire->meteors[0].start + 0.7, 1e-12);
    EXPECT_NEAR(fire->meteors[0].start, fire->time - (24 * STEP - 0.4), 1e-9);
    EXPECT_EQ(fire->meteors[0].warning.cast_range, 0.0) << "a warning has no cast-range ring";
}

TEST_F(PlayerFireMagicTest, PreviewFollowsTheAimAndTurnsInvalidBehindTheWall) {
    ASSERT_TRUE(world->begin_ground_aim());
    world->update_ground_aim({340, 300});
    EXPECT_TRUE(fire->preview.visible);
    // An invalid point is still shown where the player aims; only the flag changes, so the picture
    // can tell the two apart.
    EXPECT_FALSE(fire->preview.valid);
    EXPECT_EQ(fire->preview.center, Vector2(340, 300));
    world->update_ground_aim({200, 380});
    EXPECT_TRUE(fire->preview.valid);
    world->cancel_ground_aim();
    EXPECT_FALSE(fire->preview.visible);
}

TEST_F(PlayerFireMagicTest, AWaitingCastKeepsThePreviewUntilItsPointTurnsInvalidAndIsDropped) {
    // The fireball's windup occupies the attack, which forces the cast committed below to wait as
    // a request.
    world->request_basic_attack();
    world->step(STEP);
    ASSERT_EQ(world->attack().pending_skill.get(), world->basic_skill());
    ASSERT_TRUE(world->begin_ground_aim());
    world->update_ground_aim({200, 380});
    ASSERT_TRUE(world->commit_ground_aim());
    ASSERT_TRUE(world->attack().active_requested) << "waiting behind the fireball's windup";
    EXPECT_TRUE(fire->preview.visible);
    EXPECT_EQ(fire->preview.center, Vector2(200, 380));
    EXPECT_TRUE(fire->preview.valid);
    // The player is carried off: the cast point is out of reach when the request is tried.
    put_player(*world, {700, 100});
    world->step(STEP);
    EXPECT_FALSE(fire->preview.valid);
    // The request is tried only once the fireball's windup is over. The bound of 20 steps keeps
    // the loop finite if it is never dropped.
    for (int i = 0; i < 20 && world->attack().active_requested; ++i) world->step(STEP);
    EXPECT_FALSE(world->attack().active_requested);
    EXPECT_NE(world->attack().pending_skill.get(), world->active_skill());
    EXPECT_FALSE(fire->preview.visible);
    EXPECT_DOUBLE_EQ(world->skill_remaining(), 0.0);
}

TEST_F(PlayerFireMagicTest, AMeteorOntoAnInvalidPointIsRefusedAndCostsNoCooldown) {
    Listener log(*world);
    struct Case {
        Vector2 point;
        const char* why;
    };
    for (const Case& c : {Case{{300, 300}, "inside the wall"}, Case{{340, 300}, "behind the wall"},
                          Case{{-5, 300}, "off the map"}, Case{{100, 10}, "off screen"},
                          Case{{std::nan(""), 300}, "not a point"}}) {
        // Without the wait the notice of one row would be held back by the spacing after the row
        // before, and the log would stay empty.
        run(*world, 21);  // the notice spacing of 0.35 s
        log.notices.clear();
        cast_meteor(c.point);
        EXPECT_EQ(log.notices, std::vector<std::string>{"落点无效，技能未消耗"}) << c.why;
        EXPECT_TRUE(fire->meteors.empty()) << c.why;
        EXPECT_DOUBLE_EQ(world->skill_remaining(), 0.0) << c.why;
        // The recoil runs as after a good cast, although no meteor flies and no cooldown is
        // charged: validity is judged at the release, not only at the request.
        EXPECT_DOUBLE_EQ(fire->recoil, PlayerFireMagic::RECOIL_SECONDS) << "the cast was still spent: " << c.why;
    }
    // The control case: the same call with a valid point makes a meteor and charges the full 6 s.
    cast_meteor({200, 300});
    EXPECT_EQ(fire->meteors.size(), 1u);
    EXPECT_DOUBLE_EQ(world->skill_remaining(), 6.0);
}

// Runs on the base fixture, without the step and the clock reset of the class above, because it
// builds a session and a world of its own.
TEST_F(FireWorldTest, OnAGeneratedMapAMeteorOntoAWallCellIsRefused) {
    // The world goes before the session it was set up from. From here until it is assigned again,
    // fire points to a weapon that no longer exists.
    world.reset();
    session.reset();
    files = std::make_shared<MemorySaveFileSystem>();
    session = camp();
    edit(*session, [](engine::Json& p) {
        p["owned_players"].push_back("player_liaoxing");
        p["selected_player_id"] = "player_liaoxing";
        p["equipment"]["weapon"] = "";
    });
    ASSERT_TRUE(session->begin_raid("map_forest")) << session->last_error();
    world = make_world();
    // The controller has to be in place before setup.
    use_controller(*world, std::make_unique<HoledController>());
    ASSERT_TRUE(world->setup(*session, "map_forest")) << world->last_error();
    fire = dynamic_cast<PlayerFireMagic*>(world->player_weapon());
    ASSERT_NE(fire, nullptr);
    Listener log(*world);
    // Cells are 64 px wide and the 32 leads to the middle of one: cell (5, 3) is at (352, 224),
    // and its open neighbour (4, 3), used below, at (288, 224).
    cast_meteor({5 * 64 + 32, 3 * 64 + 32});
    EXPECT_EQ(log.notices, std::vector<std::string>{"落点无效，技能未消耗"});
    EXPECT_TRUE(fire->meteors.empty());
    EXPECT_DOUBLE_EQ(world->skill_remaining(), 0.0);
    cast_meteor({4 * 64 + 32, 3 * 64 + 32});
    EXPECT_EQ(fire->meteors.size(), 1u);
}

TEST_F(PlayerFireMagicTest, TheBlastAndTheBurningGroundReachOnlyEnemiesInSightOfTheCentre) {
    const Vector2 centre{230, 300};
    const std::string standing = place(*world, {230, 360});
    // Inside the radius of 96 by one pixel, so only the wall can spare it; the next one is spared
    // by distance alone.
    const std::string walled = place(*world, {325, 300});   // 95 px, behind the wall
    const std::string outside = place(*world, {230, 410});  // 110 px
    const std::string walker = place(*world, {100, 520});
    cast_meteor(centre);
    advance_to(0.69);
    EXPECT_EQ(lost(*world, standing), 0) << "nothing before the landing";
    ASSERT_EQ(fire->meteors.size(), 1u);
    // Just past the landing, so that rounding cannot leave the clock a hair short of 0.7.
    advance_to(0.7 + 1e-9);
    ASSERT_TRUE(fire->meteors.empty());
    ASSERT_EQ(fire->fields.size(), 1u);
    EXPECT_NEAR(fire->fields[0].start, 0.7, 1e-12);
    EXPECT_EQ(lost(*world, standing), 30);
    EXPECT_EQ(lost(*world, walled), 0);
    EXPECT_EQ(lost(*world, outside), 0);
    // The landing flash lies under the actors.
    ASSERT_FALSE(fire->flashes.empty());
    EXPECT_TRUE(fire->flashes.back().under_actors);
    EXPECT_EQ(fire->flashes.back().size, 200.0);

    // Ground burns tick every 0.5 s from the landing; the last check at the field's end (3.7 s)
    // keeps the burn on to 5.2 s. The walker steps in between two checks and burns from the next.
    std::vector<double> standing_ticks, walker_ticks;
    std::int64_t standing_seen = lost(*world, standing), walker_seen = 0;
    advance_to(6.0, [&] {
        // The window is one step wide, so the walker is moved about once, to 30 px from the centre
        // and between the checks at 1.2 and 1.7.
        if (fire->time >= 1.3 && fire->time < 1.3 + STEP) world->find_enemy(walker)->position = {230, 330};
        // The ticks are read off the growing loss after each step, so a time found this way can be
        // up to one STEP late; the comparisons below allow for that.
        if (lost(*world, standing) != standing_seen) standing_ticks.push_back(fire->time);
        if (lost(*world, walker) != walker_seen) walker_ticks.push_back(fire->time);
        standing_seen = lost(*world, standing);
        walker_seen = lost(*world, walker);
    });
    ASSERT_EQ(standing_ticks.size(), 9u);
    for (std::size_t i = 0; i < standing_ticks.size(); ++i) EXPECT_NEAR(standing_ticks[i], 1.2 + 0.5 * i, STEP) << i;
    // The blast's 30 and nine ticks of 5 at 1.2, 1.7 and on to 5.2, 75 in all. The checks renew
    // the burn by 1.5 s each but never restart its phase.
    EXPECT_EQ(lost(*world, standing), 30 + 9 * 5);
    ASSERT_FALSE(walker_ticks.empty());
    EXPECT_NEAR(walker_ticks.front(), 2.2, STEP) << "burning from the check at 1.7, a tick later";
    EXPECT_EQ(lost(*world, walled), 0);
    EXPECT_EQ(lost(*world, outside), 0);
    EXPECT_TRUE(fire->fields.empty());
    EXPECT_TRUE(fire->burns.entries().empty());
}

TEST_F(PlayerFireMagicTest, ALongStepLandsTheMeteorAtItsExactInstantAndKeepsTheChecksOnTheirGrid) {
    const std::string standing = place(*world, {200, 330});
    cast_meteor({200, 300});
    fire->advance(*world, 0.5);
    EXPECT_EQ(fire->meteors.size(), 1u);
    // This single step crosses the landing at 0.7 and ends at 1.0. The field must start at 0.7 all
    // the same, and its check number 0 is the landing itself, which leaves index 1 for 1.2.
    fire->advance(*world, 0.5);
    ASSERT_EQ(fire->fields.size(), 1u);
    const FireField& field = fire->fields[0];
    EXPECT_NEAR(field.start, 0.7, 1e-12);
    EXPECT_NEAR(field.end, 3.7, 1e-12);
    EXPECT_NEAR(field.next_check, 1.2, 1e-12);
    EXPECT_EQ(field.check_index, 1);
    EXPECT_EQ(lost(*world, standing), 30);
    fire->advance(*world, 1.0);
    // Read from the list again instead of through the reference above, which an advance may have
    // made invalid.
    EXPECT_NEAR(fire->fields[0].next_check, 2.2, 1e-12) << "counted from the landing, never drifting";
    EXPECT_EQ(lost(*world, standing), 30 + 2 * 5) << "ticks at 1.2 and 1.7 within one step";

    // A landing within 0.0000001 s of a step's end lands in that step.
    fire->clear();
    // The clock stands at 2.0 after the clear and is not reset, so this landing is due at about
    // 2.7, and the step below ends 0.00000005 s short of it.
    cast_meteor({200, 300});
    fire->advance(*world, 0.7 - 0.00000005);
    EXPECT_TRUE(fire->meteors.empty());
    EXPECT_EQ(fire->fields.size(), 1u);
}

TEST_F(PlayerFireMagicTest, AClearStopsMeteorsFieldsAndBurnsButKeepsTheClock) {
    const std::string standing = place(*world, {200, 330});
    cast_meteor({200, 300});
    fire->advance(*world, 1.0);
    ASSERT_EQ(fire->fields.size(), 1u);
    // Gives the clear all three kinds of work at once: a field lying since 0.7, a meteor due at
    // 1.7 and a burn that has ticked at 1.2.
    cast_meteor({200, 300});
    fire->advance(*world, 0.3);
    const std::int64_t before = lost(*world, standing);
    ASSERT_TRUE(fire->burns.contains(standing));
    fire->clear();
    EXPECT_TRUE(fire->meteors.empty());
    EXPECT_TRUE(fire->fields.empty());
    EXPECT_TRUE(fire->markers.empty());
    EXPECT_FALSE(fire->preview.visible);
    fire->advance(*world, 3.0);
    EXPECT_EQ(lost(*world, standing), before) << "no blast, no ground, no tick";
    EXPECT_TRUE(fire->fields.empty());
    // The clock went on through 1.0 + 0.3 + 3.0, as time is not part of what a clear removes.
    EXPECT_NEAR(fire->time, 4.3, 1e-9);
}

TEST_F(PlayerFireMagicTest, AClearFromInsideAHitDealsNothingMore) {
    // The raid ends while a hit is being dealt (a listener of the hit ends it).
    world->enemy_hit.connect([this](const std::string&, Vector2) { fire->clear(); });
    // Both stand inside the blast, and the signal of the first hit already clears the weapon. The
    // loop over the enemies therefore has to look at its state again after every hit, before it
    // deals, burns or lays a field.
    const std::string first = place(*world, {200, 330});
    const std::string second = place(*world, {210, 330});
    cast_meteor({200, 300});
    fire->advance(*world, 1.0);
    EXPECT_EQ(lost(*world, first), 30);
    EXPECT_EQ(lost(*world, second), 0) << "the blast stopped with the clear";
    EXPECT_TRUE(fire->fields.empty());
    EXPECT_TRUE(fire->burns.entries().empty());

    put_player(*world, {100, 100});
    const std::string target = place(*world, {150, 100});
    fire->release(*world, fireball_skill(), 10, 0.0);
    // The damage was dealt before the signal and stands; what would follow the hit, the burn and
    // the flash, must not be added to a weapon already cleared.
    EXPECT_EQ(lost(*world, target), 10) << "hit in the launch hop";
    EXPECT_TRUE(fire->shots.empty());
    EXPECT_FALSE(fire->burns.contains(target)) << "no burn after the clear";
    EXPECT_TRUE(fire->flashes.empty());
}

TEST_F(PlayerFireMagicTest, OverlappingFieldsTickOnceAtTheHigherSnapshot) {
    const std::string standing = place(*world, {200, 330});
    cast_meteor({200, 300});
    fire->advance(*world, 0.5);
    // A power gain between the two casts: the second field's burn is stronger.
    session->raid.stats.damage_bonus = 10;
    // Cast at 0.5, so it lands at 1.2, one interval after the first, and both fields check at the
    // same instants.
    cast_meteor({210, 300});
    ASSERT_EQ(fire->meteors.size(), 2u);
    // The bonus of 10 counts one and a half times for the blast and half for the burn, hence + 15
    // and + 5.
    EXPECT_EQ(fire->meteors[1].damage, 30 + 15);
    EXPECT_EQ(fire->meteors[1].burn_damage, 5 + 5);
    EXPECT_EQ(fire->meteors[0].burn_damage, 5) << "fixed at its own release";
    fire->advance(*world, 0.7);
    ASSERT_EQ(fire->fields.size(), 2u);
    const BurnEntry* entry = fire->burns.entry(standing);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->sources.size(), 2u);
    // A source is keyed by its rule and its damage, so the two fields keep separate expiries
    // although they share the rule.
    EXPECT_EQ(entry->sources[0].key, "burn_scorched_ground:5");
    EXPECT_EQ(entry->sources[1].key, "burn_scorched_ground:10");
    const std::int64_t before = lost(*world, standing);
    fire->advance(*world, 1.0);
    // From 1.2 to 2.2 the ticks at 1.7 and 2.2 fall, each at 10; adding up the sources would give
    // 30.
    EXPECT_EQ(lost(*world, standing) - before, 2 * 10) << "once per interval, at the higher damage";
}

TEST_F(PlayerFireMagicTest, EachDamageIsFixedAtReleaseWithItsOwnShareOfTheBonus) {
    struct Case {
        std::int64_t bonus, amount, share_bp, expected;
    };
    // The share is in basis points and the result is rounded to the nearest, halves up: 10 * 2500
    // / 10000 = 2.5 becomes 3 and makes 7, 1 at 5000 is 0.5 and makes 6, while 1 at 2500 is 0.25
    // and adds nothing.
    for (const Case& c : {Case{0, 4, 2500, 4}, Case{10, 4, 2500, 7}, Case{1, 5, 5000, 6}, Case{1, 4, 2500, 4},
                          Case{10, 30, 15000, 45}, Case{10, 10, 10000, 20}}) {
        session->raid.stats.damage_bonus = c.bonus;
        EXPECT_EQ(PlayerFireMagic::snapshot(*world, c.amount, c.share_bp), c.expected)
            << c.bonus << " bonus on " << c.amount << " at " << c.share_bp << " bp";
    }
}

TEST_F(PlayerFireMagicTest, ATimeStepThatIsNotFiniteIsRefusedBeforeAnyClock) {
    const std::string standing = place(*world, {200, 330});
    cast_meteor({200, 300});
    for (double delta : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity()}) {
        fire->last_error.clear();
        fire->advance(*world, delta);
        EXPECT_FALSE(fire->last_error.empty());
        // One NaN added to the clock would stay in it for good, and no later comparison with a
        // landing time would hold. The refusal must therefore come before the sum.
        EXPECT_EQ(fire->time, 0.0);
        EXPECT_EQ(fire->meteors.size(), 1u);
    }
    // An ordinary step still works after the refusals: the meteor lands at 0.7, and its first burn
    // tick, due at 1.2, has not come by 1.0.
    fire->advance(*world, 1.0);
    EXPECT_EQ(lost(*world, standing), 30);
}

TEST_F(PlayerFireMagicTest, BurnNumbersAndMarkersFollowTheBurningEnemiesOnScreen) {
    const std::string shown = place(*world, {200, 330});
    const std::string hidden = place(*world, {200, 330});
    // 35 hit points: the blast leaves 5, and the first tick takes exactly those.
    const std::string frail = place(*world, {220, 300}, 30 + 5);
    world->find_enemy(hidden)->body.visible = false;
    cast_meteor({200, 300});
    fire->advance(*world, 0.7);
    // All three burn, so all three have a marker; the hidden one's exists but is not shown, and
    // the markers keep the order in which the enemies were placed.
    ASSERT_EQ(fire->markers.size(), 3u);
    EXPECT_EQ(fire->markers[0].enemy, shown);
    EXPECT_TRUE(fire->markers[0].visible);
    EXPECT_FALSE(fire->markers[1].visible) << "shown only while the body is";
    EXPECT_EQ(fire->markers[0].position, Vector2(200, 330 - 11));
    EXPECT_EQ(fire->markers[0].icon_position, Vector2(200 + 18, 330 - 43));
    advance_to(1.2);
    // The tick at 1.2 on each: a number for the enemies on screen only, also for the one it
    // killed.
    ASSERT_EQ(fire->numbers.size(), 2u);
    // Copied, because the list changes with the advances below while the text, origin and uid are
    // still needed.
    const BurnNumber number = fire->numbers[0];
    EXPECT_EQ(number.text, "5");
    EXPECT_EQ(number.origin, Vector2(200 - 12, 330 - 52));
    EXPECT_FALSE(world->find_enemy(frail)->alive);
    EXPECT_EQ(fire->numbers[1].origin, Vector2(220 - 12, 300 - 52));
    EXPECT_EQ(fire->markers.size(), 2u) << "the killed one's marker went in the same advance";
    advance_to(1.2 + 0.275);
    // A number lives 0.55 s and rises 16 px evenly, so 8 px at 0.275 s. It fades over its last 0.3
    // s, of which 0.275 are left here.
    EXPECT_NEAR(fire->numbers[0].position.y, number.origin.y - 8, 1e-9) << "half risen at half its life";
    EXPECT_NEAR(fire->numbers[0].opacity, 0.275 / 0.3, 1e-9);
    advance_to(1.2 + 0.55);
    // At 1.75 the tick of 1.7 has already put new numbers into the list, so the old one is told
    // from them by its uid.
    EXPECT_TRUE(fire->numbers.empty() || fire->numbers[0].uid != number.uid);

    // Killed by something else: its burn and marker go in the same advance.
    world->damage_enemy(*world->find_enemy(shown), 100000);
    fire->advance(*world, STEP);
    EXPECT_FALSE(fire->burns.contains(shown));
    ASSERT_EQ(fire->markers.size(), 1u);
    EXPECT_EQ(fire->markers[0].enemy, hidden);
}

TEST_F(PlayerFireMagicTest, WithReducedMotionTheMeteorShowsLateAndNumbersStayStill) {
    place(*world, {200, 330});
    edit(*session, [](engine::Json& p) { p["settings"]["reduced_motion"] = true; });
    cast_meteor({200, 300});
    EXPECT_FALSE(fire->meteors[0].art_visible);
    // The flight begins 240 px to the left of the landing point and 300 px above it.
    EXPECT_EQ(fire->meteors[0].art_position, Vector2(200 - 240, 300 - 300));
    fire->advance(*world, 0.35);
    EXPECT_FALSE(fire->meteors[0].art_visible);
    // Half the flight: a quarter of the way in, as it speeds up.
    EXPECT_NEAR(fire->meteors[0].art_position.x, 200 - 240 * 0.75, 1e-9);
    // Brings the clock to 86 percent of the flight, 0.602 s, the point from which the picture is
    // shown when motion is reduced.
    fire->advance(*world, 0.7 * 0.86 - 0.35);
    EXPECT_TRUE(fire->meteors[0].art_visible);
    advance_to(1.2 + 0.3);
    ASSERT_FALSE(fire->numbers.empty());
    // The number is 0.3 s old here and would have risen by more than half with full motion.
    EXPECT_EQ(fire->numbers[0].position, fire->numbers[0].origin);
    EXPECT_EQ(fire->markers[0].opacity, 0.85);
}

TEST_F(PlayerFireMagicTest, TheBurningGroundStopsShortOfWallsAndAtTheWorldsEdge) {
    // Centred 60 px left of the wall's face at x 280.
    const std::vector<Vector2> outline = PlayerFireMagic::ground_outline(*world, {220, 300}, 96);
    // Points are offsets from the centre, spread evenly from the direction of +x through +y: index
    // 24 is a quarter turn and points down, 48 left, 72 up.
    ASSERT_EQ(outline.size(), 96u);
    // The wall is 60 px away and the outline stops at 98 percent of that, 58.8 px, so it does not
    // touch the face.
    EXPECT_NEAR(outline[0].x, 0.98 * 60, 1e-6) << "towards the wall";
    EXPECT_NEAR(outline[0].y, 0.0, 1e-9);
    EXPECT_NEAR(outline[48].x, -96, 1e-9) << "away from it: the whole radius";
    EXPECT_NEAR(outline[24].y, 96, 1e-9);
    // At the world's top edge the outline is cut off there.
    const std::vector<Vector2> edge = PlayerFireMagic::ground_outline(*world, {600, 40}, 96);
    // The centre is 40 px below the edge, so the point straight up lies at -40 instead of -96,
    // while the one to the right keeps the whole radius.
    EXPECT_NEAR(edge[72].y, -40, 1e-9);
    EXPECT_NEAR(edge[0].x, 96, 1e-9);

    // The field's picture carries that outline and maps its fill over the square about it.
    cast_meteor({220, 300});
    fire->advance(*world, 0.7);
    ASSERT_EQ(fire->fields.size(), 1u);
    const FireArea& area = fire->fields[0].area;
    EXPECT_FALSE(area.preview);
    EXPECT_EQ(area.boundary, outline);
    ASSERT_EQ(area.fill_uvs.size(), 96u);
    // The square about the field is 192 px wide and maps to 0..1: an offset of -96 gives 0, and
    // +96 gives 1.
    EXPECT_NEAR(area.fill_uvs[48].x, 0.0, 1e-9);
    EXPECT_NEAR(area.fill_uvs[24].y, 1.0, 1e-9);
    EXPECT_NEAR(area.fill_opacity, 0.82, 1e-12);
}

TEST_F(PlayerFireMagicTest, TheStaffRestsBesideTheBodyRisesForTheMeteorAndPointsTheFireball) {
    EXPECT_EQ(fire->staff.position, Vector2(18, -13));
    EXPECT_NEAR(fire->staff.rotation, 0.2, 1e-12);
    // Set directly, without a request: drawing the meteor aims at this point, while the fireball
    // below aims at the enemy.
    world->ground_aim().cast_point = {250, 300};
    fire->begin_draw(meteor_skill(), *world);
    EXPECT_EQ(fire->locked_direction, Vector2(1, 0)) << "towards the cast point";
    fire->pose(&meteor_skill(), 0.0, false);
    // 12 px higher than at rest, reached when no windup time is left.
    EXPECT_EQ(fire->staff.position, Vector2(18, -25));
    EXPECT_NEAR(fire->staff.rotation, -0.3, 1e-12);
    EXPECT_EQ(world->player_weapon()->body_pose.phase, BodyPose::Phase::windup);
    place(*world, {20, 300});
    fire->begin_draw(fireball_skill(), *world);
    EXPECT_EQ(fire->locked_direction, Vector2(-1, 0));
    fire->pose(&fireball_skill(), 0.0, false);
    EXPECT_NEAR(fire->staff.position.x, -15, 1e-12);
    EXPECT_NEAR(fire->staff.position.y, -19, 1e-12);
    // The direction to the left has the angle pi, and the staff is turned a quarter circle
    // further, to 1.5 pi. The remainder compares angles a full turn apart as equal.
    EXPECT_NEAR(std::remainder(fire->staff.rotation - std::numbers::pi * 1.5, 2 * std::numbers::pi), 0.0, 1e-12);
    // After the release the staff returns within 0.05 s of the 0.15 s recoil.
    fire->release(*world, fireball_skill(), 10, 0.0);
    fire->pose(nullptr, 0.0, false);
    EXPECT_EQ(world->player_weapon()->body_pose.phase, BodyPose::Phase::recover);
    // The first 0.1 s of the recoil hold the staff where it cast, and only the last 0.05 s bring
    // it back. The next advance takes the clock to 0.16 s, past the end.
    fire->advance(*world, 0.1);
    fire->pose(nullptr, 0.0, false);
    EXPECT_NEAR(fire->staff.position.x, -15, 1e-9) << "still at the cast";
    fire->advance(*world, 0.06);
    fire->pose(nullptr, 0.0, false);
    EXPECT_EQ(world->player_weapon()->body_pose.phase, BodyPose::Phase::none);
}

}  // namespace
}  // namespace game::raid_test

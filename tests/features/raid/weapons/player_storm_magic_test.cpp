/*
 * Checks the player's staff by number: how a sigil's chain damage is split over its pulses, how a
 * bolt splashes, and how the staff is posed. The damage cases call release and advance on the
 * weapon directly, so the world's own windup and step loop stay out and a time step can have
 * whatever length the case needs. release sets up the field or the shot, advance deals the damage,
 * and the health lost is compared with totals worked out by hand. The share arithmetic underneath
 * is tested alone, without a world.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "features/raid/weapon_fixture.h"
#include "features/raid/weapons/player_storm_magic.h"

namespace game::raid_test {
namespace {

using engine::Vector2;

class PlayerStormMagicTest : public WeaponWorldTest {
protected:
    void SetUp() override {
        WeaponWorldTest::SetUp();
        start();
    }

    // Separate from SetUp so that a test can load a changed pack and build the world a second
    // time.
    void start() {
        world = weapon_world("player_leiming");
        ASSERT_TRUE(world && world->is_ready());
        staff = dynamic_cast<PlayerStormMagic*>(world->player_weapon());
        ASSERT_NE(staff, nullptr);
    }

    const SkillDef& bolt_skill() const { return *world->basic_skill(); }
    const SkillDef& sigil_skill() const { return *world->active_skill(); }

    // Five enemies 100 px apart in a row from (150, 100), the sigil at (100, 100).
    std::vector<std::string> row_of_five(std::int64_t hp = 1000) {
        put_player(*world, {100, 100});
        std::vector<std::string> uids;
        // The enemies stand at x = 150, 250, 350, 450 and 550. With the default 1000 health none
        // of them dies under a cast of 90, so the chain keeps its order from pulse to pulse.
        for (int i = 0; i < 5; ++i) uids.push_back(place(*world, {150.0 + 100.0 * i, 100}, hp));
        return uids;
    }
    std::vector<std::int64_t> losses(const std::vector<std::string>& uids) {
        std::vector<std::int64_t> out;
        for (const std::string& uid : uids) out.push_back(lost(*world, uid));
        return out;
    }

    std::unique_ptr<RaidWorld> world;
    // Not owned. It points at the weapon of the current world, so it has to be looked up again
    // whenever world is replaced.
    PlayerStormMagic* staff = nullptr;
};

using Losses = std::vector<std::int64_t>;

TEST_F(PlayerStormMagicTest, PulsesFallOneIntervalApartAfterTheRelease) {
    const auto uids = row_of_five();
    staff->release(*world, sigil_skill(), 90, 0.0);
    ASSERT_TRUE(staff->field);
    EXPECT_EQ(staff->field->pulses, 0) << "none at the release itself";
    std::vector<int> pulse_steps;
    std::int64_t seen = 0;
    // Five pulses 24 steps (0.4 s) apart end at step 120; the ten steps beyond show that no damage
    // trails after the last one.
    for (int step = 1; step <= 130; ++step) {
        staff->advance(*world, STEP);
        const std::int64_t first = lost(*world, uids[0]);
        // The nearest enemy comes first on every chain, so a change in its loss marks a pulse.
        // Rounding in the summed steps must not push a pulse one step late, as the expected
        // numbers are exact.
        if (first != seen) pulse_steps.push_back(step);
        seen = first;
    }
    EXPECT_EQ(pulse_steps, (std::vector<int>{24, 48, 72, 96, 120}));
}

TEST_F(PlayerStormMagicTest, TheChainRunsNearestFirstWithLessDamageOnEveryHopSpreadExactlyOverThePulses) {
    const auto uids = row_of_five();
    staff->release(*world, sigil_skill(), 90, 0.0);
    // Running totals per enemy. The five positions take 100, 80, 60, 40 and 20 percent of 90, that
    // is 90, 72, 54, 36 and 18, and after pulse k the total is k fifths of that, rounded down.
    // Second position: 72 / 5 = 14.4 gives 14, then 28.8 gives 28, and the fifth pulse reaches
    // exactly 72, so rounding loses nothing over a whole cast.
    const std::vector<Losses> after_each_pulse = {
        {18, 14, 10, 7, 3}, {36, 28, 21, 14, 7}, {54, 43, 32, 21, 10}, {72, 57, 43, 28, 14}, {90, 72, 54, 36, 18}};
    for (std::size_t k = 0; k < after_each_pulse.size(); ++k) {
        staff->advance(*world, 0.4);
        EXPECT_EQ(losses(uids), after_each_pulse[k]) << "pulse " << k + 1;
        // The fifth pulse removes the field, so its links can only be read after the first four.
        if (k + 1 < after_each_pulse.size()) {
            ASSERT_TRUE(staff->field);
            EXPECT_EQ(staff->field->links.endpoints, uids) << "the lightning shows the chain in hop order";
        }
    }
    // The last pulse ends the sigil; its lightning lingers a moment.
    EXPECT_FALSE(staff->field);
    ASSERT_EQ(staff->lightning.size(), 1u);
    EXPECT_EQ(staff->lightning[0].links.pulse, 5);
    staff->advance(*world, 0.15);
    EXPECT_TRUE(staff->lightning.empty());
}

TEST_F(PlayerStormMagicTest, ALongStepDealsEachDuePulseWithItsOwnChain) {
    const auto uids = row_of_five();
    world->find_enemy(uids[0])->hp = 18;  // the first pulse kills it
    staff->release(*world, sigil_skill(), 90, 0.0);
    // One step of 1.0 s covers the pulses due at 0.4 s and 0.8 s. The chain has to be built anew
    // for each, because the first pulse kills an enemy the second would otherwise start from.
    staff->advance(*world, 1.0);
    ASSERT_TRUE(staff->field);
    EXPECT_EQ(staff->field->pulses, 2);
    EXPECT_FALSE(world->find_enemy(uids[0])->alive);
    // The second pulse's chain starts at the second enemy, which now takes the first position.
    EXPECT_EQ(losses({uids[1], uids[2], uids[3], uids[4]}), (Losses{14 + 18, 10 + 14, 7 + 11, 3 + 7}));
    // Time is now 2.0 s, which makes the pulses at 1.2, 1.6 and 2.0 s due together.
    staff->advance(*world, 1.0);
    EXPECT_FALSE(staff->field) << "the remaining three pulses in one step";
}

TEST_F(PlayerStormMagicTest, ACastChainsOnlyTheEnemiesItFirstRegistered) {
    put_player(*world, {100, 100});
    const std::string a = place(*world, {150, 100});
    const std::string b = place(*world, {250, 100});
    const std::string c = place(*world, {330, 100});  // within a jump of the first
    staff->release(*world, sigil_skill(), 90, 0.0);
    // Early enough to count, since enemies are registered by the pulses and not by the release.
    staff->field->max_targets = 3;
    staff->advance(*world, 0.4);
    EXPECT_EQ(staff->field->registered.size(), 3u);
    // Killing a registered enemy does not free its place: the three places stay taken, so the
    // newcomer below is passed over although it is nearest.
    world->damage_enemy(*world->find_enemy(b), 5000);
    const std::string late = place(*world, {120, 120});  // nearest of all, but new
    staff->advance(*world, 0.4);
    // With b dead the chain jumps from a straight to c, 180 px away.
    EXPECT_EQ(staff->field->links.endpoints, (std::vector<std::string>{a, c}));
    EXPECT_EQ(lost(*world, late), 0);
    EXPECT_EQ(lost(*world, c), 10 + 14) << "third on the first chain, second on this one";
}

TEST_F(PlayerStormMagicTest, ThePulseCountsWithNoEnemyInReachAndTheSigilStaysWhereItWasCast) {
    put_player(*world, {100, 100});
    staff->release(*world, sigil_skill(), 90, 0.0);
    // Only the player moves. An enemy beside the new position is far out of reach of the sigil and
    // must stay unhurt.
    put_player(*world, {600, 500});
    const std::string by_player = place(*world, {620, 500});
    staff->advance(*world, 0.4);
    EXPECT_EQ(staff->field->pulses, 1);
    EXPECT_TRUE(staff->field->links.endpoints.empty());
    EXPECT_EQ(lost(*world, by_player), 0);
    // A later pulse measures its first hop from the sigil.
    const std::string by_sigil = place(*world, {100, 300});
    staff->advance(*world, 0.4);
    EXPECT_EQ(staff->field->position, Vector2(100, 100));
    // The empty first pulse is spent, not saved up: this enemy gets just the second pulse's share
    // for first position, 36 - 18 = 18.
    EXPECT_EQ(lost(*world, by_sigil), 18);
    EXPECT_EQ(lost(*world, by_player), 0);
}

TEST_F(PlayerStormMagicTest, ASecondCastEndsTheFirstAtOnceAndTheCooldownCountsFromTheRelease) {
    const auto uids = row_of_five();
    // The last argument is the time already gone since the release, here 0.01 s, and the cooldown
    // is shortened by it.
    staff->release(*world, sigil_skill(), 90, 0.01);
    EXPECT_NEAR(world->skill_cooldown_duration(), 8.0, 1e-12);
    EXPECT_NEAR(world->skill_remaining(), 8.0 - 0.01, 1e-12);
    staff->advance(*world, 0.4);
    const std::string first = staff->field->uid;
    EXPECT_EQ(lost(*world, uids[0]), 18);
    staff->release(*world, sigil_skill(), 90, 0.0);
    ASSERT_TRUE(staff->field);
    EXPECT_NE(staff->field->uid, first);
    EXPECT_EQ(staff->field->pulses, 0);
    EXPECT_TRUE(staff->lightning.empty()) << "the first one's lightning went with it";
    // Long enough for all five pulses of the second cast. Had the first cast lived on, its
    // remaining 72 would show up as well and the total would be 180 instead of 108.
    for (int i = 0; i < 5; ++i) staff->advance(*world, 0.4);
    EXPECT_EQ(lost(*world, uids[0]), 18 + 90) << "the first cast dealt no more pulses";
}

TEST_F(PlayerStormMagicTest, HugeDamageIsSharedExactlyIn64Bits) {
    const auto uids = row_of_five(std::numeric_limits<std::int64_t>::max());
    // Close to the 64-bit limit of about 9.22e18, so multiplying by a percentage before dividing
    // would overflow. The odd final 1 also exposes a detour through double, which cannot hold this
    // value.
    const std::int64_t damage = 9'000'000'000'000'000'001;
    staff->release(*world, sigil_skill(), damage, 0.0);
    staff->advance(*world, 0.4);
    // A fifth is 1.8e18 + 0.2, rounded down.
    EXPECT_EQ(lost(*world, uids[0]), 1'800'000'000'000'000'000);
    for (int i = 0; i < 4; ++i) staff->advance(*world, 0.4);
    // The trailing 1 shows how the position shares round: 80 percent of it is 0.8 and 60 percent
    // is 0.6, which round up to 1, while 0.4 and 0.2 round to 0.
    EXPECT_EQ(losses(uids), (Losses{damage, 7'200'000'000'000'000'001, 5'400'000'000'000'000'001,
                                    3'600'000'000'000'000'000, 1'800'000'000'000'000'000}));
}

TEST(StormShareTest, RoundsHalvesAwayAndFloorsExactly) {
    constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
    struct Case {
        std::int64_t value, part, whole, rounded, floored;
    };
    // Both functions compute value × part / whole: 5 × 1 / 2 = 2.5 rounds to 3 and floors to 2. In
    // the row with the large fraction the exact result lies just under a whole number, so the two
    // differ by one. Input outside the valid range, meaning a negative value, a part above the
    // whole or a whole of zero, gives 0.
    for (const Case& c : std::vector<Case>{{5, 1, 2, 3, 2},
                                           {7, 1, 2, 4, 3},
                                           {1, 1, 3, 0, 0},
                                           {2, 1, 3, 1, 0},
                                           {20, 1, 10000, 1 - 1, 0},
                                           {12, 4500, 10000, 5, 5},
                                           {MAX, 1, 1, MAX, MAX},
                                           {MAX, 2147483646, 2147483647, 9223372032559808509, 9223372032559808508},
                                           {0, 1, 2, 0, 0},
                                           {-5, 1, 2, 0, 0},
                                           {5, 3, 2, 0, 0},
                                           {5, 1, 0, 0, 0}}) {
        EXPECT_EQ(PlayerStormMagic::rounded_share(c.value, c.part, c.whole), c.rounded) << c.value << "×" << c.part;
        EXPECT_EQ(PlayerStormMagic::floored_share(c.value, c.part, c.whole), c.floored) << c.value << "×" << c.part;
    }
}

TEST_F(PlayerStormMagicTest, ABoltSplashesOnEnemiesInSightOfTheOneItHits) {
    put_player(*world, {100, 300});
    const std::string hit = place(*world, {262, 300});
    const std::string beside = place(*world, {262, 240});    // 60 px, in sight
    const std::string walled = place(*world, {330, 300});    // 68 px, behind the wall
    const std::string outside = place(*world, {262, 380});   // 80 px
    // Drawing locks the target that the released shot then follows.
    staff->begin_draw(bolt_skill(), *world);
    staff->release(*world, bolt_skill(), 12, 0.0);
    ASSERT_EQ(staff->shots.size(), 1u);
    EXPECT_EQ(staff->shots[0].target, hit);
    EXPECT_NEAR(staff->shots[0].splash_radius, 72.0, 1e-12);
    for (int i = 0; i < 30 && !staff->shots.empty(); ++i) staff->advance(*world, STEP);
    EXPECT_TRUE(staff->shots.empty());
    EXPECT_EQ(lost(*world, hit), 12) << "no splash on the enemy hit";
    // 45 percent of 12 is 5.4, rounded to 5. The splash radius of 72 px is measured from the enemy
    // hit, so the one at 68 px is within it and is spared only by the wall.
    EXPECT_EQ(lost(*world, beside), 5);
    EXPECT_EQ(lost(*world, walled), 0);
    EXPECT_EQ(lost(*world, outside), 0);
    // A flash where the bolt stopped (its radius 7 and the body's 16 short of the enemy) and one
    // on the splashed enemy.
    ASSERT_EQ(staff->effects.size(), 2u);
    EXPECT_NEAR(staff->effects[0].position.x, 262 - 23, 1e-6);
    EXPECT_EQ(staff->effects[1].position, Vector2(262, 240));
    EXPECT_EQ(staff->effects[0].size, Vector2(16, 16));
}

TEST_F(PlayerStormMagicTest, TheSmallestSplashIsOnePoint) {
    auto pack = weapon_pack();
    pack.rows("projectile_splash")[0]["damage_bp"] = 1;
    load_pack(pack);
    // The world from SetUp was built on the unchanged pack, so world, session and save files are
    // all replaced before starting again.
    world.reset();
    session.reset();
    files = std::make_shared<MemorySaveFileSystem>();
    start();
    put_player(*world, {100, 100});
    const std::string hit = place(*world, {200, 100});
    const std::string beside = place(*world, {200, 150});
    staff->release(*world, bolt_skill(), 20, 0.0);
    for (int i = 0; i < 30 && !staff->shots.empty(); ++i) staff->advance(*world, STEP);
    EXPECT_EQ(lost(*world, hit), 20);
    // 20 × 1 / 10000 rounds to 0, which is raised to 1.
    EXPECT_EQ(lost(*world, beside), 1);
}

TEST_F(PlayerStormMagicTest, TheStaffIsPlantedForTheSigilAndPointsTheBolt) {
    put_player(*world, {100, 100});
    // At rest: beside the torso, leaning.
    EXPECT_EQ(staff->staff.position, Vector2(18, -13));
    EXPECT_NEAR(staff->staff.rotation, 0.23, 1e-12);
    // Drawing the sigil: planted 7 px lower, narrowed.
    staff->begin_draw(sigil_skill(), *world);
    // At 0.0 the pose has fully arrived; earlier in the windup the staff is still on its way.
    staff->pose(&sigil_skill(), 0.0, false);
    EXPECT_EQ(staff->staff.position, Vector2(18, -6));
    EXPECT_NEAR(staff->staff.rotation, -0.2, 1e-12);
    EXPECT_NEAR(staff->staff.width_scale, 0.78, 1e-12);
    EXPECT_EQ(world->player_weapon()->body_pose.kind, BodyPose::Kind::staff);
    EXPECT_EQ(world->player_weapon()->body_pose.phase, BodyPose::Phase::windup);
    // Drawing a bolt at an enemy to the left: the staff points at it, the side turns.
    place(*world, {20, 100});
    staff->begin_draw(bolt_skill(), *world);
    EXPECT_EQ(staff->locked_direction, Vector2(-1, 0));
    staff->pose(&bolt_skill(), 0.0, false);
    EXPECT_NEAR(staff->staff.position.x, -12.0, 1e-12);
    EXPECT_NEAR(staff->staff.position.y, -19.0, 1e-12);
    // Compared modulo a full turn, so an equal angle such as -π/2 passes too. Left is the angle π,
    // and a quarter turn more gives 1.5π.
    EXPECT_NEAR(std::remainder(staff->staff.rotation - (std::numbers::pi * 1.5), 2 * std::numbers::pi), 0.0, 1e-12);
    // With reduced motion the staff keeps its width.
    staff->pose(&bolt_skill(), 0.1, true);
    EXPECT_EQ(staff->staff.width_scale, 1.0);
}

}  // namespace
}  // namespace game::raid_test

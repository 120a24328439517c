/*
 * Drives spawned enemies through a stepped raid world and checks how they chase, attack, sleep,
 * die, scale and look. A case starts a world from the fixture's pack, spawns an enemy and often
 * sets its state by hand before calling run, so that one rule shows at a time. The enemy is held
 * by reference to the world's own record, so a step's changes are seen at once and the test's
 * writes count from the next step. Expected times rest on a step of 1/60 s, and the derived
 * fixtures edit pack rows in SetUp, before a world is started.
 */
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "features/raid/enemy_fixture.h"
#include "features/raid/world/raid_world.h"

namespace game::raid_test {
namespace {

using engine::Vector2;

class RaidWorldEnemiesTest : public EnemyWorldTest {};

TEST_F(RaidWorldEnemiesTest, AnEnemyLedTooFarFromHomeWalksBackAndRests) {
    auto world = started_world();
    EnemyRecord& enemy = spawn(*world, "monster_melee", {700, 100});
    EXPECT_EQ(enemy.state, EnemyState::idle);
    // Seen within 300 with a clear line: it chases.
    place_player(*world, {450, 100});
    run(*world, 1);
    EXPECT_EQ(enemy.state, EnemyState::chase);
    // The player waits far to the left; the chase ends 500 from home.
    place_player(*world, {40, 100});
    // Holds one entry per change of state, not one per step, so the whole walk can be compared as
    // a short list. The enemy is already chasing when the loop starts, hence chase comes first.
    std::vector<EnemyState> states;
    double farthest = 0;
    // 1200 steps are 20 s. At 60 units a second the enemy needs about 500 steps to reach its limit
    // and fewer than 500 to get back within 16 of home, so the loop leaves time to spare.
    for (int i = 0; i < 1200; ++i) {
        run(*world, 1);
        if (states.empty() || states.back() != enemy.state) states.push_back(enemy.state);
        farthest = std::max(farthest, enemy.home.x - enemy.position.x);
    }
    EXPECT_EQ(states, (std::vector<EnemyState>{EnemyState::chase, EnemyState::returning, EnemyState::idle}));
    EXPECT_GT(farthest, 500.0);
    // The limit is tested between steps and one step covers 1 unit, so a small overshoot past 500
    // is expected. At its farthest the enemy is near x = 198, about 158 short of the player, which
    // is why no hit may land.
    EXPECT_LT(farthest, 502.0);
    EXPECT_LE(enemy.position.distance_to(enemy.home), 16.0);
    EXPECT_EQ(hits(), 0);
}

TEST_F(RaidWorldEnemiesTest, AReinforcementChasesWithoutLimitAndAttacksOnItsCooldown) {
    auto world = started_world();
    EnemyRecord& enemy = spawn(*world, "monster_melee", {700, 100});
    enemy.reinforcement = true;
    enemy.state = EnemyState::chase;
    place_player(*world, {40, 100});
    std::vector<double> windup_starts;
    EnemyState last_state = enemy.state;
    Vector2 standing;
    bool moved_while_cooling = false;
    // 25 s hold two attacks: the walk of at most 660 units takes up to 11 s, and the second windup
    // follows 10 s after the first.
    for (int i = 0; i < 1500; ++i) {
        run(*world, 1);
        EXPECT_NE(enemy.state, EnemyState::returning);
        // Only the step that enters the windup is recorded; without last_state one windup would be
        // counted once per step.
        if (enemy.state == EnemyState::windup && last_state != EnemyState::windup) {
            windup_starts.push_back(session->raid.elapsed);
        }
        // In reach and cooling down, it stands still.
        if (!windup_starts.empty() && enemy.state == EnemyState::chase && last_state == EnemyState::chase &&
            enemy.position != standing) {
            moved_while_cooling = true;
        }
        standing = enemy.position;
        last_state = enemy.state;
    }
    ASSERT_GE(windup_starts.size(), 2u);
    EXPECT_FALSE(moved_while_cooling);
    // A windup can begin only on a step, so the gap may miss the 10 s cooldown by up to one step.
    EXPECT_NEAR(windup_starts[1] - windup_starts[0], 10.0, 1.0 / 60.0 + 1e-9);
    // A windup lands its hit when it ends, so one still running after the last step has not hit
    // yet and is taken off the count.
    EXPECT_EQ(hits(),
              static_cast<std::int64_t>(windup_starts.size()) - (enemy.state == EnemyState::windup ? 1 : 0));
}

// The forest map through a fake controller: 1600 x 1000 with the player at (200, 200), so the
// far corner lies off screen.
class FarEnemiesTest : public RaidWorldEnemiesTest {
protected:
    void SetUp() override {
        RaidWorldEnemiesTest::SetUp();
        fixture::PackFixture pack = enemy_pack();
        // A reference into the pack, so that the two assignments below change the row that
        // load_pack gets.
        auto& rule = pack.rows("enemy_performance")[0];
        rule["full_update_distance"] = 400.0;
        // 200 ms are 12 steps of 1/60 s.
        rule["far_update_ms"] = 200;
        pack.add_row("map_generation", "generation_forest", {{"map_id", "map_forest"}, {"active_distance", 900}});
        load_pack(pack);
    }
};

TEST_F(FarEnemiesTest, AFarEnemyOffScreenMovesAboutEveryTwelveStepsByTheGatheredTime) {
    auto world = started_world("map_forest", std::make_unique<FakeController>());
    // About 1432 from the player at (200, 200), past both the full update distance of 400 and the
    // active distance of 900. It still moves because it is chasing; an idle enemy this far away
    // sleeps.
    EnemyRecord& far = spawn(*world, "monster_melee", {1500, 800});
    far.state = EnemyState::chase;
    far.reinforcement = true;
    const Vector2 start = far.position;
    int moves = 0;
    Vector2 last = far.position;
    for (int i = 0; i < 120; ++i) {
        run(*world, 1);
        if (far.position != last) ++moves;
        last = far.position;
    }
    // The first enemy starts with far_elapsed one step below zero, so 0.2 s are gathered at step
    // 13, then at 25 and so on up to 109. That makes nine updates in 120 steps, 108 units of
    // walking in all.
    EXPECT_GE(moves, 9);
    EXPECT_LE(moves, 10);
    // Nine updates of 0.2 s each (the first one staggered by a step) at 60 a second.
    EXPECT_NEAR(start.distance_to(far.position), 9 * 0.2 * 60.0, 1e-6);
    EXPECT_FALSE(far.body.visible);
    EXPECT_TRUE(far.loot_rng.has_value()) << "generated maps give each enemy its own loot stream";

    // In its windup it is updated every step, seen or not.
    far.state = EnemyState::windup;
    far.windup = 0.3;
    run(*world, 3);
    // Three single steps leave 0.25. One coarse update would have taken 0.2 off in one go.
    EXPECT_NEAR(far.windup, 0.3 - 3.0 / 60.0, 1e-9);
}

TEST_F(FarEnemiesTest, AnIdleEnemyBeyondTheActiveDistanceSleeps) {
    auto world = started_world("map_forest", std::make_unique<FakeController>());
    EnemyRecord& sleeper = spawn(*world, "monster_melee", {1500, 900});
    // Values that an update would disturb: 30 steps would add 0.5 s to far_elapsed, and the
    // velocity has to be cleared for a sleeper to stand still.
    sleeper.body.velocity = {30, 0};
    sleeper.far_elapsed = 0.1;
    sleeper.cooldown = 1.0;
    run(*world, 30);
    EXPECT_EQ(sleeper.body.velocity, Vector2());
    EXPECT_DOUBLE_EQ(sleeper.far_elapsed, 0.1) << "no update at all, not even a coarse one";
    EXPECT_NEAR(sleeper.cooldown, 0.5, 1e-9) << "its cooldown still runs";
}

TEST_F(RaidWorldEnemiesTest, AKillCountsOnceAndTheBodyDiesBeforeItLeaves) {
    auto world = started_world();
    const std::string uid = world->spawn_enemy("monster_melee", {600, 500});
    EXPECT_EQ(uid, "enemy_00000001");
    EnemyRecord& enemy = *world->find_enemy(uid);
    int hit_signals = 0;
    // The signal carries the monster's id, which many enemies may share, and not the uid.
    world->enemy_hit.connect([&](const std::string& id, Vector2) {
        EXPECT_EQ(id, "monster_melee");
        ++hit_signals;
    });
    world->damage_enemy(enemy, 30);
    EXPECT_FALSE(enemy.alive);
    EXPECT_EQ(enemy.state, EnemyState::dying);
    EXPECT_EQ(session->raid.kills, 1);
    // A hit and a direct kill on a body already dying: neither may count, and the hit may not
    // signal again.
    world->damage_enemy(enemy, 30);
    world->kill_enemy(enemy);
    EXPECT_EQ(session->raid.kills, 1);
    EXPECT_EQ(hit_signals, 1);

    // "dead" once the squash has played, gone once the whole death has.
    run(*world, 16);
    EXPECT_EQ(enemy.state, EnemyState::dying);
    run(*world, 1);
    EXPECT_EQ(enemy.state, EnemyState::dead);
    // Steps count from the kill: dead at the 17th, still listed after the 80th, gone at the 81st.
    // From here on the record is looked up by uid, because the reference must not be read once the
    // record has left the list.
    run(*world, 63);
    ASSERT_TRUE(world->find_enemy(uid));
    run(*world, 1);
    EXPECT_EQ(world->find_enemy(uid), nullptr);
    EXPECT_TRUE(world->enemies().empty());
}

TEST_F(RaidWorldEnemiesTest, AttackDamageIsScaledMultipliedRoundedAndCapped) {
    auto world = started_world();
    EnemyRecord& enemy = spawn(*world, "monster_melee", {600, 500});
    EXPECT_EQ(world->enemy_attack_damage(enemy), 10);
    enemy.rift_attack_multiplier = 1.25;
    EXPECT_EQ(world->enemy_attack_damage(enemy), 13) << "12.5 rounds away from zero";
    // Set on the world, not on the enemy, and multiplied with the enemy's own factor. The product
    // of 1.25e13 does not fit 32 bits, so the result stops at the largest signed 32-bit value.
    world->enemy_scaling().damage_multiplier = 1e12;
    EXPECT_EQ(world->enemy_attack_damage(enemy), 2147483647);

    enemy.rift_slow_bp = 2500;
    EXPECT_DOUBLE_EQ(world->enemy_move_multiplier(enemy), 1.0) << "no slow without time left";
    enemy.rift_slow_remaining = 1.0;
    EXPECT_DOUBLE_EQ(world->enemy_move_multiplier(enemy), 0.75);
    // 2500 basis points take off a quarter; 30000 would give 1 - 3 = -2, so the multiplier is held
    // at zero.
    enemy.rift_slow_bp = 30000;
    EXPECT_DOUBLE_EQ(world->enemy_move_multiplier(enemy), 0.0) << "a slow never turns an enemy round";
}

TEST_F(RaidWorldEnemiesTest, EachMonsterGetsItsPicturesOnceAndOneWithoutAVisualRowStillSpawns) {
    auto world = started_world();
    EnemyRecord& first = spawn(*world, "monster_moss", {600, 500});
    // Nine more mosses follow the first, whose reference is read afterwards, so the enemy list has
    // to keep its records in place while it grows.
    for (int i = 0; i < 8; ++i) spawn(*world, "monster_moss", {600, 500});
    EnemyRecord& tenth = spawn(*world, "monster_moss", {600, 500});
    ASSERT_TRUE(first.body.look);
    EXPECT_EQ(first.body.look, tenth.body.look) << "one look, shared by every moss";
    EXPECT_EQ(first.body.look->walk[Facing::left], "assets/art/moss_left.png");
    EXPECT_EQ(first.body.look->attack[Facing::up], "assets/art/moss_attack_up.png");
    EXPECT_EQ(first.fx.impact, "assets/art/fx_impact.png");
    EXPECT_DOUBLE_EQ(first.body.look->display_height, 48.0);

    // With no visual row the boar still gets a look of its own, with a texture and a height; walk,
    // attack and effect pictures stay empty.
    EnemyRecord& boar = spawn(*world, "monster_boar", {600, 500});
    ASSERT_TRUE(boar.body.look);
    EXPECT_NE(boar.body.look, first.body.look);
    EXPECT_DOUBLE_EQ(boar.body.look->display_height, 56.0);
    EXPECT_EQ(boar.fx, AttackPictures{});
    EXPECT_TRUE(boar.body.look->attack.empty());
    EXPECT_TRUE(boar.body.look->walk.empty());
    EXPECT_EQ(boar.body.look->texture, "assets/art/moss.png");

    // Its attack views carry no effect pictures and nothing fails.
    boar.state = EnemyState::windup;
    world->enemy_combat().begin(*world, boar);
    ASSERT_TRUE(boar.attack_view);
    EXPECT_TRUE(boar.attack_view->charge_texture.empty());
}

// A rift floor through a fake controller that reports its factors.
class RiftFloorController : public FakeController {
public:
    // Hands out the current factors on each call, so a test can change the floor between two
    // spawns.
    std::optional<RiftFloorFactors> rift_floor() const override { return factors; }
    RiftFloorFactors factors;
};

class RiftEnemiesTest : public RaidWorldEnemiesTest {
protected:
    void SetUp() override {
        RaidWorldEnemiesTest::SetUp();
        fixture::PackFixture pack = enemy_pack();
        // In basis points: an elite has 2 times the health and 1.5 times the attack, both on top
        // of the floor's factors.
        pack.add_row("rift_rule", "rift_default",
                     {{"map_id", "map_rift"}, {"elite_every", 3}, {"elite_hp_bp", 20000}, {"elite_attack_bp", 15000}});
        load_pack(pack);
    }
};

TEST_F(RiftEnemiesTest, EveryThirdEnemyOfAnEliteFloorIsAnElite) {
    auto controller = std::make_unique<RiftFloorController>();
    // Taken before the move, since the controller then belongs to the world; the pointer is good
    // as long as that world lives.
    RiftFloorController* floor = controller.get();
    floor->factors = {1.5, 1.2, true, 0};
    auto world = started_world("map_rift", std::move(controller));
    ASSERT_TRUE(session->rift_cards().rule());
    std::vector<bool> elite;
    for (int serial = 1; serial <= 7; ++serial) {
        floor->factors.spawn_serial = serial;
        EnemyRecord& enemy = spawn(*world, "monster_melee", {400, 400});
        elite.push_back(enemy.rift_elite);
        if (serial == 1) {
            EXPECT_EQ(enemy.max_hp, 90) << "30 x 1.5 x 2";
            EXPECT_DOUBLE_EQ(enemy.rift_attack_multiplier, 1.2 * 1.5);
            EXPECT_EQ(world->enemy_attack_damage(enemy), 18);
        }
        // An ordinary enemy gets the floor's factors alone: 30 x 1.5 = 45 health and 1.2 attack.
        // The elite before it hits for 10 x 1.2 x 1.5 = 18.
        if (serial == 2) {
            EXPECT_EQ(enemy.max_hp, 45);
            EXPECT_DOUBLE_EQ(enemy.rift_attack_multiplier, 1.2);
        }
    }
    // The elite is the first of each three, at serials 1, 4 and 7, so a floor opens with one.
    EXPECT_EQ(elite, (std::vector<bool>{true, false, false, true, false, false, true}));

    // 30 x 1e12 health is capped like attack damage, even with no elite factor.
    floor->factors = {1e12, 1.0, false, 1};
    EXPECT_EQ(spawn(*world, "monster_melee", {400, 400}).max_hp, 2147483647);
}

}  // namespace
}  // namespace game::raid_test

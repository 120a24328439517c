#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "features/raid/enemies/enemy_combat.h"
#include "features/raid/enemy_fixture.h"
#include "features/raid/world/raid_world.h"

namespace game::raid_test {
namespace {

using engine::Vector2;

class EnemyCombatTest : public EnemyWorldTest {
protected:
    // Impact flashes now in the world within 0.5 of `point`.
    static int impacts_at(const RaidWorld& world, Vector2 point) {
        int count = 0;
        for (const AttackFlash& flash : world.enemy_combat().effects) {
            if (!flash.removed && flash.view.phase == EnemyAttackView::Phase::impact &&
                flash.view.position.distance_to(point) < 0.5)
                ++count;
        }
        return count;
    }
};

// Each kind aims at the player where it stands when the windup begins; the player then stays or
// steps to another point before the release. Inside the attack's area it is hit (a zone checks
// it five times in its 2.1 s), outside it or behind a wall it is not.
TEST_F(EnemyCombatTest, EachAttackKindHitsInsideItsAreaAndMissesOutside) {
    struct Case {
        const char* monster;
        Vector2 enemy;
        Vector2 aim;    // where the player stands at the windup's start
        Vector2 stand;  // and at the release
        int hits;
        const char* why;
    };
    const Case cases[] = {
        {"monster_melee", {550, 300}, {590, 300}, {590, 300}, 1, "in the fan"},
        {"monster_melee", {550, 300}, {590, 300}, {550, 350}, 0, "beside the fan"},
        {"monster_melee", {550, 300}, {590, 300}, {640, 300}, 0, "beyond the fan's reach"},
        {"monster_melee", {550, 300}, {590, 300}, {624, 300}, 1, "grazing the arc with the body's edge"},
        {"monster_hammer", {550, 300}, {620, 300}, {620, 300}, 1, "in the wide fan"},
        {"monster_hammer", {550, 300}, {620, 300}, {550, 380}, 0, "outside the wide fan"},
        {"monster_hammer", {250, 300}, {330, 300}, {330, 300}, 0, "a wall between"},
        {"monster_bolt", {550, 300}, {650, 300}, {650, 300}, 1, "in the bolt's path"},
        {"monster_bolt", {550, 300}, {650, 300}, {650, 360}, 0, "beside the bolt's path"},
        {"monster_shot", {550, 300}, {650, 300}, {650, 300}, 1, "in the shot's path"},
        {"monster_shot", {550, 300}, {650, 300}, {650, 360}, 0, "beside the shot's path"},
        {"monster_spread", {550, 300}, {650, 300}, {650, 300}, 1, "in the volley"},
        {"monster_spread", {550, 300}, {650, 300}, {450, 300}, 0, "behind the volley"},
        {"monster_charge", {550, 300}, {650, 300}, {650, 300}, 1, "in the charge's lane, once"},
        {"monster_charge", {550, 300}, {650, 300}, {650, 360}, 0, "beside the charge's lane"},
        {"monster_radial", {550, 300}, {600, 300}, {600, 300}, 1, "in the blast"},
        {"monster_radial", {550, 300}, {600, 300}, {650, 300}, 0, "outside the blast"},
        {"monster_radial", {250, 300}, {335, 300}, {335, 300}, 0, "a wall between"},
        {"monster_zone", {550, 300}, {650, 300}, {650, 300}, 5, "in the zone for its whole life"},
        {"monster_zone", {550, 300}, {650, 300}, {650, 380}, 0, "outside the zone"},
        {"monster_zone", {550, 300}, {275, 300}, {325, 300}, 0, "a wall between the zone's centre and the player"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.monster) + ": " + c.why);
        auto world = started_world();
        place_player(*world, c.aim);
        EnemyRecord& enemy = spawn(*world, c.monster, c.enemy);
        begin_attack(*world, enemy);
        place_player(*world, c.stand);
        const std::int64_t before = hits();
        run(*world, 160);
        EXPECT_EQ(hits() - before, c.hits);
        EXPECT_TRUE(world->projectiles().empty());
    }
}

TEST_F(EnemyCombatTest, TheAimIsLockedAtTheWindupStartAndTheHitTestedAtTheRelease) {
    auto world = started_world();
    place_player(*world, {650, 300});
    EnemyRecord& enemy = spawn(*world, "monster_melee", {550, 300});
    const std::string uid = enemy.uid;
    begin_attack(*world, enemy);
    EXPECT_EQ(enemy.attack_direction, Vector2(1, 0));
    EXPECT_EQ(enemy.attack_target, Vector2(650, 300));
    EXPECT_EQ(enemy.body.facing, Facing::right);
    ASSERT_TRUE(enemy.attack_view);
    EXPECT_EQ(enemy.attack_view->target_offset, Vector2(100, 0));
    // Out of reach when the windup began, the player steps into the fan before the release.
    place_player(*world, {600, 300});
    run(*world, 18);
    EXPECT_EQ(hits(), 1);
    EnemyRecord* after = world->find_enemy(uid);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->state, EnemyState::recover);
    EXPECT_FALSE(after->attack_view) << "the warning goes at the release";
    EXPECT_EQ(impacts_at(*world, {600, 300}), 1);

    // Enemy and player on one point: the attack goes where the body faces.
    EnemyRecord& other = spawn(*world, "monster_melee", {600, 300});
    other.body.set_facing({0, -1});
    begin_attack(*world, other);
    EXPECT_EQ(other.attack_direction, Vector2(0, -1));
}

TEST_F(EnemyCombatTest, AShotStopsAtTheFirstWallAndFlashesThere) {
    auto world = started_world();
    place_player(*world, {400, 300});
    EnemyRecord& enemy = spawn(*world, "monster_shot", {200, 300});
    begin_attack(*world, enemy);
    run(*world, 18);
    ASSERT_EQ(world->projectiles().size(), 1u);
    int steps = 0;
    while (!world->projectiles().empty() && steps < 120) {
        run(*world, 1);
        ++steps;
    }
    EXPECT_EQ(hits(), 0);
    // The wall's face is at x 280; the shot's circle (radius 8) stops against it.
    EXPECT_EQ(impacts_at(*world, {272, 300}), 1);

    // A shot whose circle already overlaps a wall ends in its next step where it stands.
    EnemyShot stuck;
    stuck.uid = "stuck";
    stuck.view.position = {285, 300};
    stuck.direction = {1, 0};
    stuck.speed = 300;
    stuck.radius = 8;
    stuck.remaining = 300;
    stuck.damage = 10;
    stuck.volley = std::make_shared<EnemyShot::Volley>();
    world->projectiles().push_back(stuck);
    world->enemy_combat().update_projectiles(*world, 1.0 / 60.0);
    EXPECT_TRUE(world->projectiles().empty());
    EXPECT_EQ(impacts_at(*world, {285, 300}), 1);
}

TEST_F(EnemyCombatTest, ASpreadFansEvenlyAndItsVolleyHitsOnce) {
    auto world = started_world();
    place_player(*world, {600, 300});
    EnemyRecord& enemy = spawn(*world, "monster_spread", {550, 300});
    begin_attack(*world, enemy);
    run(*world, 18);
    ASSERT_EQ(world->projectiles().size(), 5u);
    std::vector<double> turns;
    for (const EnemyShot& shot : world->projectiles()) {
        turns.push_back(std::round(shot.direction.angle() * 180.0 / std::numbers::pi * 1e6) / 1e6);
        EXPECT_EQ(shot.volley, world->projectiles().front().volley);
        EXPECT_EQ(shot.damage, 10);
        EXPECT_EQ(shot.source, enemy.uid);
    }
    EXPECT_EQ(turns, (std::vector<double>{-30, -15, 0, 15, 30}));
    // Close in front, three shots reach the body; the player is hurt once and flashes once.
    int most_impacts = 0;
    for (int i = 0; i < 70; ++i) {
        run(*world, 1);
        most_impacts = std::max(most_impacts, impacts_at(*world, {600, 300}));
    }
    EXPECT_EQ(hits(), 1);
    EXPECT_EQ(most_impacts, 1);
    EXPECT_TRUE(world->projectiles().empty());
}

TEST_F(EnemyCombatTest, AChargeHitsOnceEndsAtAWallAndCoversLessWhenSlowed) {
    // Through the player: one hit, however long the bodies overlap.
    {
        auto world = started_world();
        place_player(*world, {600, 300});
        EnemyRecord& enemy = spawn(*world, "monster_charge", {550, 300});
        begin_attack(*world, enemy);
        run(*world, 18);
        ASSERT_EQ(enemy.state, EnemyState::charge);
        EXPECT_DOUBLE_EQ(enemy.charge_remaining, 200.0);
        for (int i = 0; i < 40 && enemy.state == EnemyState::charge; ++i) run(*world, 1);
        EXPECT_EQ(enemy.state, EnemyState::recover);
        EXPECT_EQ(hits(), 1);
        EXPECT_TRUE(enemy.charge_hit);
        EXPECT_NEAR(enemy.position.x, 750.0, 0.011) << "the whole range, within 0.01";
    }
    // Into the wall: it stops against it and recovers.
    {
        auto world = started_world();
        place_player(*world, {400, 300});
        EnemyRecord& enemy = spawn(*world, "monster_charge", {200, 300});
        begin_attack(*world, enemy);
        run(*world, 18);
        run(*world, 12);
        EXPECT_EQ(enemy.state, EnemyState::recover);
        EXPECT_NEAR(enemy.position.x, 264.0, 1e-6);
        EXPECT_GT(enemy.charge_remaining, 100.0);
        EXPECT_EQ(hits(), 0);
    }
    // Slowed by half: after the same time it has gone half as far.
    {
        auto world = started_world();
        place_player(*world, {50, 550});
        EnemyRecord& fast = spawn(*world, "monster_charge", {350, 450});
        EnemyRecord& slow = spawn(*world, "monster_charge", {350, 520});
        for (EnemyRecord* e : {&fast, &slow}) {
            e->state = EnemyState::charge;
            e->attack_direction = {1, 0};
            e->charge_remaining = 200;
            e->charge_time = 0.5;
        }
        slow.rift_slow_bp = 5000;
        slow.rift_slow_remaining = 10;
        for (EnemyRecord* e : {&fast, &slow}) world->enemy_combat().advance_charge(*world, *e, 0.1);
        EXPECT_NEAR(fast.position.x - 350, 60.0, 1e-9);
        EXPECT_NEAR(slow.position.x - 350, 30.0, 1e-9);
    }
}

TEST_F(EnemyCombatTest, ShotsAndZonesKeepTheDamageOfTheirReleaseAndOutliveTheirEnemy) {
    auto world = started_world();
    // Clear of the exit at (700, 300), whose channel would end the raid.
    place_player(*world, {700, 520});
    EnemyRecord& shooter = spawn(*world, "monster_shot", {450, 520});
    const std::string shooter_uid = shooter.uid;
    begin_attack(*world, shooter);
    run(*world, 18);
    ASSERT_EQ(world->projectiles().size(), 1u);
    // The shooter dies and leaves; its shot flies on with the damage it had.
    world->kill_enemy(*world->find_enemy(shooter_uid));
    run(*world, 90);
    EXPECT_EQ(world->find_enemy(shooter_uid), nullptr);
    EXPECT_EQ(hits(), 1);
    EXPECT_EQ(session->raid.hp, session->raid.max_hp - 7);

    // A zone lands where the player stood at the windup's start and ticks on after its caster
    // died: 5 checks in 2.1 s.
    EnemyRecord& caster = spawn(*world, "monster_zone", {500, 450});
    const std::string caster_uid = caster.uid;
    place_player(*world, {600, 450});
    begin_attack(*world, caster);
    place_player(*world, {610, 460});
    run(*world, 18);
    ASSERT_EQ(world->enemy_combat().zones.size(), 1u);
    EXPECT_EQ(world->enemy_combat().zones.front().point, Vector2(600, 450));
    world->kill_enemy(*world->find_enemy(caster_uid));
    const std::int64_t before = hits();
    run(*world, 140);
    EXPECT_EQ(hits() - before, 5);
    EXPECT_TRUE(world->enemy_combat().zones.empty());
}

TEST_F(EnemyCombatTest, AChargeDealsTheDamageOfItsMomentOfContact) {
    auto world = started_world();
    place_player(*world, {700, 520});
    EnemyRecord& charger = spawn(*world, "monster_charge", {550, 520});
    begin_attack(*world, charger);
    run(*world, 18);
    ASSERT_EQ(charger.state, EnemyState::charge);
    charger.rift_attack_multiplier = 3.0;  // 30 by the contact: 27 after the mail
    run(*world, 30);
    EXPECT_EQ(session->raid.hp, session->raid.max_hp - 27);
}

TEST_F(EnemyCombatTest, WarningsGoWithTheWindupAndClearLeavesNothing) {
    auto world = started_world();
    place_player(*world, {600, 300});
    EnemyRecord& melee = spawn(*world, "monster_melee", {550, 300});
    begin_attack(*world, melee);
    run(*world, 1);
    ASSERT_TRUE(melee.attack_view);
    EXPECT_GT(melee.attack_view->progress, 0.0);
    EXPECT_LT(melee.attack_view->progress, 0.1);
    // Killed in its windup: the warning goes and no blow lands.
    world->kill_enemy(melee);
    EXPECT_FALSE(melee.attack_view);
    run(*world, 30);
    EXPECT_EQ(hits(), 0);

    // A shot, a zone, flashes and a warning in the world; then a clear.
    EnemyRecord& shooter = spawn(*world, "monster_shot", {450, 100});
    EnemyRecord& caster = spawn(*world, "monster_zone", {450, 500});
    begin_attack(*world, shooter);
    begin_attack(*world, caster);
    run(*world, 18);
    EnemyRecord& hammer = spawn(*world, "monster_hammer", {660, 300});
    begin_attack(*world, hammer);
    EXPECT_FALSE(world->projectiles().empty());
    EXPECT_FALSE(world->enemy_combat().zones.empty());
    EXPECT_FALSE(world->enemy_combat().effects.empty());
    world->enemy_combat().clear(*world);
    EXPECT_TRUE(world->projectiles().empty());
    EXPECT_TRUE(world->enemy_combat().zones.empty());
    EXPECT_TRUE(world->enemy_combat().effects.empty());
    EXPECT_FALSE(hammer.attack_view);
    EXPECT_EQ(hammer.state, EnemyState::windup) << "enemy states are not touched";
    const std::int64_t before = hits();
    hammer.state = EnemyState::idle;
    hammer.cooldown = 10;
    run(*world, 150);
    EXPECT_EQ(hits(), before);
}

}  // namespace
}  // namespace game::raid_test

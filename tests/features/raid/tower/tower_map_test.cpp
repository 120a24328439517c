/*
 * Plays scripted tower raids and checks the rules of a floor's life: set-up, waves, clearing,
 * portals, and the step to the next floor or home. A test builds a TowerRaid, asserts that it is
 * ready, and then drives the world by fixed steps while reading the TowerMap's public state.
 * Several tests overwrite that state between steps to force a case that play would seldom reach.
 * Both portals stay locked until the floor state turns from battle to cleared, so most scripts
 * fight a floor out before they touch one. The last test needs no raid and drives bare TowerPortal
 * objects.
 */
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/sha256.h"
#include "features/raid/tower/tower_raid.h"
#include "features/raid/weapons/player_archery.h"
#include "features/session/memory_save_file_system.h"

namespace game {
namespace {

using engine::Vector2;
using tower_test::TowerRaid;

// A text of everything that decides a floor: its obstacles, walkable cells, enemy plan and
// spawn-cell order, hashed.
std::string layout_hash(const TowerMap& tower) {
    // The layout must exist, so this is called only after the raid has been set up. Seed and floor
    // number lead the text, so two floors with equal geometry still hash apart. Lists are written
    // in their stored order, which means a reordering alone changes the hash.
    const TowerFloor& floor = *tower.floor_layout;
    std::string text = floor.seed + "|" + std::to_string(floor.floor_number) + "|";
    for (const TowerObstacle& o : floor.obstacles) {
        text += o.id + ":" + std::to_string(o.rect.left) + "," + std::to_string(o.rect.top) + ";";
    }
    for (const Cell& c : floor.walkable) text += std::to_string(c.x) + "," + std::to_string(c.y) + " ";
    for (const SpeciesCount& s : floor.enemy_counts) text += s.monster_id + "=" + std::to_string(s.count) + ";";
    // Taken from the controller, not the floor layout: the order of these cells decides where
    // enemies appear, so it has to repeat as well.
    for (const Cell& c : tower.spawn_cells) text += std::to_string(c.x) + "," + std::to_string(c.y) + " ";
    return engine::Sha256::hex(text);
}

// The centre of a cell of the current floor.
Vector2 centre(const TowerMap& tower, Cell cell) { return tower.view->world_at(cell); }

// What one climb leaves behind, held as plain values so that two climbs can be compared after
// their worlds are gone.
struct ScriptRun {
    std::vector<std::string> hashes;
    // uid and cell of every enemy in the order it appeared.
    std::vector<std::string> spawns;
    // How often the next-floor portal asked before going on. Nine is the most possible, since the
    // tenth floor ends the script before its portal is used.
    int confirmations = 0;
    std::int64_t best_floor = 0;
};

// Ten floors: kill every wave, take the next-floor portal (confirming when drops remain).
ScriptRun play_ten_floors(const std::string& seed) {
    TowerRaid run(seed);
    ScriptRun out;
    EXPECT_TRUE(run.ready()) << run.raid.error;
    // ASSERT macros need a void function, so a failed set-up returns an empty run here; the
    // caller's check for ten hashes then reports it.
    if (!run.ready()) return out;
    TowerMap& tower = *run.tower;
    for (std::int64_t floor = 1; floor <= 10; ++floor) {
        SCOPED_TRACE("floor " + std::to_string(floor));
        EXPECT_EQ(tower.floor_number, floor);
        out.hashes.push_back(layout_hash(tower));
        // Starts afresh on each floor, so its size can be held against that floor's total_count.
        std::vector<std::string> seen;
        // The cap of 3000 steps, 50 simulated seconds, ends the loop if a floor never clears.
        // Enemies are noted before kill_all, because those that came in the last step are still at
        // their spawn position then.
        for (int i = 0; i < 3000 && tower.floor_state == FloorState::battle; ++i) {
            for (const EnemyRecord& enemy : run.world->enemies()) {
                // An enemy can stay in the list over several steps, and dead ones may linger, so
                // the uid keeps it from being recorded twice.
                if (std::find(seen.begin(), seen.end(), enemy.uid) != seen.end()) continue;
                seen.push_back(enemy.uid);
                const Cell cell = *tower.view->cell_at(enemy.position);
                out.spawns.push_back(enemy.uid + "@" + std::to_string(cell.x) + "," + std::to_string(cell.y));
            }
            run.kill_all();
            run.world->step(TowerRaid::STEP);
        }
        EXPECT_EQ(tower.floor_state, FloorState::cleared);
        EXPECT_EQ(static_cast<std::int64_t>(seen.size()), tower.total_count) << "every planned enemy came";
        EXPECT_EQ(run.session().raid.tower_cleared.value_or(-1), floor);
        if (floor == 10) break;

        run.stand_at(centre(tower, tower.floor_layout->next_cell));
        // interact returns true both when it asks and when it goes straight on; only a rise in the
        // request count tells the two apart.
        const int asked = run.requests;
        EXPECT_TRUE(tower.interact(*run.world));
        if (run.requests > asked) {
            ++out.confirmations;
            EXPECT_TRUE(tower.confirmation_pending);
            EXPECT_TRUE(tower.advance_floor(*run.world));
        }
        // Either way no question may be left open, and the check at the top of the loop then
        // expects the next floor number.
        EXPECT_FALSE(tower.confirmation_pending);
    }
    out.best_floor = run.session().highest_tower_floor();
    return out;
}

// Same seed, same floors, same spawns. The size is asserted first because two failed runs would
// both be empty and so compare equal.
TEST(TowerMapTest, TenFloorsByScriptMeetTheSameFloorsOnTwoRuns) {
    const ScriptRun first = play_ten_floors("ten-floors");
    const ScriptRun second = play_ten_floors("ten-floors");
    ASSERT_EQ(first.hashes.size(), 10u);
    EXPECT_EQ(first.hashes, second.hashes);
    EXPECT_EQ(first.spawns, second.spawns);
    EXPECT_EQ(first.confirmations, second.confirmations);
    EXPECT_GT(first.confirmations, 0) << "killed enemies leave loot, so the portal asks";
    EXPECT_EQ(first.best_floor, 10);
    EXPECT_NE(play_ten_floors("another-seed").hashes, first.hashes);
}

// Looks at the raid straight after set-up, before a single step has run.
TEST(TowerMapTest, TheFirstFloorIsSetUpAndRecorded) {
    TowerRaid run("first-floor");
    ASSERT_TRUE(run.ready()) << run.raid.error;
    TowerMap& tower = *run.tower;
    EXPECT_EQ(tower.floor_number, 1);
    EXPECT_EQ(tower.floor_state, FloorState::battle);
    EXPECT_EQ(run.world->player_position(), Vector2(820, 820));
    EXPECT_EQ(run.world->player_body().position, Vector2(820, 820));
    ASSERT_EQ(tower.exits.size(), 2u);
    EXPECT_EQ(tower.exits[0].name, "返回");
    // The portals lie 240 to the left and 200 to the right of the start at (820, 820), so the
    // player begins out of reach of both.
    EXPECT_EQ(tower.exits[0].position, Vector2(580, 820));
    EXPECT_EQ(tower.exits[0].definition->marker_key(), "tower_return");
    EXPECT_EQ(tower.exits[1].name, "下一层");
    EXPECT_EQ(tower.exits[1].position, Vector2(1020, 820));
    EXPECT_EQ(tower.exits[1].definition->marker_key(), "tower_next");
    EXPECT_TRUE(tower.exits[0].locked && tower.exits[1].locked);
    ASSERT_EQ(tower.portals.size(), 2u);
    EXPECT_EQ(tower.portals[0].kind, TowerPortal::Kind::home);
    EXPECT_FALSE(tower.portals[0].visible || tower.portals[1].visible);
    // The scale is the portal's size divided by 704, here for a size of 150.
    EXPECT_DOUBLE_EQ(tower.portals[1].base_scale, 150.0 / 704.0);
    EXPECT_EQ(run.world->exit_position(), Vector2(580, 820));
    // Compares pointers: the map hands out the very layout the controller holds, not a copy.
    EXPECT_EQ(tower.map_layout(), tower.floor_layout.get());
    const RaidRecord& raid = run.session().raid;
    EXPECT_EQ(raid.map_seed.value_or(""), "first-floor");
    EXPECT_EQ(raid.generator_version.value_or(""), "tower_v1");
    EXPECT_EQ(raid.template_version.value_or(""), run.raid.catalog.config_version());
    // tower_floor is the floor being played and tower_cleared the last one finished, hence 1 and
    // 0. Each fallback differs from the expected value, so an unset field fails the check.
    EXPECT_EQ(raid.tower_floor.value_or(0), 1);
    EXPECT_EQ(raid.tower_cleared.value_or(-1), 0);
    // The best floor counts floors reached, not cleared: it is already 1 while the first battle
    // runs.
    EXPECT_EQ(run.session().highest_tower_floor(), 1);
    EXPECT_EQ(run.world->remaining_seconds(), 0.0);
    // The first wave came with the set-up, each enemy hunting and with the floor's uid.
    EXPECT_EQ(tower.alive_count(*run.world), std::min<std::int64_t>(tower.total_count, 10));
    for (const EnemyRecord& enemy : run.world->enemies()) {
        EXPECT_EQ(enemy.state, EnemyState::chase);
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(enemy.uid.rfind("tower_1_enemy_", 0), 0u) << enemy.uid;
        EXPECT_GE(enemy.position.distance_to(run.world->player_position()), 240.0);
    }
}

// Replaces the floor's plan with a known one and counts enemies around a refill.
TEST(TowerMapTest, WavesKeepAtMostMaxAliveAndRefillEveryQuarterSecond) {
    TowerRaid run("waves");
    ASSERT_TRUE(run.ready()) << run.raid.error;
    TowerMap& tower = *run.tower;
    run.kill_all();
    // A floor of 20 mosses still to come, with the shipped max_alive of 10.
    tower.remaining_by_kind = {{"monster_moss", 20}};
    // The three counts describe one plan and must agree: 20 in the list by kind, 20 pending, 20 in
    // total.
    tower.pending_enemies = 20;
    tower.total_count = 20;
    // With the timer at zero, the very next step sends a wave.
    tower.spawn_timer = 0.0;
    run.world->step(TowerRaid::STEP);
    EXPECT_EQ(tower.alive_count(*run.world), 10);
    EXPECT_EQ(tower.pending_enemies, 10);

    std::int64_t killed = 0;
    for (EnemyRecord& enemy : run.world->enemies()) {
        // The first wave's dead may still be in the list, so only living enemies count towards the
        // three.
        if (enemy.alive && killed < 3) {
            run.world->kill_enemy(enemy);
            ++killed;
        }
    }
    // The next refill waits for the quarter second: 15 steps of 1/60 s.
    run.steps(13);
    EXPECT_EQ(tower.alive_count(*run.world), 7);
    run.steps(2);
    EXPECT_EQ(tower.alive_count(*run.world), 10);
    // The refill took three from the ten still pending, which leaves 7.
    EXPECT_EQ(tower.pending_enemies, 7);
    EXPECT_EQ(tower.floor_state, FloorState::battle) << "portals wait for the last enemy";

    // Kill the rest as they come; the portals open once the twentieth is dead.
    EXPECT_TRUE(run.fight_floor());
    EXPECT_EQ(tower.pending_enemies, 0);
    EXPECT_TRUE(tower.portals[0].visible && tower.portals[1].visible);
    EXPECT_FALSE(tower.exits[0].locked || tower.exits[1].locked);
    EXPECT_EQ(run.notices.back(), "第1层已清空 · 拾取战利品后选择漩涡");
}

// A wave that finds no cell must neither lose its enemies nor let the floor count as cleared.
TEST(TowerMapTest, AWaveWithoutRoomStopsShortAndIsRetriedLater) {
    TowerRaid run("crowded");
    ASSERT_TRUE(run.ready()) << run.raid.error;
    TowerMap& tower = *run.tower;
    run.kill_all();
    tower.remaining_by_kind = {{"monster_moss", 4}};
    tower.pending_enemies = 4;
    tower.total_count = 4;
    // Only cells beside the player: none keeps the clearance.
    tower.spawn_cells = {{20, 19}, {21, 20}, {19, 20}};
    // The spawn list was just replaced, so the cursor goes back to its first cell.
    tower.spawn_cursor = 0;
    tower.spawn_timer = 0.0;
    run.world->step(TowerRaid::STEP);
    EXPECT_EQ(tower.alive_count(*run.world), 0);
    // All four stay pending. That keeps the floor in battle even though nobody is alive.
    EXPECT_EQ(tower.pending_enemies, 4);
    EXPECT_EQ(tower.floor_state, FloorState::battle);

    // Away from those cells the next try, a quarter second later, finds room for one: the
    // other two cells lie within the enemy spacing of the first.
    run.stand_at(centre(tower, {4, 4}));
    // The failed try also restarted the timer: after 14 steps nothing has come, and the 15th tries
    // again.
    run.steps(14);
    EXPECT_EQ(tower.alive_count(*run.world), 0);
    run.steps(1);
    EXPECT_EQ(tower.alive_count(*run.world), 1);
    EXPECT_EQ(tower.pending_enemies, 3);
}

// Covers range, ties and line of sight, first with the portals closed and then with them open.
TEST(TowerMapTest, PortalsAreReachedWithinRangeAndInSight) {
    TowerRaid run("portals");
    ASSERT_TRUE(run.ready()) << run.raid.error;
    TowerMap& tower = *run.tower;
    const Vector2 back = tower.exits[0].position;
    run.stand_at(back);
    EXPECT_EQ(tower.nearest_portal(*run.world), -1) << "closed during the battle";
    EXPECT_FALSE(tower.can_unlock(*run.world));
    EXPECT_EQ(tower.interaction_hint(*run.world), "");
    ASSERT_TRUE(run.fight_floor());

    struct Case {
        Vector2 at;
        int portal;
        std::string hint;
    };
    const Vector2 onward = tower.exits[1].position;
    // The range is inclusive: 96 still reaches, 96.5 does not. The last point is 220 from both
    // portals, so neither answers.
    const std::vector<Case> cases = {
        {back, 0, "返回 · 带回战利品"},
        {back + Vector2(96, 0), 0, "返回 · 带回战利品"},  // exactly portal_range
        {back + Vector2(96.5, 0), -1, ""},
        {onward - Vector2(0, 96), 1, "进入第2层"},
        {Vector2(800, 820), -1, ""},
    };
    for (const Case& c : cases) {
        run.stand_at(c.at);
        EXPECT_EQ(tower.nearest_portal(*run.world), c.portal) << c.at.x << "," << c.at.y;
        EXPECT_EQ(tower.can_unlock(*run.world), c.portal >= 0);
        EXPECT_EQ(tower.interaction_hint(*run.world), c.hint);
    }

    // At equal distance the later portal wins.
    tower.exits[0].position = Vector2(740, 820);
    tower.exits[1].position = Vector2(860, 820);
    // The portals now stand at 740 and 860, both 60 away. One unit to the left makes it 59 against
    // 61, and the first portal wins.
    run.stand_at({800, 820});
    EXPECT_EQ(tower.nearest_portal(*run.world), 1);
    run.stand_at({799, 820});
    EXPECT_EQ(tower.nearest_portal(*run.world), 0);
    // The sight check below needs the return portal back in its real place.
    tower.exits[0].position = back;
    tower.exits[1].position = onward;

    // A wall between the player and the portal hides it.
    run.stand_at(back + Vector2(80, 0));
    ASSERT_EQ(tower.nearest_portal(*run.world), 0);
    // Only the navigation grid changes here; the sight test follows that grid, not the solid
    // bodies of the space.
    tower.view->navigation.set_open({15, 20}, false);
    EXPECT_EQ(tower.nearest_portal(*run.world), -1);
}

TEST(TowerMapTest, TheNextPortalAsksFirstWhileDropsLie) {
    TowerRaid run("confirm");
    ASSERT_TRUE(run.ready()) << run.raid.error;
    TowerMap& tower = *run.tower;
    ASSERT_TRUE(run.fight_floor());
    ASSERT_GT(run.live_drops(), 0) << "the floor's enemies left loot";
    run.stand_at(tower.exits[1].position);

    // Held on purpose, so that the release by the question can be seen.
    run.world->set_attack_held(true);
    EXPECT_TRUE(tower.interact(*run.world));
    EXPECT_EQ(run.requests, 1);
    EXPECT_TRUE(tower.confirmation_pending);
    EXPECT_FALSE(run.world->attack_held()) << "inputs released";
    EXPECT_EQ(tower.floor_number, 1);
    // A second use while the question is open does nothing.
    EXPECT_FALSE(tower.interact(*run.world));
    // The same use by way of the world, which must be stopped by the open question just like the
    // direct call.
    run.world->request_interact();
    EXPECT_EQ(run.requests, 1);
    EXPECT_EQ(tower.floor_number, 1);

    // Confirming: the drops are lost with the floor.
    EXPECT_TRUE(tower.advance_floor(*run.world));
    EXPECT_FALSE(tower.confirmation_pending);
    EXPECT_EQ(tower.floor_number, 2);
    EXPECT_EQ(run.live_drops(), 0);
    EXPECT_EQ(run.world->player_body().position, Vector2(820, 820));
    EXPECT_EQ(run.world->player_body().velocity, Vector2());

    // Without drops the portal goes on at once.
    ASSERT_TRUE(run.fight_floor());
    run.world->clear_ground_drops();
    run.stand_at(tower.exits[1].position);
    run.world->request_interact();
    // Still the one request from floor 1: without drops no second question was raised.
    EXPECT_EQ(run.requests, 1);
    EXPECT_EQ(tower.floor_number, 3);
    EXPECT_EQ(run.session().highest_tower_floor(), 3);
}

// Fills the world with leftovers, advances once and checks that each kind is gone. The chosen
// player carries a PlayerArchery weapon, which supplies the arrow.
TEST(TowerMapTest, AdvancingLeavesNothingOfTheOldFloor) {
    TowerRaid run("clean-floor", "player_riftwind");
    ASSERT_TRUE(run.ready()) << run.raid.error;
    TowerMap& tower = *run.tower;
    ASSERT_TRUE(run.fight_floor());
    // Something of every kind still in the world: a container, drops, an arrow in flight, an
    // enemy shot and a ground zone.
    ASSERT_NE(run.world->spawn_container("container_supply", centre(tower, {30, 18})), nullptr);
    ASSERT_GT(run.live_drops(), 0);
    auto* archery = dynamic_cast<PlayerArchery*>(run.world->player_weapon());
    ASSERT_TRUE(archery);
    // Up to 120 steps, two seconds, for the first arrow to leave; the attack is held again before
    // each step.
    for (int i = 0; i < 120 && archery->shots.empty(); ++i) {
        run.world->set_attack_held(true);
        run.world->step(TowerRaid::STEP);
    }
    ASSERT_FALSE(archery->shots.empty()) << "an arrow is in flight";
    EnemyShot shot;
    shot.uid = "old_shot";
    shot.direction = {1, 0};
    shot.speed = 100;
    shot.radius = 8;
    shot.remaining = 500;
    shot.damage = 5;
    // No step runs between here and the advance, so the shot cannot expire or hit something first;
    // only the advance can remove it.
    run.world->projectiles().push_back(shot);
    EnemyZone zone;
    zone.uid = "old_zone";
    zone.point = run.world->player_position();
    zone.radius = 60;
    zone.remaining = 5;
    zone.damage = 5;
    run.world->enemy_combat().zones.push_back(zone);
    // A copy, because the advance puts another layout in place of this one.
    const std::vector<TowerObstacle> old_obstacles = tower.floor_layout->obstacles;
    run.stand_at(tower.exits[1].position);
    // Called directly, which passes over the question that interact would ask while drops lie.
    ASSERT_TRUE(tower.advance_floor(*run.world));
    EXPECT_EQ(tower.floor_number, 2);

    EXPECT_EQ(run.live_drops(), 0);
    EXPECT_TRUE(run.world->containers().empty());
    EXPECT_TRUE(run.world->projectiles().empty());
    EXPECT_TRUE(run.world->enemy_combat().zones.empty());
    EXPECT_TRUE(archery->shots.empty());
    EXPECT_FALSE(run.world->attack_held()) << "inputs released";
    EXPECT_FALSE(run.world->is_searching());
    for (const EnemyRecord& enemy : run.world->enemies()) {
        EXPECT_EQ(enemy.uid.rfind("tower_2_enemy_", 0), 0u) << enemy.uid << " is left from floor 1";
    }
    // The space holds exactly the new floor's walls: every walkable cell is free, every other
    // cell solid.
    const TowerFloor& floor = *tower.floor_layout;
    // Probes the centre of each cell. A wall left from floor 1 would show as a solid walkable
    // cell, a missing new one as a free blocked cell.
    for (int y = 0; y < floor.grid_size.y; ++y) {
        for (int x = 0; x < floor.grid_size.x; ++x) {
            const bool solid =
                run.world->space().intersect_point(centre(tower, {x, y}), RaidWorld::SOLID_LAYER);
            ASSERT_EQ(solid, !floor.walkable.contains({x, y})) << x << "," << y;
        }
    }
    EXPECT_NE(floor.obstacles, old_obstacles);
    EXPECT_EQ(tower.floor_state, FloorState::battle);
    EXPECT_TRUE(tower.exits[0].locked && tower.exits[1].locked);
    EXPECT_EQ(tower.selected, 0);
    EXPECT_EQ(run.session().raid.tower_floor.value_or(0), 2);
    // The cleared count stays at 1 until floor 2 itself is cleared.
    EXPECT_EQ(run.session().raid.tower_cleared.value_or(-1), 1);
    EXPECT_GT(tower.alive_count(*run.world), 0) << "the first wave of floor 2";
}

TEST(TowerMapTest, TheReturnPortalSettlesAndKeepsTheBestFloor) {
    TowerRaid run("return");
    ASSERT_TRUE(run.ready()) << run.raid.error;
    TowerMap& tower = *run.tower;
    // Collects each settlement, so the size check also proves that the raid settled exactly once.
    std::vector<RaidResult> results;
    run.session().settled.connect([&](const RaidResult& result) { results.push_back(result); });
    for (int floor = 1; floor <= 2; ++floor) {
        ASSERT_TRUE(run.fight_floor());
        // With the drops gone, interact moves on without asking, and one call per floor is enough.
        run.world->clear_ground_drops();
        run.stand_at(tower.exits[1].position);
        ASSERT_TRUE(tower.interact(*run.world));
    }
    ASSERT_EQ(tower.floor_number, 3);
    ASSERT_TRUE(run.fight_floor());
    run.stand_at(tower.exits[0].position);
    EXPECT_TRUE(tower.interact(*run.world));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].success);
    EXPECT_EQ(results[0].reason, "无尽之塔 · 已通过3层");
    EXPECT_EQ(results[0].tower_floor.value_or(0), 3);
    EXPECT_EQ(results[0].tower_cleared.value_or(0), 3);
    EXPECT_FALSE(run.session().raid.active);
    EXPECT_EQ(run.session().highest_tower_floor(), 3);
    // Nothing more happens at the portals of a finished raid.
    EXPECT_FALSE(tower.interact(*run.world));
    EXPECT_FALSE(tower.advance_floor(*run.world));
}

// Two ways an advance can fail, at the save and at the generator; both must leave the player on a
// cleared floor with a usable choice.
TEST(TowerMapTest, AFloorThatCannotBeSavedOrMadeKeepsTheClearedFloor) {
    TowerRaid run("save-fails");
    ASSERT_TRUE(run.ready()) << run.raid.error;
    TowerMap& tower = *run.tower;
    ASSERT_TRUE(run.fight_floor());
    run.world->clear_ground_drops();
    run.stand_at(tower.exits[1].position);

    // Makes one file open fail. The retry below succeeds without any reset, so the failure is used
    // up by the first interact.
    run.raid.files->fail_step(SaveFsStep::open);
    run.steps(21);  // the notice spacing of 0.35 s after the floor's own
    EXPECT_FALSE(tower.interact(*run.world));
    EXPECT_EQ(tower.floor_number, 1);
    EXPECT_EQ(tower.floor_state, FloorState::cleared);
    ASSERT_FALSE(run.notices.empty());
    EXPECT_EQ(run.notices.back(), "层数保存失败，可重试或返回：" + run.session().last_error());
    EXPECT_FALSE(run.session().last_error().empty());
    EXPECT_EQ(tower.last_error, run.session().last_error());
    // The record does not rise when the save fails; it becomes 2 only after the retry.
    EXPECT_EQ(run.session().highest_tower_floor(), 1);
    EXPECT_FALSE(tower.exits[1].locked);
    // The portal can be tried again.
    EXPECT_TRUE(tower.interact(*run.world));
    EXPECT_EQ(tower.floor_number, 2);
    EXPECT_EQ(run.session().highest_tower_floor(), 2);

    // The top floor has no next one: it stays cleared with the generator's reason.
    ASSERT_TRUE(run.fight_floor());
    // Set on a floor already cleared, so the advance gets past the state check and is refused for
    // the number of the floor after it.
    tower.floor_number = 2147483647;
    run.steps(21);
    EXPECT_FALSE(tower.advance_floor(*run.world));
    EXPECT_EQ(tower.floor_state, FloorState::cleared);
    EXPECT_EQ(run.notices.back(), "下一层准备失败，可重试或返回：无尽之塔层数无效");
}

// Clearing needs a living player as well as an empty floor.
TEST(TowerMapTest, PortalsStayClosedWhenThePlayerDiesWithTheLastEnemy) {
    TowerRaid run("last-breath");
    ASSERT_TRUE(run.ready()) << run.raid.error;
    TowerMap& tower = *run.tower;
    // Empties the plan, so the enemies killed next are the last and nothing but the player's
    // health keeps the floor in battle.
    tower.pending_enemies = 0;
    for (SpeciesCount& entry : tower.remaining_by_kind) entry.count = 0;
    run.kill_all();
    run.session().raid.hp = 0;
    // Updates the controller alone instead of stepping the world, so the outcome rests on its own
    // check.
    tower.update(*run.world, TowerRaid::STEP, false);
    EXPECT_EQ(tower.floor_state, FloorState::battle);
    EXPECT_TRUE(tower.exits[1].locked);
    EXPECT_FALSE(tower.advance_floor(*run.world)) << "only a cleared floor goes on";
}

// Checks the animation by numbers on portals set up without a texture or a raid.
TEST(TowerMapTest, PortalsTurnAndPulseUnlessMotionIsReduced) {
    TowerPortal back;
    back.setup(nullptr, TowerPortal::Kind::home, {10, 20}, 176.0);
    // 176 / 704 = 0.25, the scale around which the portal pulses.
    EXPECT_DOUBLE_EQ(back.base_scale, 0.25);
    EXPECT_EQ(back.region_left(), 32.0);
    back.advance(0.5, false);
    EXPECT_DOUBLE_EQ(back.rotation, 0.5 * 1.2);
    // The pulse runs at 2.5 radians per second, so 0.5 s gives sin(1.25), about 0.949. The scale
    // is then 0.25 * 1.038, about 0.2595, and never strays more than 4 % from the base.
    EXPECT_DOUBLE_EQ(back.scale, 0.25 * (1.0 + std::sin(1.25) * 0.04));
    TowerPortal onward;
    onward.setup(nullptr, TowerPortal::Kind::next, {0, 0}, 176.0);
    EXPECT_EQ(onward.region_left(), 800.0);
    onward.advance(0.5, false);
    EXPECT_DOUBLE_EQ(onward.rotation, -0.6) << "the other way round";
    // Reduced motion puts the portal at rest, with no rotation and the plain base scale, rather
    // than freezing it at its last angle.
    onward.advance(0.5, true);
    EXPECT_EQ(onward.rotation, 0.0);
    EXPECT_EQ(onward.scale, 0.25);
    // The age wraps, so a long floor keeps its angles exact.
    onward.age = TowerPortal::AGE_WRAP - 0.25;
    // A quarter second before the wrap plus half a second leaves 0.25 on the new round.
    onward.advance(0.5, false);
    EXPECT_NEAR(onward.age, 0.25, 1e-9);
    // A negative or NaN time step must leave the age alone. A NaN once added would stay, since
    // every later sum would be NaN too.
    for (const double bad : {-1.0, std::nan("")}) {
        onward.advance(bad, false);
        EXPECT_NEAR(onward.age, 0.25, 1e-9);
    }
}

}  // namespace
}  // namespace game

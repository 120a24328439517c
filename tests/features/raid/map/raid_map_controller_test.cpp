#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "features/raid/map/hand_map_fixture.h"
#include "features/raid/map/raid_map.h"
#include "features/raid/world/raid_world.h"

namespace game::raid_test {
namespace {

using engine::Vector2;

TEST_F(HandMapTest, ExitChannelsFollowEntryLeaveAndDamage) {
    auto world = hand_world();
    RaidMap& m = *map;
    std::vector<RaidResult> results;
    session->settled.connect([&](const RaidResult& result) { results.push_back(result); });
    const auto stand = [&](Vector2 at, int steps) {
        for (int i = 0; i < steps; ++i) {
            place(*world, at);
            world->step(STEP);
        }
    };
    const Vector2 north = m.exits[0].position;
    const Vector2 south = m.exits[1].position;

    // An open exit that is not the selected one is selected in the step it is entered.
    stand(south, 1);
    EXPECT_EQ(m.selected, 1);
    EXPECT_TRUE(world->extraction().inside);
    EXPECT_TRUE(world->extraction().open);
    EXPECT_EQ(world->exit_position(), south);
    EXPECT_EQ(world->exit_def(), m.exits[1].definition.get());
    EXPECT_NEAR(world->extraction().progress, STEP / 0.5, 1e-9);

    stand(north, 30);
    EXPECT_EQ(m.selected, 0);
    EXPECT_NEAR(m.exits[0].time, 0.5, 1e-9);
    EXPECT_NEAR(m.exits[1].time, STEP, 1e-9);  // no reset on leave

    // Away from every exit: nothing resets without reset_on_leave, and coming back continues.
    stand(m.view->world_at({20, 7}), 10);
    EXPECT_FALSE(world->extraction().inside);
    EXPECT_EQ(m.selected, 0);
    EXPECT_NEAR(m.exits[0].time, 0.5, 1e-9);
    EXPECT_NEAR(world->extraction().progress, 0.5, 1e-9);
    stand(north, 1);
    EXPECT_NEAR(m.exits[0].time, 0.5 + STEP, 1e-9);

    // Damage resets every exit that asks for it, the one stood in or not.
    stand(m.view->world_at({20, 7}), 1);
    const std::int64_t events = session->raid.damage_events;
    session->damage_player(20);
    ASSERT_GT(session->raid.damage_events, events);
    stand(m.view->world_at({20, 7}), 1);
    EXPECT_EQ(m.exits[0].time, 0.0);
    EXPECT_NEAR(m.exits[1].time, STEP, 1e-9);

    // The locked shortcut: no selection, no time, not inside.
    stand(m.exits[2].position, 20);
    EXPECT_FALSE(world->extraction().inside);
    EXPECT_EQ(m.selected, 0);
    EXPECT_EQ(m.exits[2].time, 0.0);
    EXPECT_TRUE(results.empty());

    // The south channel (0.5 s) completes and settles through its name.
    stand(south, 40);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].success);
    EXPECT_EQ(results[0].reason, "从南口成功撤离");
    EXPECT_FALSE(world->can_step());
}

TEST_F(HandMapTest, TheSwitchNeedsReachAndASightLine) {
    // The cells of the three rooms, 64 px each.
    const auto cell = [](int x, int y) { return Vector2{(x + 0.5) * 64.0, (y + 0.5) * 64.0}; };
    const Vector2 behind_wall = cell(7, 10);  // 128 px, the wall at x = 8 between
    const Vector2 beside = cell(9, 12);       // 128 px, in sight
    const Vector2 far = cell(12, 10);         // 192 px
    struct Case {
        Vector2 at;
        int range;
        bool can;
    };
    const Case cases[] = {{behind_wall, 150, false}, {beside, 150, true}, {beside, 127, false}, {far, 150, false}};
    for (const Case& c : cases) {
        with_interaction_range(c.range);
        auto world = hand_world();
        place(*world, c.at);
        EXPECT_EQ(map->can_unlock(*world), c.can) << c.at.x << "," << c.at.y << " range " << c.range;
    }
    with_interaction_range(150);
    auto world = hand_world();
    RaidMap& m = *map;
    EXPECT_EQ(m.view->world_at({7, 10}), behind_wall);
    place(*world, behind_wall);
    EXPECT_FALSE(m.unlock(*world));
    EXPECT_FALSE(m.unlocked);
    EXPECT_TRUE(m.exits[2].locked);
    place(*world, beside);
    EXPECT_TRUE(m.unlock(*world));
    EXPECT_EQ(m.selected, 2);
    EXPECT_FALSE(m.exits[2].locked);
    EXPECT_TRUE(m.select_exit(2));
}

TEST_F(HandMapTest, TheGuideTargetIsTheFarthestVisiblePointBeforeSightIsLost) {
    auto world = hand_world();
    RaidMap& m = *map;
    const Vector2 player = m.view->world_at({2, 3});
    place(*world, player);
    const Vector2 near30 = player + Vector2{30.0, 0.0};
    const Vector2 near64 = player + Vector2{64.0, 0.0};
    const Vector2 seen130 = player + Vector2{130.0, 0.0};
    const Vector2 hidden = m.view->world_at({10, 3});  // behind the wall at x = 8
    const Vector2 seen_again = player + Vector2{200.0, 0.0};
    struct Case {
        std::vector<Vector2> path;
        Vector2 target;
    };
    const Case cases[] = {
        {{near30, near64, seen130, hidden, seen_again}, seen130},
        {{near30, near64, hidden, seen130}, near64},  // the first point at 80 px or more is hidden
        {{near30}, near30},
        {{}, m.exits[0].position},
    };
    for (const Case& c : cases) {
        m.guide_path = c.path;
        m.guide_timer = 100.0;  // no refresh in this update
        m.update(*world, STEP, false);
        EXPECT_EQ(m.guide_target, c.target) << c.path.size() << " points";
    }
    // A refresh searches the grid toward the selected exit.
    m.guide_timer = 0.0;
    m.update(*world, STEP, false);
    ASSERT_FALSE(m.guide_path.empty());
    EXPECT_EQ(m.guide_path.front(), player);
    EXPECT_EQ(m.guide_path.back(), m.exits[0].position);
    EXPECT_DOUBLE_EQ(m.guide_timer, RaidMap::GUIDE_REFRESH_SECONDS);
}

TEST_F(HandMapTest, RouteSecondsRoundUpAndNeverDivideByLessThanOne) {
    auto world = hand_world();
    RaidMap& m = *map;
    struct Case {
        std::vector<Vector2> path;
        double speed;
        std::int64_t seconds;
    };
    const Case cases[] = {
        {{{0, 0}, {30, 40}}, 0.0, 50}, {{{0, 0}, {30, 40}}, -5.0, 50}, {{{0, 0}, {30, 40}}, 20.0, 3},
        {{{0, 0}, {30, 40}, {30, 140}}, 50.0, 3}, {{{0, 0}}, 10.0, 0}, {{}, 10.0, 0},
    };
    for (const Case& c : cases) {
        m.guide_path = c.path;
        EXPECT_EQ(m.route_seconds(c.speed), c.seconds) << c.path.size() << " points at " << c.speed;
    }
}

TEST_F(HandMapTest, SteeringGoesStraightInSightAndFollowsWaypointsOtherwise) {
    auto world = hand_world();
    RaidMap& m = *map;
    const Vector2 player = m.view->world_at({3, 10});
    place(*world, player);
    m.begin_frame();
    const std::int64_t budget = m.path_budget;

    // In sight: straight at the destination, no search.
    EnemyRecord& seen = world->enemies().emplace_back();
    seen.body.position = m.view->world_at({6, 10});
    EXPECT_EQ(m.enemy_direction(seen, player, STEP), (Vector2{-1.0, 0.0}));
    EXPECT_TRUE(seen.nav_direct);
    EXPECT_TRUE(seen.path.empty());
    EXPECT_EQ(m.path_budget, budget);

    // Out of sight with a kept path: a waypoint within 16 px is dropped and the next one
    // steered at in the same call.
    EnemyRecord& hidden = world->enemies().emplace_back();
    const Vector2 p = m.view->world_at({12, 10});
    hidden.body.position = p;
    hidden.nav_destination = player;
    hidden.nav_probe_timer = 10.0;
    hidden.nav_direct = false;
    hidden.path_timer = 10.0;
    hidden.path = {p + Vector2{10.0, 0.0}, p + Vector2{0.0, 100.0}};
    EXPECT_EQ(m.enemy_direction(hidden, player, STEP), (Vector2{0.0, 1.0}));
    ASSERT_EQ(hidden.path.size(), 1u);
    EXPECT_EQ(m.path_budget, budget);

    // Out of sight without a path: one search.
    EnemyRecord& lost = world->enemies().emplace_back();
    lost.body.position = p;
    const Vector2 first = m.enemy_direction(lost, player, STEP);
    EXPECT_FALSE(lost.nav_direct);
    EXPECT_EQ(m.path_budget, budget - 1);
    ASSERT_FALSE(lost.path.empty());
    EXPECT_EQ(lost.path.back(), player);
    EXPECT_NEAR(first.length(), 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(lost.path_timer, m.path_refresh_seconds());
}

TEST_F(HandMapTest, APathBudgetOfOneServesOneEnemyPerStep) {
    auto world = hand_world();
    RaidMap& m = *map;
    m.performance_rule = performance(1);
    place(*world, m.view->world_at({3, 10}));
    // Three enemies in the middle room, the wall at x = 8 between them and the player.
    std::vector<std::string> uids;
    for (const int y : {9, 10, 11}) {
        uids.push_back(world->spawn_enemy("monster_moss", m.view->world_at({12, y})));
        ASSERT_FALSE(uids.back().empty());
        EnemyRecord* enemy = world->find_enemy(uids.back());
        enemy->state = EnemyState::chase;
        enemy->reinforcement = true;
    }
    std::vector<double> timers(3, 0.0);
    for (int step = 1; step <= 4; ++step) {
        world->set_move_input({});
        world->step(STEP);
        int searched = 0;
        int with_path = 0;
        for (std::size_t i = 0; i < uids.size(); ++i) {
            const EnemyRecord* enemy = world->find_enemy(uids[i]);
            ASSERT_TRUE(enemy);
            if (enemy->path_timer > timers[i]) ++searched;  // a search sets the timer anew
            timers[i] = enemy->path_timer;
            if (!enemy->path.empty()) ++with_path;
        }
        EXPECT_EQ(searched, step <= 3 ? 1 : 0) << "step " << step;
        EXPECT_EQ(with_path, std::min(step, 3)) << "step " << step;
        EXPECT_EQ(m.path_budget, step <= 3 ? 0 : 1) << "step " << step;
    }
}

}  // namespace
}  // namespace game::raid_test

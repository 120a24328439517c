#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "features/raid/shipped_raid.h"
#include "features/raid/world/raid_world.h"
#include "features/session/game_session.h"

namespace game::raid_test {
namespace {

using engine::Vector2;
constexpr double STEP = 1.0 / 60.0;

// Walks the body towards `target` step by step; true once within 4 px.
bool walk_to(RaidWorld& world, Vector2 target, int max_steps = 1200) {
    for (int i = 0; i < max_steps && world.can_step(); ++i) {
        const Vector2 to = target - world.player_position();
        if (to.length() < 4.0) {
            world.set_move_input({});
            return true;
        }
        world.set_move_input(to.normalized());
        world.step(STEP);
    }
    world.set_move_input({});
    return (target - world.player_position()).length() < 4.0;
}

void run(RaidWorld& world, int steps) {
    for (int i = 0; i < steps && world.can_step(); ++i) world.step(STEP);
}

std::int64_t carried(const GameSession& session, const std::string& item_id) {
    std::int64_t total = 0;
    for (const ItemStack& stack : session.raid.inventory) {
        if (stack.item_id == item_id) total += stack.count;
    }
    return total;
}

// The supply crate of the test map at (700, 1000), searched, interrupted and searched again; its
// loot picked up, one unit dropped and picked up again; then out through the camp exit. The
// enemies are taken off the map: this raid is about the loot.
TEST(RaidWorldShippedLootTest, SearchPickUpDropAndExtractWithTheLoot) {
    ShippedRaid raid;
    ASSERT_TRUE(raid.error.empty()) << raid.error;
    RaidWorld& world = *raid.world;
    GameSession& session = *raid.session;
    std::vector<std::string> notices;
    world.notice.connect([&](const std::string& message) { notices.push_back(message); });
    for (EnemyRecord& enemy : world.enemies()) enemy.removed = true;
    run(world, 1);

    ASSERT_TRUE(walk_to(world, {700, 940}));
    world.step(STEP);
    EXPECT_EQ(world.interact_hint(), "搜索补给箱");
    world.request_interact();
    ASSERT_TRUE(world.is_searching());
    run(world, 30);
    session.damage_player(40);
    run(world, 1);
    EXPECT_FALSE(world.is_searching()) << "a hit breaks the search off";
    EXPECT_FALSE(world.containers()[0].searched);

    world.request_interact();
    ASSERT_TRUE(world.is_searching());
    int steps = 0;
    while (world.is_searching() && steps < 120) {
        world.step(STEP);
        ++steps;
    }
    EXPECT_EQ(steps, 60) << "the camp crate takes 1 s";
    EXPECT_TRUE(world.containers()[0].searched);
    EXPECT_TRUE(world.containers()[0].opened);
    EXPECT_EQ(notices.back(), "搜索完成，靠近战利品后点击拾取");
    ASSERT_FALSE(world.drops().empty());

    // Every stack, once landed, into the bag.
    std::map<std::string, std::int64_t> looted;
    for (const DropRecord& drop : world.drops()) looted[drop.item_id] += drop.count;
    std::map<std::string, std::int64_t> before;
    for (const auto& [item, count] : looted) before[item] = carried(session, item);
    run(world, 30);
    while (!world.drops().empty()) {
        const Vector2 at = world.drops().front().position;
        ASSERT_TRUE(walk_to(world, at));
        const std::size_t left = world.drops().size();
        world.request_interact();
        ASSERT_EQ(world.drops().size(), left - 1) << "picked up whole";
    }
    for (const auto& [item, count] : looted) EXPECT_EQ(carried(session, item), before[item] + count) << item;

    // One unit dropped at the feet, then picked up again.
    const std::string item = looted.begin()->first;
    const std::int64_t held = carried(session, item);
    ASSERT_TRUE(world.drop_item(item, 1));
    EXPECT_EQ(carried(session, item), held - 1);
    ASSERT_EQ(world.drops().size(), 1u);
    EXPECT_TRUE(world.drops()[0].landed);
    EXPECT_EQ(world.drops()[0].position, world.player_position());
    world.request_interact();
    EXPECT_EQ(carried(session, item), held);
    EXPECT_TRUE(world.drops().empty());

    // Around the rock in front of the exit, then wait there: it opens at 20 s and takes 3 s.
    for (const Vector2 waypoint : {Vector2{1000, 780}, Vector2{1300, 780}, Vector2{1700, 640}}) {
        ASSERT_TRUE(walk_to(world, waypoint)) << waypoint.x;
    }
    EXPECT_TRUE(world.extraction().inside);
    run(world, 60 * 60);
    ASSERT_FALSE(session.raid.active);
    EXPECT_NEAR(session.raid.elapsed, 23.0, 0.05);
    const engine::Json& result = session.profile()["last_result"];
    EXPECT_EQ(result["success"], true);
    EXPECT_EQ(result["reason"], "成功撤离");
    const engine::Json& profile = session.profile();
    for (const auto& [looted_item, count] : looted) {
        EXPECT_GE(GameSession::item_count(result["items"], looted_item), before[looted_item] + count) << looted_item;
        EXPECT_GE(GameSession::item_count(profile["stash"], looted_item) +
                      GameSession::item_count(profile["pending_loot"], looted_item),
                  before[looted_item] + count)
            << looted_item;
    }
}

// The plain slime beside the first moss: two slashes, the second from a press buffered in the
// windup of the first, then the slam and its 6 s cooldown.
TEST(RaidWorldShippedLootTest, TheSlimeSlashesWithABufferedPressAndSlamsAcrossItsCooldown) {
    ShippedRaid raid;
    ASSERT_TRUE(raid.error.empty()) << raid.error;
    RaidWorld& world = *raid.world;
    GameSession& session = *raid.session;
    ASSERT_FALSE(world.player_weapon()) << "the starting slime attacks with the world's slash";
    std::vector<std::string> notices;
    world.notice.connect([&](const std::string& message) { notices.push_back(message); });
    std::vector<std::string> hits;
    world.enemy_hit.connect([&](const std::string& id, Vector2) { hits.push_back(id); });
    world.place_player({850, 420});
    EnemyRecord& moss = world.enemies().front();
    ASSERT_EQ(moss.position, Vector2(900, 420));
    const std::int64_t slash =
        session.player_skill_damage(*world.basic_skill(), session.raid.stats.damage_bonus);
    const std::int64_t full = moss.hp;
    ASSERT_GT(full, 2 * slash) << "two slashes leave it alive";

    // Slash: windup 160 ms, recovery to 360 ms, cooldown 420 ms. The press in the windup's
    // seventh step starts the second slash in the first step after the cooldown.
    world.request_basic_attack();
    int second = 0;
    for (int step = 1; step <= 40; ++step) {
        if (step == 7) world.request_basic_attack();
        const bool idle = !world.attack().pending_skill;
        world.step(STEP);
        if (step > 1 && idle && world.attack().pending_skill && second == 0) second = step;
    }
    EXPECT_EQ(second, 27);
    EXPECT_EQ(moss.hp, full - 2 * slash);
    EXPECT_EQ(hits, (std::vector<std::string>{"monster_moss", "monster_moss"}));

    // The slam hits every enemy in reach, then cools down for 6 s.
    run(world, 30);
    world.request_skill();
    ASSERT_EQ(world.attack().pending_skill.get(), world.active_skill());
    EXPECT_DOUBLE_EQ(world.skill_remaining(), 6.0);
    run(world, 20);
    EXPECT_LT(moss.hp, full - 2 * slash);
    run(world, 160);
    world.request_skill();
    EXPECT_EQ(notices.back(), "主动技能冷却中");
    EXPECT_FALSE(world.attack().pending_skill);
    run(world, 180);
    EXPECT_DOUBLE_EQ(world.skill_remaining(), 0.0);
    world.request_skill();
    EXPECT_EQ(world.attack().pending_skill.get(), world.active_skill());
}

}  // namespace
}  // namespace game::raid_test

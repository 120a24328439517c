/*
 * Runs a scripted forest raid twice on one seed and requires the same hash, then requires a
 * different hash for another seed. The script depends only on the step number and the state of the
 * raid, so a difference between the two runs points to hidden state or unseeded randomness in the
 * world or the map.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/sha256.h"
#include "features/raid/map/forest_raid.h"
#include "features/raid/map/raid_map.h"
#include "features/raid/trace_text.h"
#include "features/raid/world/raid_world.h"

namespace game::raid_test {
namespace {

using engine::Vector2;

// 1,500 steps of a seeded forest raid with scripted inputs and waves every second, as the hash
// of everything the world and the map hold each step and every notice.
std::string trace_hash(const std::string& seed) {
    ForestRaid forest(seed);
    if (!forest.ok()) return "setup failed: " + forest.error();
    RaidWorld& world = *forest.world;
    RaidMap& map = *forest.map;
    // The first wave after 0.5 s, so reinforcements, steering and loot enter the trace.
    world.spawn_director().timer = 0.5;
    // Enough health to outlast the waves, so the player's death does not cut the trace short.
    forest.session().raid.hp = 1'000'000'000;
    std::string out;
    world.notice.connect([&](const std::string& message) { out += " notice " + message; });
    for (int i = 0; i < 1500 && world.can_step(); ++i) {
        // The attack is released for 90 steps, then held for 90, starting released.
        world.set_attack_held((i / 90) % 2 == 1);
        if (i % 45 == 0) world.request_interact();
        if (i == 400) forest.session().damage_player(5);
        // Steps 0 to 899 follow the path to the second exit; the rest steer along a fixed curve
        // that ignores the map, so walls and open ground are met without path finding.
        if (i < 900) {
            forest.step_toward(map.exits[1].position);
        } else {
            world.set_move_input({std::cos(i * 0.03), std::sin(i * 0.05)});
            world.step(1.0 / 60.0);
        }
        out += "\n" + std::to_string(i) + " p=" + point(world.player_position()) + " hp=" +
               std::to_string(forest.session().raid.hp) + " sel=" + std::to_string(map.selected) +
               " guide=" + point(map.guide_target) + " route=" + std::to_string(map.route_seconds(200.0)) +
               " explored=" + std::to_string(map.explored_count()) + " budget=" + std::to_string(map.path_budget) +
               " t=" + number(map.exits[0].time) + "/" + number(map.exits[1].time);
        for (const EnemyRecord& enemy : world.enemies()) {
            out += " | " + enemy.uid + " " + enemy.id + " " + point(enemy.position) + " " +
                   std::string(to_string(enemy.state)) + " " + std::to_string(enemy.hp) + " " +
                   std::to_string(enemy.path.size());
        }
        for (const DropRecord& drop : world.drops()) {
            out += " d " + drop.item_id + "x" + std::to_string(drop.count);
        }
    }
    out += "\nkills=" + std::to_string(forest.session().raid.kills) +
           " spawned=" + std::to_string(world.spawn_director().serial);
    // The spawn count is repeated in plain text after the hash so that the test can read it.
    return engine::Sha256::hex(out) + " spawned " + std::to_string(world.spawn_director().serial);
}

TEST(ForestDeterminism, OneSeedAndOneScriptGiveOneTrace) {
    const std::string first = trace_hash("seed_trace");
    const std::string second = trace_hash("seed_trace");
    // Two failed set-ups would return equal texts and pass the comparison below, so a failure is
    // ruled out first.
    ASSERT_EQ(first.rfind("setup failed", 0), std::string::npos) << first;
    EXPECT_EQ(first, second);
    // A count of zero is the only one that starts with 0, so 10 or 20 spawns do not match.
    EXPECT_EQ(first.find(" spawned 0"), std::string::npos) << "no reinforcement entered the trace";
    EXPECT_NE(first, trace_hash("seed_trace_other"));
}

}  // namespace
}  // namespace game::raid_test

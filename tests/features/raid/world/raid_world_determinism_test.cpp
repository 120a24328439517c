/*
 * Plays one scripted raid several times and compares SHA-256 digests of the text each run leaves
 * behind. trace() builds its own raid, feeds it inputs chosen by the step number, and writes one
 * line per step from the world's state and the events sent since the line before. The test then
 * wants equal digests for equal inputs and another digest once a single hit is added.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/sha256.h"
#include "features/raid/shipped_raid.h"
#include "features/raid/trace_text.h"
#include "features/raid/world/raid_world.h"

namespace game::raid_test {
namespace {

using engine::Vector2;

// 600 steps of a scripted raid on the shipped test map, written out as text: every position,
// pose and timer the world holds, and every event it sent. `extra_hit` adds one more hit.
std::string trace(bool extra_hit = false) {
    ShippedRaid raid;
    if (!raid.error.empty()) return "setup failed: " + raid.error;
    RaidWorld& world = *raid.world;
    std::string out;
    std::string events;
    // Events gather in one string and are written at the end of their step's line, so their order
    // counts in the trace as well as their content.
    world.notice.connect([&](const std::string& message) { events += " notice " + message; });
    world.changed.connect([&] { events += " changed"; });
    world.enemy_hit.connect([&](const std::string& id, Vector2 at) { events += " hit " + id + "@" + point(at); });
    for (int i = 0; i < 600; ++i) {
        if (i < 150) {
            world.set_move_input({0.8, -1.0});
        } else if (i < 300) {
            world.set_move_input({1.0, 0.2});
            world.set_attack_held(true);
        } else if (i < 450) {
            world.set_attack_held(false);
            world.set_move_input({0.0, 1.0});
            if (i % 20 == 0) world.request_basic_attack();
            if (i % 50 == 0) world.request_interact();
        } else {
            world.set_move_input({std::cos(i * 0.05), std::sin(i * 0.05)});
        }
        if (i == 100) world.say("测试");
        // extra_hit touches step 500 alone, so the digests can differ only through what that one
        // hit does.
        if (i == 200 || i == 420 || (extra_hit && i == 500)) raid.session->damage_player(7);
        world.step(1.0 / 60.0);
        const RaidActor& body = world.player_body();
        // An empty hurt_at is written as -1.
        out += std::to_string(i) + " t=" + number(raid.session->raid.elapsed) +
               " left=" + number(world.remaining_seconds()) + " p=" + point(world.player_position()) +
               " f=" + std::string(to_string(body.facing)) + " v=" + point(body.velocity) +
               " hurt=" + number(body.hurt_at.value_or(-1.0)) + " cam=" + point(world.camera().center()) +
               " hp=" + std::to_string(raid.session->raid.hp) + " hint=" + world.interact_hint();
        for (const EnemyRecord& enemy : world.enemies()) {
            out += " | " + enemy.uid + " " + point(enemy.position) + " " + std::to_string(enemy.hp) + " " +
                   std::string(to_string(enemy.state));
        }
        out += events + "\n";
        events.clear();
    }
    return out;
}

TEST(RaidWorldDeterminismTest, TheSameInputsGiveTheSameTraceOnEveryRun) {
    const std::string first = trace();
    // Two failed setups would give the same text and so equal digests; this check keeps the test
    // from passing on them.
    ASSERT_EQ(first.rfind("setup failed", 0), std::string::npos) << first;
    EXPECT_NE(first.find("notice 测试"), std::string::npos);
    EXPECT_NE(first.find("f=right"), std::string::npos) << "the body turned to its walk";
    const std::string digest = engine::Sha256::hex(first);
    EXPECT_EQ(engine::Sha256::hex(trace()), digest);
    EXPECT_NE(engine::Sha256::hex(trace(true)), digest) << "the trace must see a change in the inputs";
}

}  // namespace
}  // namespace game::raid_test

#include <string>

#include <gtest/gtest.h>

#include "features/raid/map/raid_map.h"
#include "features/raid/views/raid_capture.h"

namespace game::raid_test {
namespace {

// Where the player stands in a capture.
enum class Spot { start, landmark, exit };

// The forest of three seeds on screen: at the start, below a landmark room's motif and by the
// first exit, with a few enemies near: ground, props, landmarks, beacons, chests, the player and
// enemies.
TEST(ForestCaptureTest, ThreeSeedsOfTheForestAroundThePlayer) {
    const std::pair<const char*, Spot> cases[] = {
        {"capture_a", Spot::start}, {"capture_b", Spot::landmark}, {"capture_c", Spot::exit}};
    for (const auto& [seed, spot] : cases) {
        SCOPED_TRACE(seed);
        ShippedRaid raid("map_forest", false);
        ASSERT_TRUE(raid.error.empty()) << raid.error;
        RaidCapture capture(raid, "map_forest", seed);
        ASSERT_TRUE(capture.node) << capture.error;
        RaidWorld& world = capture.node->world();
        auto* map = dynamic_cast<RaidMap*>(world.random_map());
        ASSERT_TRUE(map);
        ASSERT_TRUE(capture.node->map_view());
        ForestArt* art = capture.node->map_view()->art();
        ASSERT_TRUE(art);
        EXPECT_TRUE(art->last_error.empty()) << art->last_error;
        EXPECT_GT(art->props.size(), 500u);

        raid.session->raid.hp = 1'000'000;
        engine::Vector2 spot_point = world.player_position();
        if (spot == Spot::exit) spot_point = map->exits[0].position + engine::Vector2{0.0, 90.0};
        if (spot == Spot::landmark) {
            for (const MapRoom& room : map->layout->rooms) {
                if (room.landmark.empty()) continue;
                spot_point = map->view->world_at({room.center.x, room.center.y - room.size.y / 2 + 1});
                break;
            }
        }
        if (!map->view->line_clear(spot_point, spot_point, 18.0)) spot_point = world.player_position();
        world.place_player(spot_point);
        // Three enemies on walkable cells around the player.
        int placed = 0;
        const engine::Vector2 around[] = {{-220, 60}, {240, -40}, {140, 170}, {-160, -150}, {300, 120}};
        for (const engine::Vector2& offset : around) {
            const engine::Vector2 at = spot_point + offset;
            if (placed < 3 && map->view->line_clear(at, at, 18.0)) {
                placed += world.spawn_enemy("monster_moss", at).empty() ? 0 : 1;
            }
        }
        capture.frames(30);
        capture.save(std::string("forest_capture_") + seed + ".png");
        EXPECT_GT(art->drawn_props(), 20);
    }
}

}  // namespace
}  // namespace game::raid_test

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/sdl/screenshot.h"
#include "features/raid/tower/tower_map.h"
#include "features/raid/views/raid_capture.h"

namespace game::raid_test {
namespace {

Uint32 pixel(SDL_Surface* surface, int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch)[x];
}

// How many sampled pixels keep the magenta clear colour.
int uncovered(RaidCapture& capture) {
    std::string error;
    SDL_Surface* shot = engine::Screenshot::read_pixels(capture.device->renderer(), error);
    EXPECT_TRUE(shot) << error;
    if (!shot) return -1;
    int count = 0;
    for (int y = 0; y < shot->h; y += 7) {
        for (int x = 0; x < shot->w; x += 7) count += (pixel(shot, x, y) & 0xFFFFFF) == 0xFF00FF;
    }
    SDL_FreeSurface(shot);
    return count;
}

// A tower floor on the shipped pack as the player sees it: the room and its obstacles in battle,
// both swirls once the floor is cleared, and the next floor's room with the swirls hidden again.
// Saved as tower_capture_room.png, tower_capture_portals.png and tower_capture_floor2.png.
TEST(TowerCaptureTest, ARoomItsPortalsAndTheNextFloor) {
    ShippedRaid raid("map_tower", false);
    ASSERT_TRUE(raid.error.empty()) << raid.error;
    RaidCapture capture(raid, "map_tower");
    ASSERT_TRUE(capture.node) << capture.error;
    RaidWorld& world = capture.node->world();
    auto* tower = dynamic_cast<TowerMap*>(world.random_map());
    ASSERT_TRUE(tower);

    // Up among the obstacles while the first wave closes in.
    world.player_body().position = {800, 480};
    capture.frames(20);
    capture.save("tower_capture_room.png");
    EXPECT_EQ(uncovered(capture), 0) << "the room picture covers the page";

    for (int i = 0; i < 3000 && tower->floor_state == FloorState::battle; ++i) {
        for (EnemyRecord& enemy : world.enemies()) {
            if (enemy.alive) world.kill_enemy(enemy);
        }
        capture.frames(1);
    }
    ASSERT_EQ(tower->floor_state, FloorState::cleared);
    world.player_body().position = {800, 800};
    capture.frames(90);
    capture.save("tower_capture_portals.png");
    EXPECT_EQ(uncovered(capture), 0);

    ASSERT_TRUE(tower->advance_floor(world));
    capture.frames(5);
    capture.save("tower_capture_floor2.png");
    EXPECT_EQ(uncovered(capture), 0);
}

}  // namespace
}  // namespace game::raid_test

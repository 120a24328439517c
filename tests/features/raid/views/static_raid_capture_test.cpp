#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/sdl/screenshot.h"
#include "features/raid/views/raid_capture.h"

namespace game::raid_test {
namespace {

using engine::Vector2;

Uint32 pixel(SDL_Surface* surface, int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch)[x];
}

// The static raid as the player first sees it on the shipped test map, drawn by the SDL backend
// into memory and saved as static_raid_capture.png in the build folder.
TEST(StaticRaidCaptureTest, ThePlayerStandsOnTheTestMapWithItsArt) {
    ShippedRaid raid("map_test", false);
    ASSERT_TRUE(raid.error.empty()) << raid.error;
    RaidCapture capture(raid);
    ASSERT_TRUE(capture.node) << capture.error;
    RaidWorldNode* node = capture.node;
    engine::SceneTree& tree = capture.tree;
    std::string error;

    // A few steps up and to the right, towards the first rock: the body faces right and crawls.
    node->world().set_move_input({1.0, -0.6});
    for (int i = 0; i < 40; ++i) tree.iteration(1.0 / 60.0);
    node->world().set_move_input({});
    tree.iteration(1.0 / 60.0);

    capture.save("static_raid_capture.png");
    SDL_Surface* shot = engine::Screenshot::read_pixels(capture.device->renderer(), error);
    ASSERT_TRUE(shot) << error;

    // The background covers the page: no pixel keeps the clear colour.
    int uncovered = 0;
    for (int y = 0; y < shot->h; y += 7) {
        for (int x = 0; x < shot->w; x += 7) {
            if ((pixel(shot, x, y) & 0xFFFFFF) == 0xFF00FF) ++uncovered;
        }
    }
    EXPECT_EQ(uncovered, 0);
    // The player's body is drawn where the camera puts it: above its feet the picture differs
    // from the ground just beside it.
    const Vector2 feet = node->world().camera().world_to_screen(node->world().player_position());
    const int fx = static_cast<int>(feet.x), fy = static_cast<int>(feet.y);
    ASSERT_TRUE(fx > 60 && fx < 900 && fy > 80 && fy < 530) << fx << ", " << fy;
    EXPECT_NE(pixel(shot, fx, fy - 30), pixel(shot, fx + 55, fy - 30));
    SDL_FreeSurface(shot);

    // Beside the exit and the rock in front of it (placed there, not walked).
    node->world().player_body().position = {1560, 700};
    tree.iteration(1.0 / 60.0);
    capture.save("static_raid_capture_exit.png");
}

}  // namespace
}  // namespace game::raid_test

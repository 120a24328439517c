#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/package_files.h"
#include "engine/core/scene_tree.h"
#include "engine/sdl/render_device.h"
#include "engine/sdl/screenshot.h"
#include "engine/sdl/sdl_canvas.h"
#include "engine/sdl/texture_cache.h"
#include "features/raid/shipped_raid.h"
#include "features/raid/views/raid_world_node.h"

namespace game::raid_test {
namespace {

using engine::Vector2;

Uint32 pixel(SDL_Surface* surface, int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch)[x];
}

// The static raid as the player first sees it on the shipped test map, drawn by the SDL backend
// into memory and saved as static_raid_capture.png in the build folder.
TEST(StaticRaidCaptureTest, ThePlayerStandsOnTheTestMapWithItsArt) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ShippedRaid raid("map_test", false);
    ASSERT_TRUE(raid.error.empty()) << raid.error;
    std::string error;
    auto device = engine::RenderDevice::create_offscreen(960, 540, error);
    ASSERT_TRUE(device) << error;
    engine::TextureCache textures(device, engine::PackageFiles(raid.root));
    engine::SdlCanvas canvas(device);
    canvas.set_feather(1.5);

    engine::SceneTree tree;
    auto owned = std::make_unique<RaidWorldNode>(raid.inspector, textures);
    RaidWorldNode* node = owned.get();
    node->world().random_hex = [](std::size_t bytes) { return std::string(bytes * 2, '7'); };
    tree.get_root()->add_child(std::move(owned));
    ASSERT_TRUE(node->setup(*raid.session, "map_test")) << node->world().last_error;
    // A few steps up and to the right, towards the first rock: the body faces right and crawls.
    node->world().move_input = {1.0, -0.6};
    for (int i = 0; i < 40; ++i) tree.iteration(1.0 / 60.0);
    node->world().move_input = {};
    tree.iteration(1.0 / 60.0);

    const engine::Color clear{1.0f, 0.0f, 1.0f, 1.0f};
    canvas.begin_frame(engine::Transform2D{}, clear);
    tree.draw(canvas);
    canvas.end_frame();
    const std::filesystem::path output = std::filesystem::current_path() / "static_raid_capture.png";
    ASSERT_TRUE(engine::Screenshot::save_png(device->renderer(), output.string(), error)) << error;
    SDL_Surface* shot = engine::Screenshot::read_pixels(device->renderer(), error);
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
    const Vector2 feet = node->world()._camera.world_to_screen(node->world().player_position);
    const int fx = static_cast<int>(feet.x), fy = static_cast<int>(feet.y);
    ASSERT_TRUE(fx > 60 && fx < 900 && fy > 80 && fy < 530) << fx << ", " << fy;
    EXPECT_NE(pixel(shot, fx, fy - 30), pixel(shot, fx + 55, fy - 30));
    SDL_FreeSurface(shot);
    std::cout << "capture: " << output << "\n";

    // Beside the exit and the rock in front of it (placed there, not walked).
    node->world().player_body.position = {1560, 700};
    tree.iteration(1.0 / 60.0);
    canvas.begin_frame(engine::Transform2D{}, clear);
    tree.draw(canvas);
    canvas.end_frame();
    const std::filesystem::path exit_output = std::filesystem::current_path() / "static_raid_capture_exit.png";
    ASSERT_TRUE(engine::Screenshot::save_png(device->renderer(), exit_output.string(), error)) << error;
    std::cout << "capture: " << exit_output << "\n";
}

}  // namespace
}  // namespace game::raid_test

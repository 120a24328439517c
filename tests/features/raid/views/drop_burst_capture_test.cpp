#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/package_files.h"
#include "engine/core/scene_tree.h"
#include "engine/sdl/font_library.h"
#include "engine/sdl/render_device.h"
#include "engine/sdl/screenshot.h"
#include "engine/sdl/sdl_canvas.h"
#include "engine/sdl/text_renderer.h"
#include "engine/sdl/texture_cache.h"
#include "features/raid/shipped_raid.h"
#include "features/raid/views/raid_world_node.h"

namespace game::raid_test {
namespace {

using engine::Vector2;

// The supply crate of the test map searched and its loot burst, and beside the rock at
// (1500, 1000) a larger burst of many stacks, drawn by the SDL backend into
// drop_burst_capture.png in the build folder once every stack has landed.
TEST(DropBurstCaptureTest, BurstStacksLandOnFreeSpotsApart) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ShippedRaid raid("map_test", false);
    ASSERT_TRUE(raid.error.empty()) << raid.error;
    std::string error;
    auto device = engine::RenderDevice::create_offscreen(960, 540, error);
    ASSERT_TRUE(device) << error;
    engine::TextureCache textures(device, engine::PackageFiles(raid.root));
    engine::FontLibrary fonts{engine::PackageFiles(raid.root)};
    engine::TextRenderer text(device, fonts);
    engine::SdlCanvas canvas(device, &text);
    canvas.set_feather(1.5);

    engine::SceneTree tree;
    auto owned = std::make_unique<RaidWorldNode>(raid.inspector, textures);
    RaidWorldNode* node = owned.get();
    node->world().random_hex = [](std::size_t bytes) { return std::string(bytes * 2, '7'); };
    tree.get_root()->add_child(std::move(owned));
    ASSERT_TRUE(node->setup(*raid.session, "map_test")) << node->world().last_error;
    RaidWorld& world = node->world();
    for (EnemyRecord& enemy : world.enemies) enemy.removed = true;

    world.player_body.position = {700, 940};
    world.player_position = {700, 940};
    tree.iteration(1.0 / 60.0);
    world.request_interact();
    ASSERT_TRUE(world.is_searching());
    for (int i = 0; i < 61 && world.is_searching(); ++i) tree.iteration(1.0 / 60.0);
    ASSERT_TRUE(world.containers[0].searched);
    const std::size_t from_crate = world.drops.size();
    ASSERT_GT(from_crate, 0u);

    world._burst_loot({{"item_gel", 250}, {"item_moss_fiber", 150}, {"item_heal_small", 25}, {"item_regen_basic", 2}},
                      {1420, 1000});
    EXPECT_GT(world.drops.size(), from_crate + 7);
    world.player_body.position = {1080, 1000};
    world.player_position = {1080, 1000};
    for (int i = 0; i < 45; ++i) tree.iteration(1.0 / 60.0);

    std::vector<Vector2> points;
    for (const DropRecord& drop : world.drops) {
        EXPECT_TRUE(drop.landed) << drop.uid;
        EXPECT_FALSE(world.space.intersect_circle(drop.position, 18.0, RaidWorld::SOLID_LAYER)) << drop.uid;
        for (const Vector2 other : points) EXPECT_GE(drop.position.distance_to(other), 44.0) << drop.uid;
        points.push_back(drop.position);
        RaidDropView* view = node->drop_view(drop.uid);
        ASSERT_TRUE(view) << drop.uid;
        EXPECT_TRUE(view->is_visible()) << drop.uid;
        EXPECT_EQ(view->get_position(), drop.position);
        EXPECT_TRUE(view->label->is_visible());
    }

    const engine::Color clear{1.0f, 0.0f, 1.0f, 1.0f};
    canvas.begin_frame(engine::Transform2D{}, clear);
    tree.draw(canvas);
    canvas.end_frame();
    const std::filesystem::path output = std::filesystem::current_path() / "drop_burst_capture.png";
    ASSERT_TRUE(engine::Screenshot::save_png(device->renderer(), output.string(), error)) << error;
    std::cout << "capture: " << output << "\n";
}

}  // namespace
}  // namespace game::raid_test

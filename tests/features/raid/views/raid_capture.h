#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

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

// A shipped raid on screen for captures: the SDL backend drawing offscreen at 960 x 540 with the
// package's pictures and fonts, and a RaidWorldNode set up on the raid's session in a tree;
// `prepare` runs on its world before the set-up (a controller of the test's own, say).
class RaidCapture {
public:
    explicit RaidCapture(ShippedRaid& raid, const std::string& map_id = "map_test", const std::string& seed = {},
                         const std::function<void(RaidWorld&)>& prepare = {}) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        device = engine::RenderDevice::create_offscreen(960, 540, error);
        if (!device) return;
        textures = std::make_unique<engine::TextureCache>(device, engine::PackageFiles(raid.root));
        fonts = std::make_unique<engine::FontLibrary>(engine::PackageFiles(raid.root));
        text = std::make_unique<engine::TextRenderer>(device, *fonts);
        canvas = std::make_unique<engine::SdlCanvas>(device, text.get());
        canvas->set_feather(1.5);
        auto owned = std::make_unique<RaidWorldNode>(raid.inspector, *textures);
        node = owned.get();
        node->world().set_random_hex([](std::size_t bytes) { return std::string(bytes * 2, '7'); });
        if (prepare) prepare(node->world());
        tree.get_root()->add_child(std::move(owned));
        if (!node->setup(*raid.session, map_id, seed)) {
            error = node->world().last_error();
            node = nullptr;
        }
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) tree.iteration(1.0 / 60.0);
    }

    // Draws the tree through `view` over a magenta clear colour and saves it as `name` in the build
    // folder.
    std::filesystem::path save(const std::string& name, const engine::Transform2D& view = {}) {
        canvas->begin_frame(view, engine::Color{1.0f, 0.0f, 1.0f, 1.0f});
        tree.draw(*canvas);
        canvas->end_frame();
        const std::filesystem::path output = std::filesystem::current_path() / name;
        EXPECT_TRUE(engine::Screenshot::save_png(device->renderer(), output.string(), error)) << error;
        std::cout << "capture: " << output << "\n";
        return output;
    }

    std::string error;
    std::shared_ptr<engine::RenderDevice> device;
    std::unique_ptr<engine::TextureCache> textures;
    std::unique_ptr<engine::FontLibrary> fonts;
    std::unique_ptr<engine::TextRenderer> text;
    std::unique_ptr<engine::SdlCanvas> canvas;
    engine::SceneTree tree;
    RaidWorldNode* node = nullptr;  // null when anything failed
};

}  // namespace game::raid_test

/*
 * Renders the kit gallery in a real SDL window context and compares the result with a stored
 * picture, once for each window size. The run loads the shipped config, opens the platform, points
 * the kit at its textures and fonts, builds the page and captures one frame to a PNG. That PNG is
 * read back, converted to a known pixel format and handed to the comparison. Pictures that the kit
 * reports as missing fail the test as well.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/page_layout.h"
#include "core/config/config_catalog.h"
#include "engine/core/canvas.h"
#include "engine/core/scene_tree.h"
#include "engine/sdl/sdl_image_decoder.h"
#include "engine/sdl/sdl_platform.h"
#include "kit_gallery.h"
#include "support/reference_image.h"
#include "ui/kit/kit.h"

namespace game {
namespace {

const std::filesystem::path REFERENCES = std::filesystem::path(SLIME_SOURCE_ROOT) / "tests/ui/kit/reference";

// Window sizes in pixels.
class KitGalleryTest : public ::testing::TestWithParam<std::pair<int, int>> {};

// The gallery drawn by the SDL backend (offscreen driver, software renderer) through the stretch
// rule at a window size; the page sits in the logical viewport where the shell puts pages.
TEST_P(KitGalleryTest, EveryBuilderMatchesTheCommittedPicture) {
    // The last argument 0 keeps a value already in the environment, so a run can choose another
    // driver. Both are set before the platform opens.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const auto [width, height] = GetParam();
    const engine::SdlImageDecoder images;
    ConfigCatalog catalog(SLIME_SOURCE_ROOT, images);
    ASSERT_EQ(catalog.load_pack(), ConfigCatalog::LoadStatus::ok) << catalog.last_error();

    engine::SdlPlatform platform;
    engine::SdlPlatform::Options options;
    options.width = width;
    options.height = height;
    options.software = true;
    options.audio = false;
    options.package_root = SLIME_SOURCE_ROOT;
    ASSERT_TRUE(platform.open(options)) << platform.last_error();
    std::vector<std::string> missing;
    KitServices services;
    services.textures = &platform.textures();
    services.text = &platform.fonts();
    // The callback refers to the local vector, so the kit must be reset before this function
    // returns.
    services.log = [&](std::string_view line) { missing.emplace_back(line); };
    Kit::install(services);

    engine::SceneTree tree;
    engine::FrameLoop& loop = platform.attach(tree);
    const engine::Vector2 viewport = tree.get_viewport_size();
    auto* backdrop = tree.get_root()->add<engine::Control>("Backdrop");
    backdrop->set_rect({{}, viewport});
    backdrop->set_mouse_filter(engine::MouseFilter::IGNORE);
    backdrop->draw_callback = [viewport](engine::Canvas& canvas) {
        canvas.draw_rect({{}, viewport}, kit_test::GALLERY_BACKDROP);
    };
    auto* page = backdrop->add<engine::Control>("Page");
    page->set_rect(PageLayout::for_viewport(viewport).page);
    page->set_mouse_filter(engine::MouseFilter::IGNORE);
    kit_test::build_kit_gallery(page, catalog);

    // One frame runs before the capture is requested, so the saved picture is of a later frame and
    // not of the very first.
    loop.step(1.0 / 60.0);
    const std::string name = "kit_gallery_" + std::to_string(width) + "x" + std::to_string(height);
    const std::filesystem::path capture = std::filesystem::current_path() / (name + "_capture.png");
    // Stays false if the callback never runs, which turns a lost capture into a failure instead of
    // a silent pass.
    bool captured = false;
    loop.capture_next_frame(capture.string(), [&](const engine::FrameLoop::Capture& c) {
        captured = c.ok;
        EXPECT_TRUE(c.ok) << c.error;
        EXPECT_EQ(c.width, options.width);
        EXPECT_EQ(c.height, options.height);
    });
    loop.step(1.0 / 60.0);
    // Done before the next ASSERT, because a failing ASSERT returns at once and would leave the
    // kit pointing at locals of this test.
    Kit::install(KitServices{});
    ASSERT_TRUE(captured);
    // GoogleTest evaluates the streamed message just on failure, so front() is not called on an
    // empty list.
    EXPECT_TRUE(missing.empty()) << missing.front();

    std::string read_error;
    SDL_Surface* raw = engine::SdlImageDecoder::load_file(capture, read_error);
    ASSERT_TRUE(raw) << read_error;
    // The conversion makes a new surface, so the loaded one is freed right after and the new one
    // after the comparison.
    SDL_Surface* drawn = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    std::filesystem::remove(capture);
    fixture::ReferenceImage::expect_matches(drawn, REFERENCES / (name + ".png"), name);
    SDL_FreeSurface(drawn);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, KitGalleryTest,
                         ::testing::Values(std::pair{960, 540}, std::pair{1440, 648}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             // GoogleTest allows letters, digits and underscores in these names;
                             // the result, such as 960x540, matches the size part of the picture's
                             // file name.
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace game

/*
 * Opens a real platform without a display, steps its frame loop by hand and checks what comes out:
 * pixels of a captured frame, the capture's report, the tree's viewport and the window's size. A
 * platform must be open before a tree is attached, and the loop comes from that attach. A capture
 * is only requested at first; the next step draws the frame and runs the callback, so the results
 * are checked after a step.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/canvas.h"
#include "engine/core/canvas_item.h"
#include "engine/core/scene_tree.h"
#include "engine/sdl/frame_loop.h"
#include "engine/sdl/sdl_image_decoder.h"
#include "engine/sdl/sdl_platform.h"
#include "headless.h"

namespace engine {
namespace {

// Pitch counts bytes, so a quarter of it is the row length in 32-bit pixels; the surface must hold
// four bytes per pixel. Alpha is forced to 255 so that only the colour is compared: transparent
// black also reads as 0xFF000000.
Uint32 pixel_at(SDL_Surface* s, int x, int y) {
    return static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x] | 0xFF000000u;
}

TEST(FrameLoop, DrawsTheTreeThroughTheStretchRuleAndCapturesBeforePresent) {
    testing::ensure_headless();
    SdlPlatform platform;
    SdlPlatform::Options options;
    options.width = 1920;
    options.height = 1080;
    options.software = true;
    options.audio = false;
    ASSERT_TRUE(platform.open(options)) << platform.last_error();
    SceneTree tree;
    auto* item = tree.get_root()->add<CanvasItem>();
    int draws = 0;
    item->draw_callback = [&](Canvas& canvas) {
        ++draws;
        canvas.draw_rect({{100, 100}, {100, 50}}, Color{1, 0, 0, 1});
    };
    FrameLoop& loop = platform.attach(tree);
    // 1920 x 1080 pixels map to 960 x 540 page units, so one unit covers two pixels each way.
    EXPECT_EQ(tree.get_viewport_size(), (Vector2{960, 540}));

    const auto path = testing::temp_path("slime_frame_capture").replace_extension(".png");
    FrameLoop::Capture result;
    bool called = false;
    loop.capture_next_frame(path.string(), [&](const FrameLoop::Capture& c) {
        result = c;
        called = true;
    });
    EXPECT_TRUE(loop.step(1.0 / 60.0));
    ASSERT_TRUE(called);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.width, 1920);
    EXPECT_EQ(result.height, 1080);
    EXPECT_EQ(draws, 1);
    std::string read_error;
    SDL_Surface* raw = SdlImageDecoder::load_file(path, read_error);
    ASSERT_TRUE(raw) << read_error;
    // pixel_at needs 32-bit ARGB, whatever format the decoder returned.
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    // The rectangle spans page 100 to 200 by 100 to 150, which is pixels 200 to 400 by 200 to 300.
    EXPECT_EQ(pixel_at(shot, 300, 250), 0xFFFF0000u);  // page (150, 125), twice the size
    EXPECT_EQ(pixel_at(shot, 450, 350), 0xFF000000u);  // page (225, 175): outside
    SDL_FreeSurface(shot);
    SDL_FreeSurface(raw);
    std::filesystem::remove(path);

    // One capture per request.
    called = false;
    loop.step(1.0 / 60.0);
    EXPECT_FALSE(called);

    // A window size change reaches the tree's viewport by the stretch rule.
    platform.window().set_size(1440, 648);
    // The height stays 540 units: 648 / 540 = 1.2 pixels per unit, and 1440 / 1.2 = 1200 units
    // across.
    loop.step(1.0 / 60.0);
    EXPECT_EQ(tree.get_viewport_size(), (Vector2{1200, 540}));
}

// The window bears the title it was opened with and never shrinks below its minimum size, where
// the page's text would be too small to read.
TEST(FrameLoop, WindowKeepsItsTitleAndMinimumSize) {
    testing::ensure_headless();
    SdlPlatform platform;
    SdlPlatform::Options options;
    options.title = "史莱姆突围";
    options.software = true;
    options.audio = false;
    ASSERT_TRUE(platform.open(options)) << platform.last_error();
    SDL_Window* window = platform.window().device()->window();
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "史莱姆突围");
    platform.window().set_size(200, 100);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_EQ(width, options.min_width);
    EXPECT_EQ(height, options.min_height);
    // A size above the minimum is taken as asked, so the limit works only downwards.
    platform.window().set_size(1440, 648);
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_EQ(width, 1440);
}

TEST(FrameLoop, FailedCaptureIsReported) {
    testing::ensure_headless();
    SdlPlatform platform;
    SdlPlatform::Options options;
    options.offscreen = true;
    options.audio = false;
    ASSERT_TRUE(platform.open(options)) << platform.last_error();
    SceneTree tree;
    FrameLoop& loop = platform.attach(tree);
    FrameLoop::Capture result;
    // Starts as true, so the false checked below can only come from the callback.
    result.ok = true;
    loop.capture_next_frame("/nonexistent-dir/x.png", [&](const FrameLoop::Capture& c) { result = c; });
    loop.step(0.0);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    // The frame's size is reported even though the file could not be written.
    EXPECT_EQ(result.width, 960);
}

}  // namespace
}  // namespace engine

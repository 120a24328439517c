/*
 * Checks how a window's pixel size becomes a scale and a logical page of at least 960 x 540, first
 * on the rule alone and then through a window attached to an offscreen device. The scale is the
 * smaller of width / 960 and height / 540, and the axis with room to spare gets a longer logical
 * side.
 */
#include "engine/sdl/stretch_rule.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/sdl/render_device.h"
#include "engine/sdl/sdl_window.h"
#include "headless.h"

namespace engine {
namespace {

struct StretchCase {
    Vector2 pixels;
    double scale;
    Vector2 logical;
};

TEST(StretchRule, FitsThePageAndGrowsTheOtherAxis) {
    // For 480 x 540 the ratios are 0.5 and 1; the smaller wins, and 540 / 0.5 gives the height of
    // 1080.
    const StretchCase cases[] = {
        {{960, 540}, 1.0, {960, 540}},
        {{1440, 648}, 1.2, {1200, 540}},   // the wide capture
        {{1000, 540}, 1.0, {1000, 540}},   // the page then sits at x = 20
        {{1920, 1080}, 2.0, {960, 540}},
        {{960, 720}, 1.0, {960, 720}},     // taller: height grows
        {{800, 450}, 800.0 / 960.0, {960, 540}},  // smaller windows shrink, never below the page
        {{480, 540}, 0.5, {960, 1080}},
        {{0, 0}, 1.0, {960, 540}},         // a minimised window keeps the page
        {{-5, 300}, 1.0, {960, 540}},
    };
    for (const StretchCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.pixels.x) + "x" + std::to_string(c.pixels.y));
        EXPECT_NEAR(StretchRule::scale(c.pixels), c.scale, 1e-12);
        const Vector2 logical = StretchRule::logical_size(c.pixels);
        EXPECT_NEAR(logical.x, c.logical.x, 1e-9);
        EXPECT_NEAR(logical.y, c.logical.y, 1e-9);
        // The margin allows for scales such as 800 / 960 that have no exact binary value.
        EXPECT_GE(logical.x, 960.0 - 1e-9);
        EXPECT_GE(logical.y, 540.0 - 1e-9);
    }
}

TEST(StretchRule, WindowMapsPointsAndTouchesIntoThePage) {
    testing::ensure_headless();
    std::string error;
    auto device = RenderDevice::create_offscreen(1440, 648, error);
    ASSERT_TRUE(device) << error;
    SdlWindow window;
    ASSERT_TRUE(window.attach(device));
    EXPECT_DOUBLE_EQ(window.scale(), 1.2);
    EXPECT_EQ(window.logical_size(), (Vector2{1200, 540}));
    const Vector2 centre = window.window_to_page({720, 324});
    EXPECT_NEAR(centre.x, 600.0, 1e-9);
    EXPECT_NEAR(centre.y, 270.0, 1e-9);
    // Touches come as fractions of the window, so (1, 1) is its far corner whatever the pixel
    // size.
    const Vector2 touch = window.touch_to_page({1.0, 1.0});
    EXPECT_NEAR(touch.x, 1200.0, 1e-9);
    EXPECT_NEAR(touch.y, 540.0, 1e-9);
    // The view transform takes the page back to pixels.
    const Vector2 back = window.view_transform().xform(centre);
    EXPECT_NEAR(back.x, 720.0, 1e-9);
    EXPECT_NEAR(back.y, 324.0, 1e-9);
}

}  // namespace
}  // namespace engine

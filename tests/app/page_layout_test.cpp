/*
 * Checks how a 960 x 540 page is placed in viewports of other sizes, including sizes that are
 * zero, negative or not finite.
 */
#include <gtest/gtest.h>

#include <limits>

#include "app/page_layout.h"

namespace game {
namespace {

using engine::Rect2;
using engine::Vector2;

TEST(PageLayoutTest, ThePageIsCentredAndNeverOffTheTopLeft) {
    struct Case {
        Vector2 viewport;
        Vector2 page_corner;
    };
    // The corner is half the spare room on each axis, held at 0 when there is none: 1200 x 675
    // gives (240 / 2, 135 / 2) = (120, 67.5), while 800 x 600 gives (0, 30) because the width
    // falls short.
    const Case cases[] = {
        {{960, 540}, {0, 0}},     {{1000, 540}, {20, 0}},  {{1200, 675}, {120, 67.5}},
        {{960, 720}, {0, 90}},    {{1440, 648}, {240, 54}}, {{961, 541}, {0.5, 0.5}},
        {{800, 600}, {0, 30}},    {{1280, 400}, {160, 0}}, {{320, 240}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.viewport.x << " x " << c.viewport.y);
        const PageLayout layout = PageLayout::for_viewport(c.viewport);
        EXPECT_EQ(layout.page, Rect2(c.page_corner, {960, 540}));
        EXPECT_EQ(layout.viewport, Rect2({0, 0}, c.viewport));
        // A full-screen child of the page covers exactly the viewport.
        EXPECT_EQ(layout.full_screen_child.size, c.viewport);
        // The child is placed relative to the page, so its offset has to cancel the page corner.
        EXPECT_EQ(layout.page.position + layout.full_screen_child.position, Vector2(0, 0));
    }
}

TEST(PageLayoutTest, AViewportOfNoUsableSizeIsEmpty) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const Vector2 size : {Vector2(0, 0), Vector2(-100, 540), Vector2(nan, nan), Vector2(inf, 540)}) {
        const PageLayout layout = PageLayout::for_viewport(size);
        EXPECT_EQ(layout.page, Rect2(0, 0, 960, 540));
        // The axes are judged apart: -100 x 540 keeps its height and gets width 0. NaN compares
        // unequal to 540, so 0 is expected there.
        EXPECT_EQ(layout.viewport.size.y, size.y == 540 ? 540 : 0);
        EXPECT_EQ(layout.viewport.size.x, 0);
    }
}

}  // namespace
}  // namespace game

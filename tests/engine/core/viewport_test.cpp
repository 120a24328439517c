/*
 * Checks how a view maps world points to page pixels and back, how limits hold it inside a map,
 * and which points and rectangles count as on screen. The centre, zoom, page size and limits
 * together decide view_rect(), and the other answers agree with it. Setters return false on bad
 * values and leave the old state in place, so good calls are wrapped in ASSERT_TRUE: later numbers
 * depend on them.
 */
#include "engine/core/viewport.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

void expect_near(Vector2 actual, Vector2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
}

TEST(Viewport, DefaultPageAndTransforms) {
    Viewport view;
    EXPECT_EQ(view.page_size(), Vector2(960, 540));
    EXPECT_EQ(view.screen_rect(), Rect2(0, 0, 960, 540));
    ASSERT_TRUE(view.set_center({1000, 800}));
    // The corner is the centre less half a page: 1000 - 480 = 520 and 800 - 270 = 530.
    EXPECT_EQ(view.view_rect(), Rect2(520, 530, 960, 540));
    expect_near(view.world_to_screen({1000, 800}), {480, 270}, "centre to page middle");
    expect_near(view.world_to_screen({520, 530}), {0, 0}, "view corner to page corner");

    ASSERT_TRUE(view.set_zoom(2.0));
    // Zoom 2 shows half as much world each way, 480 by 270, still around the same centre: 1000 -
    // 240 = 760 and 800 - 135 = 665.
    EXPECT_EQ(view.view_rect(), Rect2(760, 665, 480, 270));
    // The point lies (10, -10) from the centre, which zoom 2 doubles to (20, -20) from the page
    // middle (480, 270).
    expect_near(view.world_to_screen({1010, 790}), {500, 250}, "zoom magnifies");
    const Vector2 points[] = {{0, 0}, {-345.25, 17.5}, {1e6, -3}};
    for (const Vector2& p : points)
        expect_near(view.screen_to_world(view.world_to_screen(p)), p, "round trip");
}

TEST(Viewport, LimitsKeepTheViewInsideTheMap) {
    struct Case {
        Rect2 limits;
        Vector2 target;
        double zoom;
        Vector2 center;
        const char* what;
    };
    // The centre is kept half a view away from each limit: at zoom 1 x runs from 480 to 3000 - 480
    // = 2520, at zoom 2 it starts at 240. Each axis is settled alone, so a map 320 wide is centred
    // at x = 160 while y is still clamped to 270.
    const Case cases[] = {
        {{0, 0, 3000, 2000}, {1500, 1000}, 1, {1500, 1000}, "inside: unchanged"},
        {{0, 0, 3000, 2000}, {100, 50}, 1, {480, 270}, "top-left corner"},
        {{0, 0, 3000, 2000}, {2990, 1999}, 1, {2520, 1730}, "bottom-right corner"},
        {{0, 0, 3000, 2000}, {100, 50}, 2, {240, 135}, "zoomed in, smaller view"},
        {{0, 0, 320, 2000}, {10, 10}, 1, {160, 270}, "map narrower than the page: centred"},
        {{0, 0, 960, 540}, {0, 999}, 1, {480, 270}, "map exactly the page"},
        {{-500, -500, 3000, 2000}, {-1000, -1000}, 1, {-20, -230}, "limits away from the origin"},
    };
    for (const Case& c : cases) {
        Viewport view;
        ASSERT_TRUE(view.set_limits(c.limits));
        ASSERT_TRUE(view.set_zoom(c.zoom));
        ASSERT_TRUE(view.set_center(c.target));
        expect_near(view.center(), c.center, c.what);
        const Rect2 shown = view.view_rect();
        // A view wider than the map has to spill over its sides, so containment is checked just
        // where the view fits.
        if (shown.size.x <= c.limits.size.x) {
            EXPECT_GE(shown.position.x, c.limits.position.x - 1e-9) << c.what;
            EXPECT_LE(shown.end().x, c.limits.end().x + 1e-9) << c.what;
        }
        expect_near(view.world_to_screen(view.center()), {480, 270}, c.what);
    }

    // Limits apply to the centre asked for, whatever the order of the calls.
    Viewport view;
    ASSERT_TRUE(view.set_center({100, 50}));
    ASSERT_TRUE(view.set_limits({0, 0, 3000, 2000}));
    expect_near(view.center(), {480, 270}, "limits set after the centre");
    // The centre asked for is remembered beside the limited one, so lifting the limits brings back
    // (100, 50).
    view.clear_limits();
    expect_near(view.center(), {100, 50}, "limits cleared");
}

TEST(Viewport, PointAndRectangleOnScreenWithMargin) {
    Viewport view;
    ASSERT_TRUE(view.set_center({480, 270}));  // world and screen coincide
    struct PointCase {
        Vector2 point;
        double margin;
        bool on;
    };
    // The margin grows the page on each side and points on the edge count as on: with 50, x = -50
    // is in and -50.01 is out. A negative margin shrinks the page, so -10 leaves 10 to 950 across
    // and (5, 5) is off. NaN in the point or the margin gives false.
    const PointCase points[] = {
        {{480, 270}, 0, true},  {{0, 0}, 0, true},        {{960, 540}, 0, true},
        {{960.01, 270}, 0, false}, {{-50, 270}, 50, true}, {{-50.01, 270}, 50, false},
        {{1000, 600}, 60, true},   {{5, 5}, -10, false},    {{NaN, 0}, 0, false},
        {{INF, 0}, 0, false},      {{480, 270}, NaN, false},
    };
    for (const PointCase& c : points)
        EXPECT_EQ(view.point_on_screen(c.point, c.margin), c.on)
            << c.point.x << "," << c.point.y << " margin " << c.margin;

    struct RectCase {
        Rect2 rect;
        double margin;
        bool on;
        const char* what;
    };
    // Touching is enough: a rectangle from -20 to 0 meets the page edge, one ending at -1 does
    // not. With margin 100, an end at -100 is on and -101 is off.
    const RectCase rects[] = {
        {{100, 100, 10, 10}, 0, true, "inside"},
        {{-20, -20, 20, 20}, 0, true, "touching the top-left corner"},
        {{-21, 100, 20, 20}, 0, false, "just left of the page"},
        {{-120, 100, 20, 20}, 100, true, "within the margin"},
        {{-121, 100, 20, 20}, 100, false, "beyond the margin"},
        {{-1000, -1000, 5000, 5000}, 0, true, "covers the page"},
        {{970, 270, 0, 0}, 10, true, "empty rectangle at the grown edge"},
        {{NaN, 0, 10, 10}, 0, false, "not finite"},
    };
    for (const RectCase& c : rects) EXPECT_EQ(view.rect_on_screen(c.rect, c.margin), c.on) << c.what;

    // Off-screen tests follow the camera and the zoom.
    ASSERT_TRUE(view.set_center({5000, 5000}));
    EXPECT_FALSE(view.point_on_screen({480, 270}));
    // The view now spans x from 4520 to 5480, so this point sits on its left edge. At zoom 2 the
    // span is 4760 to 5240: the point falls outside, while a rectangle 240 wide from 4520 just
    // touches.
    EXPECT_TRUE(view.point_on_screen({5000 - 480, 5000}));
    ASSERT_TRUE(view.set_zoom(2.0));
    EXPECT_FALSE(view.point_on_screen({5000 - 480, 5000}));
    EXPECT_TRUE(view.rect_on_screen({5000 - 480, 5000, 240, 1}));
}

TEST(Viewport, BadSettingsAreRefusedAndChangeNothing) {
    Viewport view;
    ASSERT_TRUE(view.set_center({10, 20}));
    EXPECT_FALSE(view.set_zoom(0));
    EXPECT_FALSE(view.set_zoom(-1));
    // NaN compares false with everything, so a plain test for zero or less would let it through.
    EXPECT_FALSE(view.set_zoom(NaN));
    EXPECT_FALSE(view.last_error().empty());
    EXPECT_EQ(view.zoom(), 1.0);
    EXPECT_FALSE(view.set_page_size({0, 540}));
    EXPECT_FALSE(view.set_page_size({INF, 540}));
    EXPECT_EQ(view.page_size(), Vector2(960, 540));
    EXPECT_FALSE(view.set_center({NaN, 0}));
    EXPECT_EQ(view.center(), Vector2(10, 20));
    EXPECT_FALSE(view.set_limits({0, 0, -1, 100}));
    EXPECT_FALSE(view.set_limits({0, INF, 100, 100}));
    EXPECT_FALSE(view.has_limits());

    ASSERT_TRUE(view.set_page_size({1280, 720}));
    // A setter that succeeds also clears the message left by earlier failures.
    EXPECT_TRUE(view.last_error().empty());
    EXPECT_EQ(view.screen_rect(), Rect2(0, 0, 1280, 720));
    // The centre (10, 20) survived the refused calls: 10 - 640 = -630 and 20 - 360 = -340.
    EXPECT_EQ(view.view_rect(), Rect2(-630, -340, 1280, 720));
}

}  // namespace
}  // namespace engine

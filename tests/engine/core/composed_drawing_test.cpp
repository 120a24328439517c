#include "engine/core/composed_drawing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "recording_canvas.h"

namespace engine {
namespace {

using test::RecordingCanvas;

int count(const RecordingCanvas& canvas, const char* kind) {
    int n = 0;
    for (const RecordingCanvas::Call& call : canvas.calls) n += call.kind == kind ? 1 : 0;
    return n;
}

// A drawing of one rect, counting how often it is painted.
struct Drawing {
    int painted = 0;
    void operator()(Canvas& canvas) {
        ++painted;
        canvas.draw_rect(Rect2(0, 0, 10, 4), Color(), true, 1.0);
    }
};

TEST(ComposedDrawing, ComposesOnceThenCopiesOnWholePixelsUntilItsScaleOrBoundsChange) {
    RecordingCanvas canvas;
    canvas.composes = true;
    ComposedDrawing composed;
    Drawing drawing;
    const auto paint = [&](Canvas& c) { drawing(c); };
    const Rect2 bounds(0, 0, 10, 4);
    // Moved about at two pixels a unit: one picture, each copy on whole pixels at its size.
    for (const Vector2 at : {Vector2{100.3, 50.7}, Vector2{101.9, 49.2}, Vector2{-7.45, 3.5}}) {
        canvas.set_transform(Transform2D({2.0, 0.0}, {0.0, 2.0}, at));
        ASSERT_TRUE(composed.draw(canvas, bounds, paint));
        const RecordingCanvas::Call& copy = canvas.calls.back();
        ASSERT_EQ(copy.kind, "texture");
        const Vector2 corner = copy.transform.xform(copy.rect.position);
        EXPECT_NEAR(corner.x, std::round(corner.x), 1e-9);
        EXPECT_NEAR(corner.y, std::round(corner.y), 1e-9);
        // Within a pixel of where the drawing's margin begins.
        EXPECT_LE(std::abs(corner.x - (at.x - ComposedDrawing::MARGIN)), 1.0);
        EXPECT_EQ(copy.rect.size * 2.0, copy.texture->size());
    }
    EXPECT_EQ(drawing.painted, 1);
    EXPECT_EQ(canvas.compositions.back()->calls.size(), 1u);
    // The picture holds the bounds at the scale, with the margin round them.
    EXPECT_EQ(canvas.calls.front().rect.size, (Vector2{20.0 + 2 * ComposedDrawing::MARGIN, 8.0 + 2 * ComposedDrawing::MARGIN}));

    canvas.set_transform(Transform2D({3.0, 0.0}, {0.0, 3.0}, {}));
    ASSERT_TRUE(composed.draw(canvas, bounds, paint));
    ASSERT_TRUE(composed.draw(canvas, Rect2(0, 0, 12, 4), paint));
    composed.forget();
    ASSERT_TRUE(composed.draw(canvas, Rect2(0, 0, 12, 4), paint));
    EXPECT_EQ(drawing.painted, 4);
    EXPECT_EQ(count(canvas, "compose"), 4);
}

TEST(ComposedDrawing, DeclinesWhereThePictureWouldNotMatchTheDrawing) {
    const Transform2D turned = Transform2D::make({10, 10}, 0.3, {1, 1});
    const Transform2D mirrored({-1.0, 0.0}, {0.0, 1.0}, {});
    const Transform2D stretched({2.0, 0.0}, {0.0, 1.0}, {});
    Drawing drawing;
    const auto paint = [&](Canvas& c) { drawing(c); };
    for (const Transform2D& transform : {turned, mirrored, stretched}) {
        RecordingCanvas canvas;
        canvas.composes = true;
        canvas.set_transform(transform);
        ComposedDrawing composed;
        EXPECT_FALSE(composed.draw(canvas, Rect2(0, 0, 10, 4), paint));
        EXPECT_TRUE(canvas.calls.empty());
    }
    // A canvas that does not compose, and a picture too large to make.
    RecordingCanvas plain;
    ComposedDrawing composed;
    EXPECT_FALSE(composed.draw(plain, Rect2(0, 0, 10, 4), paint));
    RecordingCanvas composing;
    composing.composes = true;
    EXPECT_FALSE(composed.draw(composing, Rect2(0, 0, 4000, 4), paint));
    EXPECT_EQ(drawing.painted, 0);
}

}  // namespace
}  // namespace engine

/*
 * Keeps a drawing as a picture made at the canvas's pixel scale and copies it on later draws. Each
 * draw first checks the transform and the size, then composes if the kept picture does not match,
 * then places the copy on a whole pixel. Every refusal comes before `tint` or the canvas's own
 * drawing is touched.
 */
#include "engine/core/composed_drawing.h"

#include <cmath>

namespace engine {

bool ComposedDrawing::draw(Canvas& canvas, const Rect2& bounds, const std::function<void(Canvas&)>& paint,
                           Color tint) {
    const Transform2D to_pixels = canvas.pixel_transform();
    const double scale = to_pixels.x.x;
    // Written as !(scale > 0.0) so that a NaN scale is refused too.
    if (to_pixels.x.y != 0.0 || to_pixels.y.x != 0.0 || !(scale > 0.0) || to_pixels.y.y != scale) return false;
    // The margin is in pixels, the corner in local units: at scale 2 it is 1.5 units.
    const Vector2 corner = bounds.position - Vector2{MARGIN, MARGIN} / scale;
    const Vector2 pixels = bounds.size * scale + Vector2{2.0 * MARGIN, 2.0 * MARGIN};
    if (!corner.is_finite() || !to_pixels.origin.is_finite() || !(pixels.x > 0.0) || !(pixels.y > 0.0) ||
        pixels.x > MAX_SIDE || pixels.y > MAX_SIDE) {
        return false;
    }
    const int width = static_cast<int>(std::ceil(pixels.x)), height = static_cast<int>(std::ceil(pixels.y));
    if (!picture_ || !(bounds == bounds_) || scale != scale_) {
        bounds_ = bounds;
        scale_ = scale;
        picture_ = canvas.compose(
            width, height,
            [&](Canvas& painter) {
                painter.set_transform(Transform2D({scale, 0.0}, {0.0, scale}, corner * -scale));
                paint(painter);
            },
            false);
        // The picture stays null here, so the next draw tries again.
        if (!picture_) return false;
    }
    // On the whole pixel its corner falls in, so that it is copied one to one.
    const Vector2 at = to_pixels.xform(corner);
    const Vector2 whole{std::floor(at.x), std::floor(at.y)};
    const Vector2 size{static_cast<double>(width), static_cast<double>(height)};
    // Takes the canvas transform back out, since the canvas applies it again.
    canvas.draw_texture(picture_, Rect2((whole - to_pixels.origin) / scale, size / scale), Rect2(), tint);
    return true;
}

}  // namespace engine

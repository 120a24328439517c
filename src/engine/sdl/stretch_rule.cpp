/*
 * Turns a drawable size in pixels and a base page into one uniform scale, the logical size that
 * fills the window at that scale, and the matching transform; the three agree because they share
 * the same degenerate test and the same smaller ratio.
 */
#include "engine/sdl/stretch_rule.h"

#include <algorithm>

namespace engine {

namespace {

bool degenerate(Vector2 pixel_size, Vector2 base) {
    // Negating the > tests also catches NaN, which fails every comparison.
    return !(pixel_size.x > 0.0 && pixel_size.y > 0.0 && base.x > 0.0 && base.y > 0.0) || !pixel_size.is_finite();
}

}  // namespace

double StretchRule::scale(Vector2 pixel_size, Vector2 base) {
    if (degenerate(pixel_size, base)) return 1.0;
    return std::min(pixel_size.x / base.x, pixel_size.y / base.y);
}

Vector2 StretchRule::logical_size(Vector2 pixel_size, Vector2 base) {
    if (degenerate(pixel_size, base)) return base;
    const double s = scale(pixel_size, base);
    // The fitting axis is exactly the base size; only the other one grows.
    const bool width_fits = pixel_size.x / base.x <= pixel_size.y / base.y;
    // For 1920x1200 over 960x540 the ratios are 2 and 2.22, so s is 2 and the result is 960x600.
    return width_fits ? Vector2{base.x, pixel_size.y / s} : Vector2{pixel_size.x / s, base.y};
}

Transform2D StretchRule::view_transform(Vector2 pixel_size, Vector2 base) {
    const double s = scale(pixel_size, base);
    return {{s, 0.0}, {0.0, s}, {}};
}

}  // namespace engine

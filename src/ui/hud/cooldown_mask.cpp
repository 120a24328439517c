/*
 * Shades a share of the control as a fan of textured triangles around its centre, redone from the
 * current value at each draw. The outer points lie on a square, and the picture's own transparency
 * gives the shade its shape.
 */
#include "ui/hud/cooldown_mask.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/canvas.h"
#include "engine/core/texture.h"
#include "ui/kit/kit.h"

namespace game {

using engine::Vector2;

namespace {

// The point where the ray from the centre at `angle` (0 at twelve o'clock, clockwise) leaves the
// square of half-side `half`.
Vector2 on_square(double angle, double half) {
    // At 45 degrees d is about (0.707, -0.707) and reach is 1.414 * half, which lands on the top
    // right corner (half, -half).
    const Vector2 d{std::sin(angle), -std::cos(angle)};
    const double reach = half / std::max(std::abs(d.x), std::abs(d.y));
    return d * reach;
}

}  // namespace

CooldownMask::CooldownMask() : engine::Control("CooldownMask"), picture_(std::string(Kit::CONTROLS) + "circle_dark.svg") {
    set_mouse_filter(engine::MouseFilter::IGNORE);
}

void CooldownMask::_draw(engine::Canvas& canvas) {
    const double fraction = std::isfinite(value) ? std::clamp(value / 100.0, 0.0, 1.0) : 0.0;
    const auto texture = picture_.get();
    if (fraction <= 0.0 || !texture || texture->is_empty()) return;
    const Vector2 size = get_size();
    const Vector2 center = size * 0.5;
    const double half = std::min(size.x, size.y) * 0.5;
    // Scales a point in the control to texture pixels, so the picture is stretched over the whole
    // control.
    const Vector2 to_uv{texture->size().x / size.x, texture->size().y / size.y};
    // A value of 25 gives 12 triangles of 7.5 degrees each; the smallest share above zero still
    // gets one.
    const int steps = std::max(1, static_cast<int>(std::ceil(fraction * STEPS)));
    const double sweep = fraction * 2.0 * std::numbers::pi;
    for (int i = 0; i < steps; ++i) {
        const Vector2 a = center + on_square(sweep * i / steps, half);
        const Vector2 b = center + on_square(sweep * (i + 1) / steps, half);
        const std::vector<Vector2> points{center, a, b};
        const std::vector<Vector2> uvs{center * to_uv, a * to_uv, b * to_uv};
        canvas.draw_textured_polygon(points, uvs, texture, TINT);
    }
}

}  // namespace game

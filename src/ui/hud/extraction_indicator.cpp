/*
 * Points from the edge of the screen to a target outside it. update_target decides whether the
 * arrow shows and, if so, has update_bearing aim it and put it on the inset rectangle.
 * avoid_controls then slides it inward, so it has to run after each re-aim, which puts the arrow
 * back on that rectangle.
 */
#include "ui/hud/extraction_indicator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/canvas.h"
#include "ui/kit/kit.h"

namespace game {

using engine::Rect2;
using engine::Vector2;

namespace {

// An offset no longer than this counts as a target on the centre, where a division by the length
// would give no usable direction.
constexpr double EPSILON = 1e-6;

}  // namespace

ExtractionIndicator::ExtractionIndicator()
    : engine::Control("ExtractionIndicator"), icon_(std::string(Kit::ICONS) + "depart.png") {
    set_mouse_filter(engine::MouseFilter::IGNORE);
    hide();
}

void ExtractionIndicator::_place(Vector2 center) {
    anchor_ = center;
    // The control is a point-sized anchor; the drawing sits about its origin.
    set_position(center);
    // The arrow's shape depends on the direction too, which callers set before they place it, so a
    // redraw is asked for here.
    queue_redraw();
}

void ExtractionIndicator::update_target(Vector2 screen_target, Vector2 viewport_size, double target_radius) {
    const double grow = std::isfinite(target_radius) ? std::max(0.0, target_radius) : 0.0;
    const Rect2 inside = Rect2({}, viewport_size).grow(grow);
    // A target that is not finite hides the arrow. While hidden, the direction and the anchor keep
    // their last values.
    const bool off_screen = screen_target.is_finite() && !inside.has_point(screen_target);
    set_visible(off_screen);
    if (off_screen) update_bearing(screen_target, viewport_size);
}

void ExtractionIndicator::update_bearing(Vector2 screen_target, Vector2 viewport_size) {
    view_center_ = viewport_size * 0.5;
    const Vector2 offset = screen_target - view_center_;
    const double length = offset.length();
    if (std::isfinite(length) && length > EPSILON) direction = offset / length;
    const double half_w = std::max(0.0, viewport_size.x / 2.0 - INSET_X);
    const double half_h = std::max(0.0, viewport_size.y / 2.0 - INSET_Y);
    // The nearer of the two edges along the ray wins. In a 1280 x 720 view the half sizes are 562
    // and 196, so direction (0.6, 0.8) gives min(936.7, 245) = 245 and an offset of (147, 196).
    // The floor of 0.001 avoids a division by zero on a level or upright ray.
    const double edge = std::min(half_w / std::max(std::abs(direction.x), 0.001),
                                 half_h / std::max(std::abs(direction.y), 0.001));
    _place(view_center_ + direction * edge);
}

Rect2 ExtractionIndicator::indicator_bounds() const {
    const Rect2 box{anchor_ - Vector2{28.0, 28.0}, {56.0, 56.0}};
    // The tip is taken 3 units beyond TIP. For direction (1, 0) the bounds reach from 28 left of
    // the anchor to 51 right of it.
    const Vector2 tip = anchor_ + direction * 51.0;
    return box.merge({tip, {}});
}

void ExtractionIndicator::avoid_controls(const std::vector<engine::Control*>& controls) {
    if (!is_visible()) return;
    for (int step = 0; step < MAX_STEPS; ++step) {
        const Rect2 bounds = indicator_bounds();
        bool blocked = false;
        for (const engine::Control* control : controls) {
            if (control && control->is_visible() && bounds.intersects(control->get_global_rect())) {
                blocked = true;
                break;
            }
        }
        if (!blocked) return;
        // Less than one step is left to the centre, and another would carry the arrow past it. It
        // stays where it is, even if a control is still covered.
        if ((anchor_ - view_center_).dot(direction) < STEP) return;
        _place(anchor_ - direction * STEP);
    }
}

void ExtractionIndicator::_draw(engine::Canvas& canvas) {
    canvas.draw_circle({}, DISC_RADIUS, Kit::INK);
    canvas.draw_arc({}, DISC_RADIUS, 0.0, 2.0 * std::numbers::pi, Kit::PAPER, 2.0);
    const Vector2 side{-direction.y, direction.x};
    // For direction (1, 0) the corners are (48, 0), (30, 9) and (30, -9), so the base starts 5
    // units outside the disc.
    const std::vector<Vector2> arrow{direction * TIP, direction * 30.0 + side * 9.0, direction * 30.0 - side * 9.0};
    canvas.draw_polygon(arrow, Kit::YELLOW);
    canvas.draw_polyline(arrow, Kit::INK, 2.0, true);
    if (auto texture = icon_.get()) {
        canvas.draw_texture(texture, {-ICON_SIZE / 2.0, -ICON_SIZE / 2.0, ICON_SIZE, ICON_SIZE}, {},
                            {1.0f, 1.0f, 1.0f, 1.0f});
    }
}

}  // namespace game

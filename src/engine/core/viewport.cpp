/*
 * Maps between world coordinates and page pixels for a camera held at the middle of the page. The
 * setters check and store the wanted target, zoom and limits as given, and center() applies the
 * limits afresh on each call, so the setters work in any order and the target survives a later
 * change of zoom or limits. Both conversions and view_rect go through center(), and the on-screen
 * tests go through world_to_screen, so all of them agree on the same clamped view.
 */
#include "engine/core/viewport.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// One axis of the centre: keep the half view inside [lo, lo + extent], or centre on the limits
// when the view is wider than they are.
double clamp_axis(double centre, double half_view, double lo, double extent) {
    // Must come before the clamp, whose bounds would cross here. With limits 0 to 800 and a half
    // view of 480 the answer is 400; with limits 0 to 2000 a centre of 100 becomes 480.
    if (half_view * 2.0 >= extent) return lo + extent * 0.5;
    return std::clamp(centre, lo + half_view, lo + extent - half_view);
}

}  // namespace

bool Viewport::set_page_size(Vector2 size) {
    if (!size.is_finite() || !(size.x > 0.0) || !(size.y > 0.0)) {
        last_error_ = "page size must be finite and positive";
        return false;
    }
    page_size_ = size;
    last_error_.clear();
    return true;
}

bool Viewport::set_center(Vector2 world_point) {
    if (!world_point.is_finite()) {
        last_error_ = "camera centre must be finite";
        return false;
    }
    target_ = world_point;
    last_error_.clear();
    return true;
}

bool Viewport::set_zoom(double zoom) {
    if (!std::isfinite(zoom) || !(zoom > 0.0)) {
        last_error_ = "zoom must be finite and positive";
        return false;
    }
    zoom_ = zoom;
    last_error_.clear();
    return true;
}

bool Viewport::set_limits(const Rect2& world_limits) {
    // The far corner is checked as well, since a finite position and a finite size can still add
    // up to infinity.
    if (!world_limits.position.is_finite() || !world_limits.size.is_finite() ||
        !world_limits.end().is_finite() || world_limits.size.x < 0.0 || world_limits.size.y < 0.0) {
        last_error_ = "camera limits must be finite with a size of at least zero";
        return false;
    }
    limits_ = world_limits;
    has_limits_ = true;
    last_error_.clear();
    return true;
}

Vector2 Viewport::center() const {
    if (!has_limits_) return target_;
    // Half the page in world units: a page 960 wide at zoom 2 shows 480 units, so half is 240.
    const Vector2 half = page_size_ / (2.0 * zoom_);
    return {clamp_axis(target_.x, half.x, limits_.position.x, limits_.size.x),
            clamp_axis(target_.y, half.y, limits_.position.y, limits_.size.y)};
}

Vector2 Viewport::world_to_screen(Vector2 world_point) const {
    return (world_point - center()) * zoom_ + page_size_ * 0.5;
}

Vector2 Viewport::screen_to_world(Vector2 screen_point) const {
    // Undoes world_to_screen in reverse order, so a change to one must be mirrored in the other.
    return (screen_point - page_size_ * 0.5) / zoom_ + center();
}

Rect2 Viewport::view_rect() const {
    const Vector2 size = page_size_ / zoom_;
    return {center() - size * 0.5, size};
}

bool Viewport::point_on_screen(Vector2 world_point, double margin) const {
    if (!world_point.is_finite() || !std::isfinite(margin)) return false;
    const Vector2 p = world_to_screen(world_point);
    return p.x >= -margin && p.y >= -margin && p.x <= page_size_.x + margin &&
           p.y <= page_size_.y + margin;
}

bool Viewport::rect_on_screen(const Rect2& world_rect, double margin) const {
    if (!world_rect.position.is_finite() || !world_rect.size.is_finite() || !std::isfinite(margin))
        return false;
    const Vector2 a = world_to_screen(world_rect.position);
    const Vector2 b = world_to_screen(world_rect.end());
    // Sorting the corners lets a rectangle with a negative size be tested like any other.
    const double lo_x = std::min(a.x, b.x), hi_x = std::max(a.x, b.x);
    const double lo_y = std::min(a.y, b.y), hi_y = std::max(a.y, b.y);
    return lo_x <= page_size_.x + margin && hi_x >= -margin && lo_y <= page_size_.y + margin &&
           hi_y >= -margin;
}

}  // namespace engine

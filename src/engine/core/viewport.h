#pragma once

#include <string>

#include "engine/core/rect2.h"
#include "engine/core/vector2.h"

namespace engine {

// The camera over the world and the page it shows, as plain numbers: no drawing, no SDL.
// The camera centre is kept in the middle of the page; a zoom above 1 magnifies. With limits
// set, the centre is held so that the view stays inside them; on an axis where the view is
// larger than the limits, it is centred on them instead.
class Viewport {
public:
    static constexpr double DEFAULT_WIDTH = 960.0;
    static constexpr double DEFAULT_HEIGHT = 540.0;

    Viewport() = default;

    // Failing setters change nothing and leave last_error.
    bool set_page_size(Vector2 size);
    Vector2 page_size() const { return page_size_; }
    // The point the camera looks at; limits apply when the view is computed.
    bool set_center(Vector2 world_point);
    // The centre actually shown, after limits.
    Vector2 center() const;
    bool set_zoom(double zoom);
    double zoom() const { return zoom_; }
    bool set_limits(const Rect2& world_limits);
    void clear_limits() { has_limits_ = false; }
    bool has_limits() const { return has_limits_; }
    const Rect2& limits() const { return limits_; }
    const std::string& last_error() const { return last_error_; }

    Vector2 world_to_screen(Vector2 world_point) const;
    Vector2 screen_to_world(Vector2 screen_point) const;
    // The part of the world on the page.
    Rect2 view_rect() const;
    // The page itself: (0, 0) to the page size.
    Rect2 screen_rect() const { return {Vector2{}, page_size_}; }

    // Whether the point, taken to the screen, lies in the page grown by `margin` on every side;
    // edges count as inside. Non-finite input is never on screen.
    bool point_on_screen(Vector2 world_point, double margin = 0.0) const;
    // Whether the world rectangle, taken to the screen, meets the page grown by `margin`; touching
    // edges count as meeting.
    bool rect_on_screen(const Rect2& world_rect, double margin = 0.0) const;

private:
    Vector2 page_size_{DEFAULT_WIDTH, DEFAULT_HEIGHT};
    Vector2 target_;
    double zoom_ = 1.0;
    bool has_limits_ = false;
    Rect2 limits_;
    std::string last_error_;
};

}  // namespace engine

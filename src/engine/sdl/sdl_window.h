#pragma once

#include <memory>
#include <string>

#include "engine/core/transform2d.h"
#include "engine/core/vector2.h"
#include "engine/sdl/render_device.h"

namespace engine {

// The game window: a resizable window and its renderer, the logical page scaled onto it by the
// stretch rule, and the mapping of window and touch coordinates into the page.
class SdlWindow {
public:
    SdlWindow() = default;

    // Opens the window; false with `last_error` when SDL cannot.
    bool open(const std::string& title, int width, int height, bool software = false);
    // Wraps an existing device (an offscreen one in tests and benchmarks).
    bool attach(std::shared_ptr<RenderDevice> device);
    bool is_open() const { return device_ != nullptr; }

    const std::shared_ptr<RenderDevice>& device() const { return device_; }
    const std::string& last_error() const { return last_error_; }

    // Re-reads the window and drawable sizes; call after a size change. True when the logical
    // viewport changed.
    bool refresh();
    // Asks for a new window size in window units (the drawable area follows after `refresh`).
    void set_size(int width, int height);
    // The smallest size the window takes, by the user's resize or `set_size`.
    void set_minimum_size(int width, int height);

    Vector2 window_size() const { return window_size_; }   // window units (mouse coordinates)
    Vector2 pixel_size() const { return pixel_size_; }     // drawable pixels
    Vector2 logical_size() const { return logical_size_; } // the logical viewport
    double scale() const { return scale_; }                 // pixels per logical unit
    Transform2D view_transform() const;                     // logical units to pixels

    // A point in window units (mouse events) to the logical page.
    Vector2 window_to_page(Vector2 window_point) const;
    // A touch position normalised to 0..1 of the window to the logical page.
    Vector2 touch_to_page(Vector2 normalized) const;
    // A motion in window units to logical units.
    Vector2 window_delta_to_page(Vector2 delta) const;

private:
    std::shared_ptr<RenderDevice> device_;
    std::string last_error_;
    Vector2 window_size_;
    Vector2 pixel_size_;
    Vector2 logical_size_{960.0, 540.0};
    double scale_ = 1.0;
};

}  // namespace engine

/*
 * Holds a render device and turns its sizes into one uniform scale and a logical page size through
 * StretchRule. Both open and attach end in refresh, which caches the sizes that the coordinate
 * mappings read, so those mappings are only as current as the last refresh.
 */
#include "engine/sdl/sdl_window.h"

#include <SDL.h>

#include "engine/sdl/stretch_rule.h"

namespace engine {

bool SdlWindow::open(const std::string& title, int width, int height, bool software) {
    std::string error;
    auto device = RenderDevice::create_window(title, width, height, software, error);
    if (!device) {
        last_error_ = error;
        return false;
    }
    return attach(std::move(device));
}

bool SdlWindow::attach(std::shared_ptr<RenderDevice> device) {
    // A refused device leaves the one already held, and its sizes, untouched.
    if (!device || !device->renderer()) {
        last_error_ = "no render device";
        return false;
    }
    device_ = std::move(device);
    refresh();
    return true;
}

bool SdlWindow::refresh() {
    if (!device_) return false;
    const Vector2 pixels{static_cast<double>(device_->pixel_width()), static_cast<double>(device_->pixel_height())};
    // Without an SDL window, window units equal pixels, so the density in window_to_page is 1.
    Vector2 window = pixels;
    if (SDL_Window* w = device_->window()) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        window = {static_cast<double>(ww), static_cast<double>(wh)};
    }
    const Vector2 before = logical_size_;
    window_size_ = window;
    pixel_size_ = pixels;
    scale_ = StretchRule::scale(pixels);
    logical_size_ = StretchRule::logical_size(pixels);
    // A resize that changes only the scale returns false, though the cached scale is already new.
    return !(before == logical_size_);
}

void SdlWindow::set_size(int width, int height) {
    if (device_ && device_->window() && width > 0 && height > 0) SDL_SetWindowSize(device_->window(), width, height);
}

void SdlWindow::set_minimum_size(int width, int height) {
    if (device_ && device_->window() && width > 0 && height > 0) SDL_SetWindowMinimumSize(device_->window(), width, height);
}

Transform2D SdlWindow::view_transform() const { return {{scale_, 0.0}, {0.0, scale_}, {}}; }

Vector2 SdlWindow::window_to_page(Vector2 window_point) const {
    // With 1600 pixels across 800 window units the density is 2; at scale 2.5, x = 400 lands at
    // 400 * 2 / 2.5 = 320.
    const double density_x = window_size_.x > 0.0 ? pixel_size_.x / window_size_.x : 1.0;
    const double density_y = window_size_.y > 0.0 ? pixel_size_.y / window_size_.y : 1.0;
    return {window_point.x * density_x / scale_, window_point.y * density_y / scale_};
}

Vector2 SdlWindow::touch_to_page(Vector2 normalized) const {
    return {normalized.x * pixel_size_.x / scale_, normalized.y * pixel_size_.y / scale_};
}

Vector2 SdlWindow::window_delta_to_page(Vector2 delta) const {
    // The mapping has no offset, so a difference converts exactly as a point does.
    return window_to_page(delta);
}

}  // namespace engine

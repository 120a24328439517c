/*
 * Draws one picture so that it fills the control: on a draw, cover_rect turns the texture's size
 * and the control's size into the target rectangle.
 */
#include "app/backdrop.h"

#include <algorithm>
#include <cmath>

#include "engine/core/canvas.h"
#include "engine/core/texture.h"

namespace game {

Backdrop::Backdrop(std::string name, std::string picture_path)
    : engine::Control(std::move(name)), picture_(std::move(picture_path)) {
    set_mouse_filter(engine::MouseFilter::IGNORE);
}

engine::Rect2 Backdrop::cover_rect(engine::Vector2 picture_size, engine::Vector2 area) {
    const bool usable = picture_size.x > 0.0 && picture_size.y > 0.0 && area.x > 0.0 && area.y > 0.0 &&
                        std::isfinite(picture_size.x) && std::isfinite(picture_size.y) && std::isfinite(area.x) &&
                        std::isfinite(area.y);
    // A zero, negative, infinite or NaN side would spoil the divisions below, and _draw skips the
    // empty result.
    if (!usable) return {};
    // The larger ratio fills both axes: 100 x 50 over 200 x 200 gives 4, so 400 x 200 at (-100,
    // 0).
    const double scale = std::max(area.x / picture_size.x, area.y / picture_size.y);
    const engine::Vector2 size = picture_size * scale;
    return {(area - size) / 2.0, size};
}

void Backdrop::_draw(engine::Canvas& canvas) {
    const auto texture = picture_.get();
    if (!texture) return;
    const engine::Rect2 dest = cover_rect(texture->size(), get_size());
    if (dest.size.x <= 0.0) return;
    canvas.draw_texture(texture, dest, {}, engine::Color{1.0f, 1.0f, 1.0f, 1.0f});
}

}  // namespace game

/*
 * Fits a picture into the control's box and draws it there, with picture_rect deciding both the
 * place and, by coming back empty, that nothing is drawn.
 */
#include "ui/kit/texture_rect.h"

#include <algorithm>

#include "engine/core/canvas.h"
#include "engine/core/texture.h"

namespace game {

engine::Rect2 TextureRect::picture_rect() const {
    const auto picture = texture();
    if (!picture) return {};
    const engine::Vector2 own = picture->size();
    const engine::Vector2 box = get_size();
    if (box.x <= 0.0 || box.y <= 0.0) return {};
    // The tighter side sets the scale: a 200 by 100 picture in a 100 by 100 box gets 0.5, so it is
    // 100 by 50 and starts at y 25.
    const double scale = std::min(box.x / own.x, box.y / own.y);
    const engine::Vector2 size = own * scale;
    return {(box - size) * 0.5, size};
}

void TextureRect::_draw(engine::Canvas& canvas) {
    const engine::Rect2 dest = picture_rect();
    if (dest.size.x <= 0.0 || dest.size.y <= 0.0) return;
    canvas.draw_texture(texture(), dest, {}, engine::Color{});
}

}  // namespace game

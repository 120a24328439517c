/*
 * Draws a whole texture around or from the node's origin, stretched when a size is set.
 */
#include "features/raid/views/world_sprite.h"

#include "engine/core/canvas.h"

namespace game {

engine::Vector2 WorldSprite::drawn_size() const {
    if (size.x > 0.0 && size.y > 0.0) return size;
    return texture ? texture->size() : engine::Vector2{};
}

void WorldSprite::_draw(engine::Canvas& canvas) {
    if (!texture || texture->is_empty()) return;
    const engine::Vector2 extent = drawn_size();
    // An extent of 40 x 20 without offset puts the centred corner at (-20, -10).
    const engine::Vector2 corner = centered ? offset - extent * 0.5 : offset;
    canvas.draw_texture(texture, engine::Rect2(corner, extent), engine::Rect2(), engine::Color());
}

}  // namespace game

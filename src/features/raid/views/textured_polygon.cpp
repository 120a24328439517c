/*
 * Draws the textured polygon only when every point has its own texture coordinate, and nothing
 * with fewer than three points.
 */
#include "features/raid/views/textured_polygon.h"

#include "engine/core/canvas.h"

namespace game {

void TexturedPolygon::_draw(engine::Canvas& canvas) {
    if (points.size() < 3) return;
    if (texture && !texture->is_empty() && uvs.size() == points.size()) {
        canvas.draw_textured_polygon(points, uvs, texture, engine::Color());
    } else {
        canvas.draw_polygon(points, fallback);
    }
}

}  // namespace game

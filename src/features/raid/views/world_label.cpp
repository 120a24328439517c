/*
 * Draws the text at the node's own origin; an empty text draws nothing.
 */
#include "features/raid/views/world_label.h"

#include "engine/core/canvas.h"

namespace game {

void WorldLabel::_draw(engine::Canvas& canvas) {
    if (!text.empty()) canvas.draw_text(text, {}, style);
}

}  // namespace game

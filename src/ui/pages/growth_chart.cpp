/*
 * Paints the stored links in the order they were added: open ones thick and green, locked ones
 * thin and muted.
 */
#include "ui/pages/growth_chart.h"

#include "engine/core/canvas.h"
#include "ui/kit/kit.h"

namespace game {

void GrowthChart::_draw(engine::Canvas& canvas) {
    for (const Link& link : links_) {
        if (link.unlocked) {
            canvas.draw_line(link.from, link.to, Kit::GREEN, OPEN_WIDTH);
        } else {
            canvas.draw_line(link.from, link.to, Kit::MUTED, LOCKED_WIDTH);
        }
    }
}

}  // namespace game

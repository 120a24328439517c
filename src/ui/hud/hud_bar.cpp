/*
 * Draws a track picture across the control and over it a fill whose width is worked out from the
 * public value and maximum at draw time, so a caller just writes those two fields.
 */
#include "ui/hud/hud_bar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/canvas.h"
#include "ui/kit/kit.h"

namespace game {

HudBar::HudBar()
    : track_(std::string(Kit::CONTROLS) + "bar_track.svg"), fill_(std::string(Kit::CONTROLS) + "bar_health.svg") {
    set_mouse_filter(engine::MouseFilter::IGNORE);
}

double HudBar::ratio() const {
    // Written as a negated comparison so that a NaN maximum also gives 0.
    if (!(max_value > 0.0) || !std::isfinite(value)) return 0.0;
    return std::clamp(value / max_value, 0.0, 1.0);
}

void HudBar::_draw(engine::Canvas& canvas) {
    const engine::Color white{1.0f, 1.0f, 1.0f, 1.0f};
    const engine::Vector2 size = get_size();
    if (auto texture = track_.get()) {
        canvas.draw_nine_patch(texture, {{}, size}, SIDE_MARGIN, 0.0, SIDE_MARGIN, 0.0, white);
    }
    // 80 of 100 on a bar 192 wide gives 153.6.
    const double width = size.x * ratio();
    if (width <= 0.0) return;
    if (auto texture = fill_.get()) {
        canvas.draw_nine_patch(texture, {0.0, 0.0, width, size.y}, SIDE_MARGIN, 0.0, SIDE_MARGIN, 0.0, white);
    }
}

}  // namespace game

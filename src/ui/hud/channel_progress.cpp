/*
 * Draws a progress bar as two frames, a track over the whole control and a fill inside it whose
 * width follows the stored value.
 */
#include "ui/hud/channel_progress.h"

#include <algorithm>
#include <cmath>

#include "engine/core/canvas.h"
#include "ui/kit/frame.h"

namespace game {

ChannelProgress::ChannelProgress() : engine::Control("ChannelBar") {
    set_mouse_filter(engine::MouseFilter::IGNORE);
    set_clip_contents(true);
}

void ChannelProgress::set_value(double value) {
    // NaN and both infinities become 0, so positive infinity empties the bar rather than filling
    // it. A value of 0.12345 is kept as 0.123.
    if (!std::isfinite(value)) value = 0.0;
    value_ = std::round(std::clamp(value, 0.0, 1.0) * 1000.0) / 1000.0;
}

engine::Rect2 ChannelProgress::fill_rect() const {
    const engine::Vector2 size = get_size();
    // A control 100 wide at 0.5 gives (100 - 6) * 0.5 = 47.
    const double width = std::max(0.0, size.x - 2.0 * INSET) * value_;
    return {INSET, INSET, width, std::max(0.0, size.y - 2.0 * INSET)};
}

void ChannelProgress::_draw(engine::Canvas& canvas) {
    Frame track;
    track.bg_color = TRACK;
    track.border_width = 1.0;
    track.border_color = BORDER;
    track.corner_radius = 6.0;
    track.draw(canvas, {{}, get_size()});
    const engine::Rect2 fill = fill_rect();
    if (fill.size.x <= 0.0) return;
    Frame bar;
    bar.bg_color = fill_color;
    // The radius stays within half the width: a fill 4 wide gets 2, not 3.
    bar.corner_radius = std::min(3.0, std::floor(fill.size.x / 2.0));
    bar.draw(canvas, fill);
}

}  // namespace game

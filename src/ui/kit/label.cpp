/*
 * Lays out and draws a label: the style built from its fields is measured, the block is placed in
 * the control, and drawing starts there.
 */
#include "ui/kit/label.h"

#include "engine/core/canvas.h"
#include "ui/kit/kit.h"

namespace game {

engine::TextStyle Label::text_style() const {
    engine::TextStyle style = Kit::text_style(font_size_, color_);
    style.align = align_;
    style.outline_size = outline_size_;
    style.outline_color = outline_color_;
    // The wrap width is the current width, so a resize rewraps the text at the next draw.
    if (autowrap_) style.wrap_width = get_size().x;
    return style;
}

engine::Rect2 Label::text_rect() const {
    const engine::TextStyle style = text_style();
    const engine::Vector2 block = Kit::measure(text_, style);
    const engine::Vector2 size = get_size();
    // A wrapped block is aligned within the wrap width by the canvas; a single block here.
    const double width = autowrap_ ? size.x : block.x;
    // A 60 wide block in a 100 wide label starts at 20 when centred and 40 at the right; a wider
    // block gives a negative start.
    double x = 0.0;
    if (!autowrap_) {
        if (align_ == engine::HorizontalAlignment::center) x = (size.x - block.x) * 0.5;
        else if (align_ == engine::HorizontalAlignment::right) x = size.x - block.x;
    }
    double y = 0.0;
    if (vertical_align_ == VerticalAlignment::center) y = (size.y - block.y) * 0.5;
    else if (vertical_align_ == VerticalAlignment::bottom) y = size.y - block.y;
    return {x, y, width, block.y};
}

void Label::_draw(engine::Canvas& canvas) {
    if (text_.empty()) return;
    canvas.draw_text(text_, text_rect().position, text_style());
}

}  // namespace game

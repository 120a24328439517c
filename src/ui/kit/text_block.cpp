/*
 * Paints one text inside the control's rect. Each draw takes its style from drawn_style and its
 * position from text_rect, both computed afresh, so a change of text, style or size leaves no
 * stored layout to update. With a visible shadow colour and shadow_outline above 0, the text goes
 * to the canvas twice, shadow first.
 */
#include "ui/kit/text_block.h"

#include "engine/core/canvas.h"
#include "ui/kit/kit.h"

namespace game {

TextBlock::TextBlock() : TextBlock(std::string()) {}

TextBlock::TextBlock(std::string name) : engine::Control(std::move(name)) {
    set_mouse_filter(engine::MouseFilter::IGNORE);
}

engine::TextStyle TextBlock::drawn_style() const {
    engine::TextStyle drawn = style;
    drawn.wrap_width = wrap ? get_size().x : 0.0;
    return drawn;
}

engine::Rect2 TextBlock::text_rect() const {
    const engine::TextStyle drawn = drawn_style();
    const engine::Vector2 block = Kit::measure(text_, drawn);
    const engine::Vector2 size = get_size();
    double x = 0.0;
    // Only an unwrapped block is shifted here: 60 wide in a control of 100, it starts at 20 when
    // centred and at 40 when right-aligned. A block wider than the control gets a negative x and
    // sticks out.
    if (!wrap) {
        if (drawn.align == engine::HorizontalAlignment::center) x = (size.x - block.x) * 0.5;
        else if (drawn.align == engine::HorizontalAlignment::right) x = size.x - block.x;
    }
    const double y = centre_vertically ? (size.y - block.y) * 0.5 : 0.0;
    return {x, y, wrap ? size.x : block.x, block.y};
}

void TextBlock::_draw(engine::Canvas& canvas) {
    if (text_.empty()) return;
    engine::TextStyle drawn = drawn_style();
    const engine::Vector2 at = text_rect().position;
    if (drawn.shadow_color.a > 0.0f && shadow_outline > 0.0) {
        // The shadow as a second, outlined copy of the text beneath it.
        engine::TextStyle shadow = drawn;
        shadow.color = drawn.shadow_color;
        shadow.outline_color = drawn.shadow_color;
        shadow.outline_size = shadow_outline;
        // The shadow copy must not cast a shadow of its own.
        shadow.shadow_color = shadow.shadow_color.with_alpha(0.0f);
        canvas.draw_text(text_, at + drawn.shadow_offset, shadow);
        // The shadow is already on the canvas, so the main text drops its own or it would appear
        // twice.
        drawn.shadow_color = drawn.shadow_color.with_alpha(0.0f);
    }
    canvas.draw_text(text_, at, drawn);
}

}  // namespace game

/*
 * Draws an underlined text, left-aligned and vertically centred, with the focus mark on top;
 * measuring and drawing use the same font size, so the underline matches the text's width.
 */
#include "ui/link_button.h"

#include "engine/core/canvas.h"
#include "ui/kit/kit.h"

namespace game {

LinkButton::LinkButton(std::string name) : FocusButton(std::move(name)), font_color_(Kit::CYAN) {}

engine::Vector2 LinkButton::text_size() const {
    return Kit::measure(text_, Kit::text_style(font_size_, font_color_));
}

void LinkButton::fit() { set_size(text_size()); }

void LinkButton::_draw(engine::Canvas& canvas) {
    if (!text_.empty()) {
        const engine::Vector2 block = text_size();
        const engine::Vector2 at{0.0, (get_size().y - block.y) * 0.5};
        canvas.draw_text(text_, at, Kit::text_style(font_size_, font_color_));
        // The underline is placed as a share of the text block's height, so it follows the font
        // size.
        const double y = at.y + block.y * UNDERLINE_AT;
        canvas.draw_line({at.x, y}, {at.x + block.x, y}, font_color_, UNDERLINE_WIDTH);
    }
    // Outside the condition, so the focus mark is drawn for an empty text too.
    _draw_focus(canvas);
}

}  // namespace game

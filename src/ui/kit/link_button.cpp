/*
 * Measures and draws a link with the same text and style, so the size set by `fit` matches the
 * drawn block.
 */
#include "ui/kit/link_button.h"

#include "engine/core/canvas.h"
#include "ui/kit/kit.h"

namespace game {

LinkButton::LinkButton(std::string name) : FocusButton(std::move(name)) { set_font_color(Kit::CYAN); }

engine::Vector2 LinkButton::text_size() const {
    return Kit::measure(get_text(), text_style());
}

void LinkButton::fit() { set_size(text_size()); }

void LinkButton::_draw(engine::Canvas& canvas) {
    if (!get_text().empty()) {
        const engine::Vector2 block = text_size();
        const engine::Vector2 at{0.0, (get_size().y - block.y) * 0.5};
        canvas.draw_text(get_text(), at, text_style());
        // A 20 high block in a 30 high link starts at 5, so the line runs at 5 + 18.6 = 23.6.
        const double y = at.y + block.y * UNDERLINE_AT;
        canvas.draw_line({at.x, y}, {at.x + block.x, y}, get_font_color(), UNDERLINE_WIDTH);
    }
    _draw_focus(canvas);
}

}  // namespace game

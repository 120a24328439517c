/*
 * Draws a plus button in colours picked by the draw mode, centred so that its square keeps one
 * size in a box of any size.
 */
#include "ui/pages/wallet_add_button.h"

#include "engine/core/canvas.h"
#include "ui/kit/frame.h"

namespace game {

WalletAddButton::Look WalletAddButton::look() const {
    switch (get_draw_mode()) {
        // The accent fills the square here, so the plus changes colour to stay visible on it.
        case DrawMode::PRESSED: return {accent, accent, Kit::INK};
        case DrawMode::HOVER: return {FILL, accent, accent};
        default: return {FILL, Kit::MUTED, accent};
    }
}

void WalletAddButton::_draw(engine::Canvas& canvas) {
    const Look colours = look();
    const engine::Vector2 centre = get_size() * 0.5;
    Frame square;
    square.bg_color = colours.fill;
    square.border_width = BORDER;
    square.border_color = colours.border;
    square.corner_radius = CORNER_RADIUS;
    // In a 48 by 48 box the square spans 8 to 40.
    square.draw(canvas, {centre.x - SQUARE / 2.0, centre.y - SQUARE / 2.0, SQUARE, SQUARE});
    const double half = PLUS_LENGTH / 2.0;
    canvas.draw_line({centre.x - half, centre.y}, {centre.x + half, centre.y}, colours.plus, PLUS_WIDTH);
    canvas.draw_line({centre.x, centre.y - half}, {centre.x, centre.y + half}, colours.plus, PLUS_WIDTH);
}

}  // namespace game

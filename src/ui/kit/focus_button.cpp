/*
 * Gives a button keyboard presses and a focus ring: pointer events go on to
 * `BaseButton::_gui_input`, while key events are settled here and end in the same `pressed`
 * signal. The ring is not automatic; a subclass calls `_draw_focus` from its own `_draw`.
 */
#include "ui/kit/focus_button.h"

#include "engine/core/input_event.h"
#include "ui/kit/frame.h"
#include "ui/kit/kit.h"

namespace game {

FocusButton::FocusButton(std::string name) : BaseButton(std::move(name)), font_color_(Kit::PAPER) {
    set_focus_mode(engine::FocusMode::ALL);
}

engine::TextStyle FocusButton::text_style() const { return Kit::text_style(font_size_, font_color_); }

void FocusButton::_gui_input(const engine::InputEvent& event) {
    if (!event.is_key()) {
        BaseButton::_gui_input(event);
        return;
    }
    // Repeats from a held key are dropped, so holding Enter presses once.
    if (!event.pressed || event.echo || !has_focus() || is_disabled()) return;
    if (event.key != engine::Key::ENTER && event.key != engine::Key::SPACE) return;
    accept_event();
    pressed.emit();
}

void FocusButton::_draw_focus(engine::Canvas& canvas) const {
    if (!has_focus()) return;
    Frame ring;
    ring.border_width = FOCUS_RING_WIDTH;
    ring.border_color = Kit::CYAN;
    ring.corner_radius = FOCUS_RING_RADIUS;
    ring.draw(canvas, {{}, get_size()});
}

}  // namespace game

/*
 * Every way of changing the tick ends in `set_checked`: the constructor connects the inherited
 * `pressed` to `toggle`, and `toggle` calls it with the opposite state. `_draw` then only reads
 * the state, to choose between the two pictures loaded from the control art.
 */
#include "ui/kit/check_box.h"

#include <algorithm>

#include "engine/core/canvas.h"
#include "ui/kit/kit.h"

namespace game {

namespace {

std::string control_art(std::string_view key) {
    std::string path(Kit::CONTROLS);
    path.append(key).append(".svg");
    return path;
}

}  // namespace

CheckBox::CheckBox(std::string name)
    : FocusButton(std::move(name)),
      unchecked_(control_art(UNCHECKED_KEY)),
      checked_picture_(control_art(CHECKED_KEY)) {
    pressed.connect(sigc::mem_fun(*this, &CheckBox::toggle));
}

void CheckBox::set_checked(bool checked) {
    if (checked == checked_) return;
    // Stored before the signal goes out, so a handler that asks `is_checked` already gets the new
    // state.
    checked_ = checked;
    toggled.emit(checked_);
}

engine::Rect2 CheckBox::icon_rect() const {
    // A control 24 high gets a 24 by 24 picture at y 0; one 40 high gets the full 30 at y 5.
    const double side = std::min(ICON_SIZE, get_size().y);
    return {0.0, (get_size().y - side) * 0.5, side, side};
}

engine::Vector2 CheckBox::text_position() const {
    const engine::Vector2 block = Kit::measure(get_text(), text_style());
    const engine::Rect2 icon = icon_rect();
    return {icon.end().x + ICON_SEPARATION, (get_size().y - block.y) * 0.5};
}

void CheckBox::_draw(engine::Canvas& canvas) {
    if (const auto picture = (checked_ ? checked_picture_ : unchecked_).get()) {
        canvas.draw_texture(picture, icon_rect(), {}, engine::Color());
    }
    if (!get_text().empty()) canvas.draw_text(get_text(), text_position(), text_style());
    _draw_focus(canvas);
}

}  // namespace game

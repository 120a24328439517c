/*
 * Lays out and draws the icon and text inside the frame of the current draw mode, and scales the
 * button while it is pressed. Layout is computed anew on each call, so drawing and the public
 * rectangle and position queries agree. The base class's down and up hooks drive the scale, with
 * at most one return tween kept at a time.
 */
#include "ui/kit/button.h"

#include <algorithm>
#include <cmath>

#include "engine/core/canvas.h"
#include "engine/core/texture.h"
#include "engine/core/tween.h"
#include "ui/kit/kit.h"
#include "shell/kit_host.h"

namespace game {

using engine::Rect2;
using engine::Vector2;

void Button::set_hud_control_scale(double scale) {
    // Zero, negative and non-finite scales are ignored and the previous one stays.
    if (std::isfinite(scale) && scale > 0.0) hud_control_scale_ = scale;
}

// The nearest host above the button decides; without one, motion is on.
bool Button::reduced_motion() const {
    for (const engine::Node* n = this; n; n = n->get_parent()) {
        if (const auto* host = dynamic_cast<const KitHost*>(n)) return host->reduced_motion();
    }
    return false;
}

Rect2 Button::_content_rect() const { return frame(get_draw_mode()).content_rect({{}, get_size()}); }

engine::TextStyle Button::text_style() const {
    return Kit::text_style(font_size_, get_font_color(get_draw_mode()));
}

Vector2 Button::_icon_size() const {
    const auto picture = icon_.get();
    if (!picture) return {};
    const Vector2 own = picture->size();
    // Icons are only ever shrunk, never enlarged.
    double scale = own.x > ICON_MAX_WIDTH ? ICON_MAX_WIDTH / own.x : 1.0;
    // Nor taller than the content, so it never runs over the frame.
    const double room = _content_rect().size.y;
    // Replaces the width scale with a smaller one, so the width limit still holds: a 40 x 80 icon
    // in 20 units of height gets 0.25 and becomes 10 x 20.
    if (room > 0.0 && own.y * scale > room) scale = room / own.y;
    return own * scale;
}

Rect2 Button::icon_rect() const {
    const Vector2 icon = _icon_size();
    if (icon.x <= 0.0 || icon.y <= 0.0) return {};
    const Rect2 content = _content_rect();
    const double text_width = text_.empty() ? 0.0 : Kit::measure(text_, text_style()).x;
    // Icon, gap and text are centred as one group: a group 100 wide in content 200 wide starts 50
    // in.
    const double group = icon.x + (text_.empty() ? 0.0 : ICON_SEPARATION + text_width);
    const double x = content.position.x + (content.size.x - group) * 0.5;
    return {x, content.position.y + (content.size.y - icon.y) * 0.5, icon.x, icon.y};
}

// Beside an icon the text starts after the gap; alone, it is centred.
Vector2 Button::text_position() const {
    const Rect2 content = _content_rect();
    const Vector2 block = Kit::measure(text_, text_style());
    const double y = content.position.y + (content.size.y - block.y) * 0.5;
    const Rect2 icon = icon_rect();
    if (icon.size.x > 0.0) return {icon.end().x + ICON_SEPARATION, y};
    return {content.position.x + (content.size.x - block.x) * 0.5, y};
}

void Button::_draw(engine::Canvas& canvas) {
    frame(get_draw_mode()).draw(canvas, {{}, get_size()});
    const Rect2 icon = icon_rect();
    if (icon.size.x > 0.0) canvas.draw_texture(icon_.get(), icon, {}, engine::Color{});
    if (!text_.empty()) canvas.draw_text(text_, text_position(), text_style());
}

void Button::_stop_feedback() {
    if (feedback_) feedback_->kill();
    feedback_.reset();
}

void Button::_on_button_down() {
    _stop_feedback();
    if (reduced_motion()) return;
    // Multiplies by the HUD scale, so a button enlarged by the HUD shrinks from that size and not
    // from 1.
    const double s = hud_control_scale_ * PRESS_SCALE;
    set_pivot_offset(get_size() * 0.5);
    set_scale({s, s});
}

void Button::_on_button_up() {
    _stop_feedback();
    const double target = hud_control_scale_;
    const double from = get_scale().x;
    // When no animation is wanted, needed or possible, the final scale is set at once.
    if (reduced_motion() || from == target || !is_inside_tree()) {
        set_scale({target, target});
        return;
    }
    set_pivot_offset(get_size() * 0.5);
    feedback_ = create_tween();
    // Starts from the current scale, so there is no jump. The callback holds `this`, so the tween
    // must not outlive the button.
    feedback_->tween_method([this](double s) { set_scale({s, s}); }, from, target, PRESS_RETURN_SECONDS);
}

// Stops the return tween that `_on_button_up` has just started, before the queued button is freed.
void Button::_on_freed_by_press() { _stop_feedback(); }

}  // namespace game

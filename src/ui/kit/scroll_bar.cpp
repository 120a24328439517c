/*
 * Turns pointer input into a value, and the value into a grabber position. Drags, page steps and
 * range changes all end in `set_value`, which clamps and emits only on a real change. Drawing, hit
 * tests and drag scaling share the geometry of `grabber_rect`, so they agree. One pointer at a
 * time owns a drag.
 */
#include "ui/kit/scroll_bar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/canvas.h"
#include "engine/core/input_event.h"
#include "engine/core/scene_tree.h"
#include "ui/kit/kit.h"

namespace game {

using engine::InputEvent;
using engine::InputEventType;
using engine::Rect2;
using engine::Vector2;

ScrollBar::ScrollBar(Orientation orientation)
    : orientation_(orientation),
      track_(Kit::style("bar_track", FRAME_SLICE)),
      grabber_(Kit::style("button_dark", FRAME_SLICE)),
      grabber_highlight_(Kit::style("button_selected", FRAME_SLICE)) {
    set_mouse_filter(engine::MouseFilter::STOP);
    mouse_exited.connect([this] { grabber_hovered_ = false; });
    visibility_changed.connect([this] {
        // A bar hidden in mid-drag lets go of its pointer, so showing it again does not resume the
        // drag.
        if (!is_visible_in_tree()) _end_drag();
    });
}

double ScrollBar::get_max_value() const { return std::max(0.0, max_ - page_); }

void ScrollBar::set_value(double value) {
    // NaN would pass through the clamp and differ from every stored value, so it must stop here.
    if (!std::isfinite(value)) return;
    value = std::clamp(value, 0.0, get_max_value());
    if (value == value_) return;
    value_ = value;
    value_changed.emit(value_);
}

void ScrollBar::set_max(double max) {
    max_ = std::isfinite(max) ? std::max(0.0, max) : 0.0;
    // Clamps the old value to the new range: with a page of 100, lowering max from 300 to 200
    // pulls a value of 150 down to 100.
    set_value(value_);
}

void ScrollBar::set_page(double page) {
    page_ = std::isfinite(page) ? std::max(0.0, page) : 0.0;
    set_value(value_);
}

Rect2 ScrollBar::grabber_rect() const {
    const double length = _length();
    const Vector2 size = get_size();
    double grabber = length;
    double start = 0.0;
    if (max_ > 0.0 && page_ < max_) {
        // Length 200, page 100 and max 400 give a grabber of 50; value 150 of 300 then starts it
        // at 75. The inner min keeps the clamp bounds in order on a bar shorter than MIN_GRABBER.
        grabber = std::clamp(length * page_ / max_, std::min(MIN_GRABBER, length), length);
        const double range = get_max_value();
        start = range > 0.0 ? (length - grabber) * value_ / range : 0.0;
    }
    if (orientation_ == Orientation::HORIZONTAL) return {start, 0.0, grabber, size.y};
    return {0.0, start, size.x, grabber};
}

void ScrollBar::_draw(engine::Canvas& canvas) {
    track_.draw(canvas, {{}, get_size()});
    const bool lit = grabber_hovered_ || is_dragging();
    (lit ? grabber_highlight_ : grabber_).draw(canvas, grabber_rect());
}

void ScrollBar::_enter_tree() {
    focus_out_ = get_tree()->focus_out.connect(sigc::mem_fun(*this, &ScrollBar::_end_drag));
}

void ScrollBar::_exit_tree() {
    focus_out_.disconnect();
    _end_drag();
}

void ScrollBar::_begin(int pointer, Vector2 local) {
    const Rect2 grabber = grabber_rect();
    if (grabber.has_point(local)) {
        drag_pointer_ = pointer;
        drag_from_value_ = value_;
        drag_from_ = _along(local);
        return;
    }
    // A press on the track moves one page toward it.
    const double along = _along(local);
    set_value(value_ + (along < _along(grabber.position) ? -page_ : page_));
}

void ScrollBar::_drag_to(Vector2 local) {
    const double travel = _length() - _along(grabber_rect().size);
    if (travel <= 0.0) return;
    // Scales pointer distance by value range over grabber travel: with range 300 and travel 150,
    // moving 10 changes the value by 20. Measuring from the press, not the last event, keeps the
    // grabber under the pointer after it overshoots an end.
    set_value(drag_from_value_ + (_along(local) - drag_from_) * get_max_value() / travel);
}

void ScrollBar::_gui_input(const InputEvent& event) {
    if (event.emulated) return;
    const Vector2 local = screen_to_local(event.position);
    switch (event.type) {
        case InputEventType::MOUSE_BUTTON:
            if (event.button != engine::MouseButton::LEFT) return;
            accept_event();
            // A press during another pointer's drag is accepted but starts nothing, and only the
            // owner's release ends the drag.
            if (event.pressed && !is_dragging()) _begin(MOUSE_POINTER, local);
            else if (!event.pressed && drag_pointer_ == MOUSE_POINTER) _end_drag();
            return;
        case InputEventType::MOUSE_MOTION:
            grabber_hovered_ = grabber_rect().has_point(local);
            if (drag_pointer_ == MOUSE_POINTER) {
                accept_event();
                _drag_to(local);
            }
            return;
        case InputEventType::TOUCH:
            accept_event();
            if (event.pressed && !is_dragging()) _begin(event.index, local);
            else if (!event.pressed && drag_pointer_ == event.index) _end_drag();
            return;
        case InputEventType::TOUCH_DRAG:
            if (drag_pointer_ == event.index) {
                accept_event();
                _drag_to(local);
            }
            return;
        case InputEventType::KEY: return;
    }
}

}  // namespace game

/*
 * Tracks one pointer from press to release and turns it into signals. `_press` records the owner,
 * and motion only updates whether it is over the button. A lift, a cancel, disabling, hiding,
 * focus loss and a pause all end in `_release`, which emits `button_up` and, for a completed
 * press, `pressed`. Leaving the tree drops the hold without signals.
 */
#include "ui/kit/base_button.h"

#include "engine/core/input_event.h"
#include "engine/core/node_ref.h"
#include "engine/core/scene_tree.h"

namespace game {

using engine::InputEvent;
using engine::InputEventType;

namespace {

// A queued ancestor takes the button with it, so the whole chain is checked.
bool queued_with_ancestors(const engine::Node* node) {
    for (; node; node = node->get_parent()) {
        if (node->is_queued_for_deletion()) return true;
    }
    return false;
}

}  // namespace

BaseButton::BaseButton() : BaseButton(std::string()) {}

BaseButton::BaseButton(std::string name) : engine::Control(std::move(name)) {
    set_focus_mode(engine::FocusMode::NONE);
    mouse_entered.connect([this] { hovered_ = true; });
    mouse_exited.connect([this] { hovered_ = false; });
    visibility_changed.connect([this] {
        if (!is_visible_in_tree()) _cancel_hold();
    });
}

void BaseButton::set_disabled(bool disabled) {
    if (disabled == disabled_) return;
    disabled_ = disabled;
    // The flag is already set here, so handlers of the resulting `button_up` see the button as
    // disabled.
    if (disabled_) _cancel_hold();
}

BaseButton::DrawMode BaseButton::get_draw_mode() const {
    if (disabled_) return DrawMode::DISABLED;
    // A pointer that is held but has slid off does not look pressed; sliding back restores the
    // look.
    if (pointer_ != NO_POINTER && pointer_inside_) return DrawMode::PRESSED;
    if (hovered_) return DrawMode::HOVER;
    return DrawMode::NORMAL;
}

void BaseButton::_enter_tree() {
    engine::SceneTree* tree = get_tree();
    focus_out_ = tree->focus_out.connect(sigc::mem_fun(*this, &BaseButton::_cancel_hold));
    paused_ = tree->app_paused.connect(sigc::mem_fun(*this, &BaseButton::_cancel_hold));
}

void BaseButton::_exit_tree() {
    focus_out_.disconnect();
    paused_.disconnect();
    pointer_ = NO_POINTER;
    hovered_ = false;
}

bool BaseButton::_inside(engine::Vector2 screen_position) const {
    return has_point(screen_to_local(screen_position));
}

void BaseButton::_gui_input(const InputEvent& event) {
    if (event.emulated) return;
    switch (event.type) {
        case InputEventType::MOUSE_BUTTON:
            if (event.button != engine::MouseButton::LEFT) return;
            if (event.pressed) {
                // The first pointer keeps the button: a second finger, or the mouse during a
                // touch, is ignored until it is released.
                if (disabled_ || pointer_ != NO_POINTER) return;
                accept_event();
                pointer_inside_ = true;
                _press(MOUSE_POINTER);
            } else if (pointer_ == MOUSE_POINTER) {
                accept_event();
                // Only the position at the lift counts, so sliding off and back still completes
                // the press.
                pointer_inside_ = _inside(event.position);
                _release(pointer_inside_);
            }
            return;
        case InputEventType::MOUSE_MOTION:
            if (pointer_ == MOUSE_POINTER) pointer_inside_ = _inside(event.position);
            return;
        case InputEventType::TOUCH:
            if (event.pressed) {
                if (disabled_ || pointer_ != NO_POINTER) return;
                accept_event();
                pointer_inside_ = true;
                _press(event.index);
            } else if (pointer_ == event.index) {
                accept_event();
                // A cancelled touch never completes, even when it ends over the button.
                pointer_inside_ = !event.canceled && _inside(event.position);
                _release(pointer_inside_);
            }
            return;
        case InputEventType::TOUCH_DRAG:
            if (pointer_ == event.index) {
                accept_event();
                pointer_inside_ = _inside(event.position);
            }
            return;
        case InputEventType::KEY: return;
    }
}

void BaseButton::_press(int pointer) {
    // Set before the hook and the signal, so `is_held` is already true inside them.
    pointer_ = pointer;
    _on_button_down();
    button_down.emit();
}

void BaseButton::_release(bool completed) {
    // Cleared before any handler runs: one that disables or hides the button reaches
    // `_cancel_hold`, which then finds no hold and does not emit `button_up` twice.
    pointer_ = NO_POINTER;
    // Handlers may free the button (queue_free is deferred, but a careless one may do worse).
    const engine::NodeRef<BaseButton> self(this);
    _on_button_up();
    button_up.emit();
    // A `button_up` handler may have freed or disabled the button, and either one suppresses
    // `pressed`. The reference is tested first because the other check reads a member.
    if (!self || !completed || disabled_) return;
    pressed.emit();
    // Handlers of `pressed` may free the button as well, so the reference is tested again before
    // `this` is used.
    if (self && queued_with_ancestors(this)) _on_freed_by_press();
}

void BaseButton::_cancel_hold() {
    if (pointer_ == NO_POINTER) return;
    pointer_inside_ = false;
    _release(false);
}

}  // namespace game

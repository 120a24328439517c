/*
 * Replaces the inherited pointer handling with a state of its own, read by polling instead of
 * through signals. Presses come in through `_gui_input`, while the owning finger's lift is caught
 * in `_input`. `held` follows the pointer, and the pending latch outlives it until `consume_press`
 * takes it.
 */
#include "ui/hud/touch_action.h"

#include "engine/core/input_event.h"
#include "engine/core/scene_tree.h"

namespace game {

using engine::InputEvent;
using engine::InputEventType;

TouchAction::TouchAction() : Button("Attack") {}

void TouchAction::_enter_tree() {
    Button::_enter_tree();
    if (engine::SceneTree* tree = get_tree()) {
        focus_out_ = tree->focus_out.connect(sigc::mem_fun(*this, &TouchAction::_release_all));
        paused_ = tree->app_paused.connect(sigc::mem_fun(*this, &TouchAction::_release_all));
    }
}

void TouchAction::_exit_tree() {
    focus_out_.disconnect();
    paused_.disconnect();
    Button::_exit_tree();
}

// Clears the latch even while locked, so a press discarded here cannot fire after unlocking.
bool TouchAction::consume_press() {
    const bool fire = pending_ && !locked;
    pending_ = false;
    return fire;
}

void TouchAction::release(bool cancel_pending) {
    held = false;
    pointer = NO_FINGER;
    mouse_down_ = false;
    if (cancel_pending) pending_ = false;
}

void TouchAction::_press() {
    if (locked) return;
    held = true;
    pending_ = true;
}

void TouchAction::_input(const InputEvent& event) {
    // Only the lift or cancel of the owning finger passes; other fingers leave the hold alone.
    if (pointer == NO_FINGER || event.type != InputEventType::TOUCH || event.pressed || event.index != pointer) return;
    // A lift keeps the latched press for the next step; a cancel drops it.
    release(event.canceled);
    if (engine::SceneTree* tree = get_tree()) tree->set_input_as_handled();
}

void TouchAction::_gui_input(const InputEvent& event) {
    if (event.type == InputEventType::TOUCH) {
        if (event.pressed && !event.canceled && pointer == NO_FINGER) {
            if (!locked) pointer = event.index;
            _press();
            accept_event();
        }
        return;
    }
    // Emulated clicks are skipped so that one touch does not count twice.
    if (event.type != InputEventType::MOUSE_BUTTON || event.emulated || event.button != engine::MouseButton::LEFT) return;
    if (event.pressed) {
        if (!locked) mouse_down_ = true;
        _press();
    } else if (mouse_down_) {
        // Ends the hold but leaves the latch, so a quick click still counts.
        mouse_down_ = false;
        held = false;
    }
    accept_event();
}

}  // namespace game

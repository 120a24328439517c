/*
 * Builds input records, one maker for each event type, and sorts pointer events into presses and
 * releases. Each maker starts from a default event and fills in only the fields its type uses, so
 * the rest keep their defaults. `emulated` is set by none of them and is left to the caller.
 */
#include "engine/core/input_event.h"

namespace engine {

InputEvent InputEvent::make_key(Key key, bool pressed, bool echo) {
    InputEvent e;
    e.type = InputEventType::KEY;
    e.key = key;
    e.pressed = pressed;
    e.echo = echo;
    return e;
}

InputEvent InputEvent::make_mouse_button(MouseButton button, bool pressed, Vector2 position, int button_mask,
                                         bool double_click) {
    InputEvent e;
    e.type = InputEventType::MOUSE_BUTTON;
    e.button = button;
    e.pressed = pressed;
    e.position = position;
    e.button_mask = button_mask;
    e.double_click = double_click;
    return e;
}

InputEvent InputEvent::make_mouse_motion(Vector2 position, Vector2 relative, int button_mask) {
    InputEvent e;
    e.type = InputEventType::MOUSE_MOTION;
    e.position = position;
    e.relative = relative;
    e.button_mask = button_mask;
    return e;
}

InputEvent InputEvent::make_touch(int index, bool pressed, Vector2 position, bool canceled) {
    InputEvent e;
    e.type = InputEventType::TOUCH;
    e.index = index;
    // A cancel is never a press: even with `pressed` true it is stored as false, so `is_release`
    // answers true for it.
    e.pressed = pressed && !canceled;
    e.position = position;
    e.canceled = canceled;
    return e;
}

InputEvent InputEvent::make_touch_drag(int index, Vector2 position, Vector2 relative) {
    InputEvent e;
    e.type = InputEventType::TOUCH_DRAG;
    e.index = index;
    e.position = position;
    e.relative = relative;
    return e;
}

bool InputEvent::is_press() const {
    return (type == InputEventType::TOUCH || type == InputEventType::MOUSE_BUTTON) && pressed;
}

bool InputEvent::is_release() const {
    // Keys, motion and drags are neither press nor release here, so this is not the opposite of
    // `is_press`.
    return (type == InputEventType::TOUCH || type == InputEventType::MOUSE_BUTTON) && !pressed;
}

}  // namespace engine

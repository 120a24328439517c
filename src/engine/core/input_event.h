#pragma once

#include <cstdint>

#include "engine/core/vector2.h"

namespace engine {

enum class InputEventType : std::uint8_t { KEY, MOUSE_BUTTON, MOUSE_MOTION, TOUCH, TOUCH_DRAG };

// Physical keys by position, whatever the keyboard layout; the backend maps its scancodes here.
enum class Key : std::uint8_t {
    UNKNOWN,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    DIGIT_0, DIGIT_1, DIGIT_2, DIGIT_3, DIGIT_4, DIGIT_5, DIGIT_6, DIGIT_7, DIGIT_8, DIGIT_9,
    UP, DOWN, LEFT, RIGHT,
    SPACE, ESCAPE, ENTER, TAB, BACKSPACE,
    PAGE_UP, PAGE_DOWN,
};

enum class MouseButton : std::uint8_t { NONE, LEFT, RIGHT, MIDDLE, WHEEL_UP, WHEEL_DOWN };

// Bits of `InputEvent::button_mask`.
inline constexpr int MOUSE_MASK_LEFT = 1;
inline constexpr int MOUSE_MASK_RIGHT = 2;
inline constexpr int MOUSE_MASK_MIDDLE = 4;

// One input event, as the platform layer hands it to the tree. A plain record: only the fields of
// its type are meaningful. Positions are in the logical 960 x 540 page. Whether an event has been
// handled is kept by the tree during dispatch, not in the event.
class InputEvent {
public:
    InputEventType type = InputEventType::KEY;

    // KEY
    Key key = Key::UNKNOWN;
    bool echo = false;  // a key repeat

    // KEY, MOUSE_BUTTON, TOUCH
    bool pressed = false;

    // MOUSE_BUTTON
    MouseButton button = MouseButton::NONE;
    bool double_click = false;

    // MOUSE_BUTTON, MOUSE_MOTION, TOUCH, TOUCH_DRAG
    Vector2 position;
    // MOUSE_MOTION, TOUCH_DRAG
    Vector2 relative;
    // MOUSE_BUTTON, MOUSE_MOTION: buttons held after this event
    int button_mask = 0;

    // TOUCH, TOUCH_DRAG: the finger
    int index = 0;
    // TOUCH: a release that the platform or the tree called off (the finger did not lift on purpose)
    bool canceled = false;

    // Mouse events made from touches, and touches made from mouse events.
    bool emulated = false;

    static InputEvent make_key(Key key, bool pressed, bool echo = false);
    static InputEvent make_mouse_button(MouseButton button, bool pressed, Vector2 position, int button_mask = 0,
                                        bool double_click = false);
    static InputEvent make_mouse_motion(Vector2 position, Vector2 relative, int button_mask = 0);
    static InputEvent make_touch(int index, bool pressed, Vector2 position, bool canceled = false);
    static InputEvent make_touch_drag(int index, Vector2 position, Vector2 relative);

    bool is_key() const { return type == InputEventType::KEY; }
    bool is_mouse() const { return type == InputEventType::MOUSE_BUTTON || type == InputEventType::MOUSE_MOTION; }
    bool is_touch() const { return type == InputEventType::TOUCH || type == InputEventType::TOUCH_DRAG; }
    bool is_pointer() const { return type != InputEventType::KEY; }
    // A new press of `k` (not a repeat).
    bool is_key_press(Key k) const { return type == InputEventType::KEY && pressed && !echo && key == k; }
    // A touch press or a mouse button press.
    bool is_press() const;
    // A touch lift or cancel, or a mouse button release.
    bool is_release() const;
};

}  // namespace engine

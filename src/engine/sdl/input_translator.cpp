/*
 * Each SDL event passes through translate, which appends zero or more items to the caller's list:
 * input events, or notices about the window and the app. Mouse and finger positions are converted
 * to page coordinates first. Real fingers and the mouse acting as a finger share the same three
 * _finger_ methods, which keep the fingers_ list up to date. A finger's entry goes from down to
 * lifted, or stays behind with index -1 after forget_touches until it lifts or goes down again.
 * The held mouse buttons are tracked in mouse_mask_ and copied into each mouse event.
 */
#include "engine/sdl/input_translator.h"

#include <SDL.h>

#include <algorithm>

#include "engine/sdl/sdl_window.h"

namespace engine {

namespace {

// The touch device id standing for the mouse when we emulate touches ourselves.
constexpr SDL_TouchID OWN_MOUSE_TOUCH = -2;

// Buttons without a mask bit give 0, which changes nothing whether it is or-ed in or cleared.
int mask_bit(MouseButton button) {
    switch (button) {
        case MouseButton::LEFT: return MOUSE_MASK_LEFT;
        case MouseButton::RIGHT: return MOUSE_MASK_RIGHT;
        case MouseButton::MIDDLE: return MOUSE_MASK_MIDDLE;
        default: return 0;
    }
}

// NONE makes translate drop the event, so the extra side buttons of a mouse produce nothing.
MouseButton button_for(Uint8 sdl_button) {
    switch (sdl_button) {
        case SDL_BUTTON_LEFT: return MouseButton::LEFT;
        case SDL_BUTTON_RIGHT: return MouseButton::RIGHT;
        case SDL_BUTTON_MIDDLE: return MouseButton::MIDDLE;
        default: return MouseButton::NONE;
    }
}

int mask_from_sdl(Uint32 state) {
    int mask = 0;
    if (state & SDL_BUTTON_LMASK) mask |= MOUSE_MASK_LEFT;
    if (state & SDL_BUTTON_RMASK) mask |= MOUSE_MASK_RIGHT;
    if (state & SDL_BUTTON_MMASK) mask |= MOUSE_MASK_MIDDLE;
    return mask;
}

InputTranslator::Item notice(InputTranslator::Notice n) { return {n, {}}; }
InputTranslator::Item input(const InputEvent& e) { return {InputTranslator::Notice::NONE, e}; }

}  // namespace

InputTranslator::InputTranslator(const SdlWindow* window) : window_(window) {}

Vector2 InputTranslator::_mouse_to_page(Vector2 p) const { return window_ ? window_->window_to_page(p) : p; }

// Touch positions arrive as fractions of the window. Without a window they are spread over a
// 960x540 page, so (0.5, 0.5) becomes (480, 270).
Vector2 InputTranslator::_touch_to_page(Vector2 n) const {
    return window_ ? window_->touch_to_page(n) : Vector2{n.x * 960.0, n.y * 540.0};
}

Key InputTranslator::key_for_scancode(SDL_Scancode sc) {
    // SDL numbers the letter scancodes consecutively, so the offset from A carries over: C is A +
    // 2 on both sides. This needs Key::A to Key::Z to stay consecutive and in order.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
    }
    // The same offset rule holds for 1 to 9. SDL places 0 after 9, so it is mapped on its own in
    // the switch below.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) {
        return static_cast<Key>(static_cast<int>(Key::DIGIT_1) + (sc - SDL_SCANCODE_1));
    }
    switch (sc) {
        case SDL_SCANCODE_0: return Key::DIGIT_0;
        case SDL_SCANCODE_UP: return Key::UP;
        case SDL_SCANCODE_DOWN: return Key::DOWN;
        case SDL_SCANCODE_LEFT: return Key::LEFT;
        case SDL_SCANCODE_RIGHT: return Key::RIGHT;
        case SDL_SCANCODE_SPACE: return Key::SPACE;
        case SDL_SCANCODE_ESCAPE: return Key::ESCAPE;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return Key::ENTER;
        case SDL_SCANCODE_TAB: return Key::TAB;
        case SDL_SCANCODE_BACKSPACE: return Key::BACKSPACE;
        case SDL_SCANCODE_PAGEUP: return Key::PAGE_UP;
        case SDL_SCANCODE_PAGEDOWN: return Key::PAGE_DOWN;
        default: return Key::UNKNOWN;
    }
}

// The result points into fingers_, so it is valid only until an entry is added or erased.
// Cancelled fingers are found too; callers check the index.
InputTranslator::Finger* InputTranslator::_find(SDL_TouchID touch, SDL_FingerID finger) {
    for (Finger& f : fingers_) {
        if (f.touch == touch && f.finger == finger) return &f;
    }
    return nullptr;
}

// The search always ends, since n entries can occupy at most n indexes. With 0 and 2 held, the
// next finger gets 1. Cancelled entries hold -1 and so block no index.
int InputTranslator::_free_index() const {
    for (int index = 0;; ++index) {
        const bool used = std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.index == index; });
        if (!used) return index;
    }
}

int InputTranslator::active_touch_count() const {
    return static_cast<int>(std::count_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.index >= 0; }));
}

void InputTranslator::forget_touches() {
    // The entries stay in the list so that a later move of the same finger is recognised and
    // ignored. Erasing them here would lose the mark that they were cancelled.
    for (Finger& f : fingers_) f.index = -1;
}

void InputTranslator::_finger_down(SDL_TouchID touch, SDL_FingerID finger, Vector2 position, bool emulated,
                                   std::vector<Item>& out) {
    Finger* f = _find(touch, finger);
    if (f && f->index >= 0) return;  // a repeated down for a finger already down
    // A cancelled entry whose lift never arrived is reused here, so a new down revives that finger
    // with a fresh index.
    if (!f) {
        // The entry starts at -1 so that _free_index does not count it. The pointer is taken after
        // the push because growing the vector may move its elements.
        fingers_.push_back({touch, finger, -1, position});
        f = &fingers_.back();
    }
    f->index = _free_index();
    f->position = position;
    InputEvent e = InputEvent::make_touch(f->index, true, position);
    e.emulated = emulated;
    out.push_back(input(e));
}

void InputTranslator::_finger_motion(SDL_TouchID touch, SDL_FingerID finger, Vector2 position, bool emulated,
                                     std::vector<Item>& out) {
    Finger* f = _find(touch, finger);
    if (!f || f->index < 0) return;
    // The drag distance is measured from the last stored position, so that is overwritten only
    // after the event is built. A move from (10, 10) to (13, 14) reports (3, 4).
    InputEvent e = InputEvent::make_touch_drag(f->index, position, position - f->position);
    e.emulated = emulated;
    f->position = position;
    out.push_back(input(e));
}

void InputTranslator::_finger_up(SDL_TouchID touch, SDL_FingerID finger, Vector2 position, bool emulated,
                                 std::vector<Item>& out) {
    Finger* f = _find(touch, finger);
    if (!f) return;
    // The index is read out first, because erasing the entry leaves f pointing at something else
    // or past the end.
    const int index = f->index;
    fingers_.erase(fingers_.begin() + (f - fingers_.data()));
    if (index < 0) return;  // cancelled earlier: the tree has already let it go
    InputEvent e = InputEvent::make_touch(index, false, position);
    e.emulated = emulated;
    out.push_back(input(e));
}

void InputTranslator::translate(const SDL_Event& ev, std::vector<Item>& out) {
    switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool pressed = ev.type == SDL_KEYDOWN;
            if (ev.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
                // One request per press: key repeats and the release are swallowed.
                if (pressed && !ev.key.repeat) out.push_back(notice(Notice::GO_BACK_REQUEST));
                return;
            }
            const Key key = key_for_scancode(ev.key.keysym.scancode);
            if (key == Key::UNKNOWN) return;
            out.push_back(input(InputEvent::make_key(key, pressed, ev.key.repeat != 0)));
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const MouseButton button = button_for(ev.button.button);
            if (button == MouseButton::NONE) return;
            const bool pressed = ev.type == SDL_MOUSEBUTTONDOWN;
            const bool from_touch = ev.button.which == SDL_TOUCH_MOUSEID;
            const Vector2 p = _mouse_to_page({static_cast<double>(ev.button.x), static_cast<double>(ev.button.y)});
            // The mask changes before the event is built, so a press includes its own button and a
            // release no longer does. Pressing right while left is held reports both; letting left
            // go then reports only right.
            mouse_mask_ = pressed ? (mouse_mask_ | mask_bit(button)) : (mouse_mask_ & ~mask_bit(button));
            // Only a press can be a double click, and a third quick click still counts as one.
            InputEvent e = InputEvent::make_mouse_button(button, pressed, p, mouse_mask_, pressed && ev.button.clicks >= 2);
            e.emulated = from_touch;
            out.push_back(input(e));
            // Mouse events that SDL made from a touch are left out, since the finger event itself
            // already yields a touch and the finger would otherwise count twice.
            if (emulate_touch_ && !from_touch && button == MouseButton::LEFT) {
                if (pressed) {
                    _finger_down(OWN_MOUSE_TOUCH, 0, p, true, out);
                } else {
                    _finger_up(OWN_MOUSE_TOUCH, 0, p, true, out);
                }
            }
            return;
        }
        case SDL_MOUSEMOTION: {
            const bool from_touch = ev.motion.which == SDL_TOUCH_MOUSEID;
            const Vector2 p = _mouse_to_page({static_cast<double>(ev.motion.x), static_cast<double>(ev.motion.y)});
            const Vector2 rel = window_ ? window_->window_delta_to_page({static_cast<double>(ev.motion.xrel),
                                                                         static_cast<double>(ev.motion.yrel)})
                                        : Vector2{static_cast<double>(ev.motion.xrel), static_cast<double>(ev.motion.yrel)};
            // The mask is taken afresh from SDL's state, so a button still held after the mask was
            // zeroed on focus loss shows up again with the next motion.
            mouse_mask_ = mask_from_sdl(ev.motion.state);
            InputEvent e = InputEvent::make_mouse_motion(p, rel, mouse_mask_);
            e.emulated = from_touch;
            out.push_back(input(e));
            // Without a left press before it there is no entry for the mouse finger, and the
            // motion adds no drag.
            if (emulate_touch_ && !from_touch) _finger_motion(OWN_MOUSE_TOUCH, 0, p, true, out);
            return;
        }
        case SDL_MOUSEWHEEL: {
            // Purely horizontal scrolling has y == 0 and gives no event.
            if (ev.wheel.y == 0) return;
            const bool from_touch = ev.wheel.which == SDL_TOUCH_MOUSEID;
            const MouseButton button = ev.wheel.y > 0 ? MouseButton::WHEEL_UP : MouseButton::WHEEL_DOWN;
            const Vector2 p = _mouse_to_page({static_cast<double>(ev.wheel.mouseX), static_cast<double>(ev.wheel.mouseY)});
            // A wheel step has no held state, so it is sent as a press followed at once by a
            // release, with the mask unchanged. One SDL event gives one pair, even when y is 3.
            for (bool pressed : {true, false}) {
                InputEvent e = InputEvent::make_mouse_button(button, pressed, p, mouse_mask_);
                e.emulated = from_touch;
                out.push_back(input(e));
            }
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL's id for touches made from the mouse differs from OWN_MOUSE_TOUCH, so the two
            // kinds never share an entry in fingers_.
            const bool emulated = ev.tfinger.touchId == SDL_MOUSE_TOUCHID;
            const Vector2 p = _touch_to_page({static_cast<double>(ev.tfinger.x), static_cast<double>(ev.tfinger.y)});
            if (ev.type == SDL_FINGERDOWN) {
                _finger_down(ev.tfinger.touchId, ev.tfinger.fingerId, p, emulated, out);
            } else if (ev.type == SDL_FINGERMOTION) {
                _finger_motion(ev.tfinger.touchId, ev.tfinger.fingerId, p, emulated, out);
            } else {
                _finger_up(ev.tfinger.touchId, ev.tfinger.fingerId, p, emulated, out);
            }
            return;
        }
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: out.push_back(notice(Notice::FOCUS_IN)); return;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Held fingers get no lift event of their own; the notice pushed below is the
                    // receiver's only sign that they are gone.
                    forget_touches();
                    mouse_mask_ = 0;
                    out.push_back(notice(Notice::FOCUS_OUT));
                    return;
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_MINIMIZED:
                    // The mouse mask is kept here, unlike on focus loss and on entering the
                    // background.
                    forget_touches();
                    out.push_back(notice(Notice::CANCEL_TOUCHES));
                    return;
                case SDL_WINDOWEVENT_SIZE_CHANGED: out.push_back(notice(Notice::RESIZED)); return;
                case SDL_WINDOWEVENT_CLOSE: out.push_back(notice(Notice::CLOSE_REQUEST)); return;
                default: return;
            }
        // SDL also sends this after the close event of the last window, so a receiver may get two
        // close requests for one click.
        case SDL_QUIT: out.push_back(notice(Notice::CLOSE_REQUEST)); return;
        case SDL_APP_WILLENTERBACKGROUND:
            forget_touches();
            mouse_mask_ = 0;
            out.push_back(notice(Notice::PAUSED));
            return;
        case SDL_APP_DIDENTERFOREGROUND: out.push_back(notice(Notice::RESUMED)); return;
        default: return;
    }
}

}  // namespace engine

#pragma once

#include <SDL_events.h>

#include <vector>

#include "engine/core/input_event.h"
#include "engine/core/vector2.h"

namespace engine {

class SdlWindow;

// Turns SDL events into engine input events (positions in the logical page) and platform notices.
// Keys go by physical position (scancodes). SDL finger ids become small touch indexes, the lowest
// free one for each new finger. Mouse events SDL made from touches, and touches SDL made from the
// mouse, carry the emulated flag; with touch emulation on, the left mouse button also drives an
// emulated touch. A finger that was cancelled (focus lost, window hidden, a rebuild) is ignored
// until it lifts.
class InputTranslator {
public:
    enum class Notice {
        NONE,            // the item is an input event
        FOCUS_IN,
        FOCUS_OUT,
        PAUSED,
        RESUMED,
        CLOSE_REQUEST,
        GO_BACK_REQUEST,
        CANCEL_TOUCHES,  // held touches are lost (the window was hidden)
        RESIZED,
    };
    struct Item {
        Notice notice = Notice::NONE;
        InputEvent event;
    };

    explicit InputTranslator(const SdlWindow* window = nullptr);

    // Appends what one SDL event means, in order.
    void translate(const SDL_Event& event, std::vector<Item>& out);
    // Fingers down now are dropped: their later moves and lift are ignored.
    void forget_touches();

    void set_emulate_touch_from_mouse(bool enabled) { emulate_touch_ = enabled; }
    bool is_emulating_touch_from_mouse() const { return emulate_touch_; }
    int active_touch_count() const;

    static Key key_for_scancode(SDL_Scancode scancode);

private:
    struct Finger {
        SDL_TouchID touch = 0;
        SDL_FingerID finger = 0;
        int index = -1;       // -1 once cancelled
        Vector2 position;
    };

    Vector2 _mouse_to_page(Vector2 window_point) const;
    Vector2 _touch_to_page(Vector2 normalized) const;
    Finger* _find(SDL_TouchID touch, SDL_FingerID finger);
    int _free_index() const;
    void _finger_down(SDL_TouchID touch, SDL_FingerID finger, Vector2 position, bool emulated, std::vector<Item>& out);
    void _finger_motion(SDL_TouchID touch, SDL_FingerID finger, Vector2 position, bool emulated,
                        std::vector<Item>& out);
    void _finger_up(SDL_TouchID touch, SDL_FingerID finger, Vector2 position, bool emulated, std::vector<Item>& out);

    const SdlWindow* window_ = nullptr;
    std::vector<Finger> fingers_;
    bool emulate_touch_ = false;
    int mouse_mask_ = 0;
};

}  // namespace engine

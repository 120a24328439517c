#pragma once

#include <sigc++/sigc++.h>

#include "ui/kit/button.h"

namespace game {

// The attack button of the raid HUD: held from a press to its release, and latching each press
// so that a tap shorter than one simulation step still yields one basic attack. A lift of the
// owning finger keeps the latched press; a cancelled touch, a lock, focus loss or a pause drop it.
class TouchAction : public Button {
public:
    static constexpr int NO_FINGER = -1;

    TouchAction();
    std::string_view get_class_name() const override { return "TouchAction"; }

    bool held = false;
    // The finger that owns the button, or NO_FINGER (the mouse needs no owner).
    int pointer = NO_FINGER;
    bool locked = false;
    bool press_pending() const { return pending_; }

    // True exactly when a press is pending and the button is not locked; clears it either way.
    bool consume_press();
    void release(bool cancel_pending = true);

protected:
    void _enter_tree() override;
    void _exit_tree() override;
    void _input(const engine::InputEvent& event) override;
    void _gui_input(const engine::InputEvent& event) override;

private:
    void _press();
    void _release_all() { release(true); }

    bool pending_ = false;
    bool mouse_down_ = false;
    sigc::connection focus_out_;
    sigc::connection paused_;
};

}  // namespace game

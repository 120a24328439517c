#pragma once

#include <sigc++/sigc++.h>

#include "engine/core/control.h"
#include "engine/core/vector2.h"
#include "ui/kit/kit_picture.h"

namespace game {

// The movement stick of the raid HUD: a finger or the left mouse button dragged from the stick's
// centre (fixed mode) or from wherever the touch came down (floating mode) gives a direction of
// length at most 1, which the shell reads at every fixed step. One pointer owns the stick at a
// time; other fingers are ignored. Locking, a cancelled touch, focus loss and a pause release it.
class VirtualJoystick : public engine::Control {
public:
    static constexpr int NO_POINTER = -2;
    static constexpr int MOUSE_POINTER = -1;
    // The knob's reach as a share of the control's width.
    static constexpr double RADIUS_SHARE = 0.32;
    static constexpr double KNOB_SIZE = 56.0;

    VirtualJoystick();
    std::string_view get_class_name() const override { return "VirtualJoystick"; }

    engine::Vector2 direction;
    int pointer = NO_POINTER;
    bool locked = false;
    bool is_fixed() const { return fixed_; }
    engine::Vector2 origin() const { return origin_; }
    engine::Vector2 home() const { return home_; }
    // The knob's centre, in the stick's own units.
    engine::Vector2 knob_center() const { return knob_center_; }
    // The reach in the stick's own units (screen units are these times the HUD scale).
    double radius() const { return get_size().x * RADIUS_SHARE; }

    // Releases, records the current position as home, and shows the stick (and lets it take
    // presses as a control) only when fixed.
    void set_fixed(bool value);
    // Back to idle: home position, direction zero, knob centred, hidden unless fixed.
    void release();

protected:
    void _enter_tree() override;
    void _exit_tree() override;
    void _input(const engine::InputEvent& event) override;
    void _gui_input(const engine::InputEvent& event) override;
    void _unhandled_input(const engine::InputEvent& event) override;
    void _draw(engine::Canvas& canvas) override;

private:
    void _take(int owner, engine::Vector2 screen_point);
    void _follow(engine::Vector2 screen_point);
    void _handled();

    bool fixed_ = true;
    engine::Vector2 origin_;
    engine::Vector2 home_;
    engine::Vector2 knob_center_;
    KitPicture base_;
    KitPicture knob_;
    sigc::connection focus_out_;
    sigc::connection paused_;
};

}  // namespace game

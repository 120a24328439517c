#pragma once

#include <sigc++/sigc++.h>

#include "engine/core/control.h"

namespace game {

// A control pressed by a completed click or tap: a left mouse button or a finger goes down on it
// and comes up on it again. Events the platform emulated from another device are ignored, so a
// touch that also arrives as an emulated mouse click presses once. A cancelled touch, a
// disabled or hidden button, and losing application focus all end a press without `pressed`.
// It never takes keyboard focus.
class BaseButton : public engine::Control {
public:
    enum class DrawMode { NORMAL, HOVER, PRESSED, DISABLED };

    static constexpr int NO_POINTER = -2;
    static constexpr int MOUSE_POINTER = -1;

    BaseButton();
    explicit BaseButton(std::string name);

    std::string_view get_class_name() const override { return "BaseButton"; }

    bool is_disabled() const { return disabled_; }
    void set_disabled(bool disabled);
    bool is_hovered() const { return hovered_; }
    // A pointer went down on the button and has not come up.
    bool is_held() const { return pointer_ != NO_POINTER; }
    // The look the button has now: disabled, pressed (held with the pointer on it), hovered, or
    // normal.
    DrawMode get_draw_mode() const;

    // The press notification (a completed click or tap).
    sigc::signal<void()> pressed;
    sigc::signal<void()> button_down;
    sigc::signal<void()> button_up;

protected:
    void _gui_input(const engine::InputEvent& event) override;
    void _enter_tree() override;
    void _exit_tree() override;

    // Reactions of subclasses, run before the matching signal.
    virtual void _on_button_down() {}
    virtual void _on_button_up() {}
    // After `pressed` when a handler queued the button (or a node above it) for freeing.
    virtual void _on_freed_by_press() {}

private:
    void _press(int pointer);
    // Ends the hold; `completed` emits `pressed` after `button_up`.
    void _release(bool completed);
    void _cancel_hold();
    bool _inside(engine::Vector2 screen_position) const;

    int pointer_ = NO_POINTER;
    bool pointer_inside_ = false;
    bool hovered_ = false;
    bool disabled_ = false;
    sigc::connection focus_out_;
    sigc::connection paused_;
};

}  // namespace game

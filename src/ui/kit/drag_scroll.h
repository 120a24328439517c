#pragma once

#include <sigc++/sigc++.h>

#include "engine/core/node_ref.h"
#include "ui/kit/base_button.h"
#include "ui/kit/scroll_container.h"

namespace game {

class KitHost;

// The scroll container of every list and grid: the player scrolls by dragging anywhere on the
// content, and a short tap still presses the button under the finger. It sees every pointer
// event before the controls, takes each press inside it for itself, and decides at the release
// whether the gesture was a drag or a tap; a tap is passed to the button under the finger by
// emitting its `pressed`. Only a container on the screen on top (`app->active_root()`) reacts;
// with no `app` it always does.
//
// It scrolls along one axis: horizontal when horizontal scrolling is enabled in any mode, else
// vertical. The content follows the finger exactly and stops at the ends of the range.
class DragScroll : public ScrollContainer {
public:
    static constexpr int NO_POINTER = BaseButton::NO_POINTER;
    static constexpr int MOUSE_POINTER = BaseButton::MOUSE_POINTER;
    // Movement, in units, within which a press may still be a tap, unless the creator sets
    // another.
    static constexpr double DEFAULT_SCROLL_DEADZONE = 10.0;

    DragScroll() = default;
    explicit DragScroll(std::string name) : ScrollContainer(std::move(name)) {}

    std::string_view get_class_name() const override { return "DragScroll"; }

    // The application shell; it must outlive the container. Null: always active.
    KitHost* app = nullptr;

    double get_scroll_deadzone() const { return deadzone_; }
    void set_scroll_deadzone(double deadzone) { deadzone_ = deadzone >= 0.0 ? deadzone : 0.0; }

    // The gesture: the tracked pointer (NO_POINTER, MOUSE_POINTER or a touch index), where it went
    // down (container coordinates), the offset then, whether it became a drag, and the button that
    // lay under the press.
    int pointer() const { return pointer_; }
    engine::Vector2 start() const { return start_; }
    double initial_offset() const { return initial_offset_; }
    bool dragging() const { return dragging_; }
    BaseButton* tap_button() const { return tap_button_.get(); }

    bool is_horizontal() const { return get_horizontal_scroll_mode() != ScrollMode::DISABLED; }
    // The first button inside the container, depth first, that is visible, enabled and holds the
    // screen position; null for none.
    BaseButton* button_at(engine::Vector2 screen_position) const;

protected:
    void _input(const engine::InputEvent& event) override;
    void _enter_tree() override;
    void _exit_tree() override;

private:
    double _offset() const;
    void _set_offset(double offset);
    bool _is_active() const;
    bool _inside(engine::Vector2 local) const;
    void _drop_pointer();

    double deadzone_ = DEFAULT_SCROLL_DEADZONE;
    int pointer_ = NO_POINTER;
    engine::Vector2 start_;
    double initial_offset_ = 0.0;
    bool dragging_ = false;
    engine::NodeRef<BaseButton> tap_button_;
    sigc::connection focus_out_;
    sigc::connection paused_;
};

}  // namespace game

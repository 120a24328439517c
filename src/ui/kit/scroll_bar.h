#pragma once

#include <sigc++/sigc++.h>

#include "engine/core/control.h"
#include "ui/kit/frame.h"

namespace game {

// A scroll bar: a value from 0 to `max - page`, a grabber as long as the page is against the
// whole, dragged by the mouse or a finger; a press on the track moves a page toward it. The
// track is the kit's "bar_track" frame, the grabber "button_dark", highlighted and while dragged
// "button_selected" (slices of 8). Emulated events are ignored; a cancelled touch or lost focus
// ends a drag where it is.
class ScrollBar : public engine::Control {
public:
    enum class Orientation { HORIZONTAL, VERTICAL };

    static constexpr double THICKNESS = 12.0;
    static constexpr double MIN_GRABBER = 24.0;
    static constexpr double FRAME_SLICE = 8.0;

    explicit ScrollBar(Orientation orientation);

    std::string_view get_class_name() const override { return "ScrollBar"; }
    Orientation get_orientation() const { return orientation_; }

    double get_value() const { return value_; }
    // Clamped to [0, max - page]; emits `value_changed` when it changes.
    void set_value(double value);
    double get_max() const { return max_; }
    void set_max(double max);
    double get_page() const { return page_; }
    void set_page(double page);
    // The largest value: max - page, never below 0.
    double get_max_value() const;

    // The grabber's rectangle in local units.
    engine::Rect2 grabber_rect() const;
    bool is_dragging() const { return drag_pointer_ != NO_POINTER; }

    sigc::signal<void(double)> value_changed;

protected:
    void _draw(engine::Canvas& canvas) override;
    void _gui_input(const engine::InputEvent& event) override;
    void _enter_tree() override;
    void _exit_tree() override;

private:
    static constexpr int NO_POINTER = -2;
    static constexpr int MOUSE_POINTER = -1;

    double _along(engine::Vector2 v) const { return orientation_ == Orientation::HORIZONTAL ? v.x : v.y; }
    double _length() const { return _along(get_size()); }
    void _begin(int pointer, engine::Vector2 local);
    void _drag_to(engine::Vector2 local);
    void _end_drag() { drag_pointer_ = NO_POINTER; }

    Orientation orientation_;
    double value_ = 0.0;
    double max_ = 0.0;
    double page_ = 0.0;
    int drag_pointer_ = NO_POINTER;
    double drag_from_value_ = 0.0;
    double drag_from_ = 0.0;
    bool grabber_hovered_ = false;
    Frame track_;
    Frame grabber_;
    Frame grabber_highlight_;
    sigc::connection focus_out_;
};

}  // namespace game

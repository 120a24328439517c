#pragma once

#include "engine/core/control.h"
#include "ui/kit/scroll_bar.h"

namespace game {

// A clipped view onto content larger than itself. Every child control (but the two scroll bars)
// is content: it sits at minus the scroll offset and is sized to its combined minimum size on a
// scrolling axis (never smaller than the view) and to the view on the other, so callers give the
// content its extent through its minimum size. The scroll bars hold the offsets and keep them
// within range; they show as the modes say, inside the right and bottom edges. The mouse wheel
// over the container (or anything inside it) scrolls it.
class ScrollContainer : public engine::Control {
public:
    enum class ScrollMode { DISABLED, AUTO, SHOW_ALWAYS, SHOW_NEVER };

    // A wheel notch moves an eighth of the view.
    static constexpr double WHEEL_PAGE_FRACTION = 0.125;

    ScrollContainer();
    explicit ScrollContainer(std::string name);

    std::string_view get_class_name() const override { return "ScrollContainer"; }

    ScrollMode get_horizontal_scroll_mode() const { return horizontal_mode_; }
    void set_horizontal_scroll_mode(ScrollMode mode);
    ScrollMode get_vertical_scroll_mode() const { return vertical_mode_; }
    void set_vertical_scroll_mode(ScrollMode mode);

    ScrollBar* get_h_scroll_bar() const { return h_bar_; }
    ScrollBar* get_v_scroll_bar() const { return v_bar_; }
    double get_scroll_horizontal() const { return h_bar_->get_value(); }
    void set_scroll_horizontal(double offset) { h_bar_->set_value(offset); }
    double get_scroll_vertical() const { return v_bar_->get_value(); }
    void set_scroll_vertical(double offset) { v_bar_->set_value(offset); }

    // The size of the view the content shows through (the container less its visible bars).
    engine::Vector2 view_size() const { return view_; }
    // The largest minimum size of the content children.
    engine::Vector2 content_size() const { return content_; }

    // Lays the content and the bars out again now (it also happens whenever the container, its
    // children or their minimum sizes change).
    void update_scroll_layout();

protected:
    void _input(const engine::InputEvent& event) override;
    void _resized() override { update_scroll_layout(); }
    void _sort_children() override { update_scroll_layout(); }
    void _child_layout_changed() override { update_scroll_layout(); }
    void _children_changed() override { update_scroll_layout(); }

    bool _is_bar(const engine::Node* node) const { return node == h_bar_ || node == v_bar_; }

private:
    void _place_content();

    ScrollBar* h_bar_ = nullptr;
    ScrollBar* v_bar_ = nullptr;
    ScrollMode horizontal_mode_ = ScrollMode::AUTO;
    ScrollMode vertical_mode_ = ScrollMode::AUTO;
    engine::Vector2 view_;
    engine::Vector2 content_;
    bool laying_out_ = false;
};

}  // namespace game

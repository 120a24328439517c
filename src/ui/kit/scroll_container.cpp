/*
 * Lays out the content and two scroll bars in two steps. `update_scroll_layout` measures the
 * content, decides which bars show and gives them their ranges; `_place_content` then sizes the
 * children and shifts them by the bar values. A bar whose value changes runs the second step
 * alone. Both steps share `laying_out_`, which stops them from re-entering when moving a child or
 * bar calls back into the container.
 */
#include "ui/kit/scroll_container.h"

#include <algorithm>

#include "engine/core/input_event.h"
#include "engine/core/scene_tree.h"

namespace game {

using engine::Vector2;

ScrollContainer::ScrollContainer() : ScrollContainer(std::string()) {}

ScrollContainer::ScrollContainer(std::string name) : engine::Control(std::move(name)) {
    set_clip_contents(true);
    set_mouse_filter(engine::MouseFilter::PASS);
    auto h = std::make_unique<ScrollBar>(ScrollBar::Orientation::HORIZONTAL);
    auto v = std::make_unique<ScrollBar>(ScrollBar::Orientation::VERTICAL);
    h->set_name("_HScrollBar");
    v->set_name("_VScrollBar");
    // Above the content, for drawing and for hits.
    h->set_z_index(1);
    v->set_z_index(1);
    h->set_visible(false);
    v->set_visible(false);
    // Set before the bars are added, so a layout triggered by `add_child` already tells them from
    // content.
    h_bar_ = h.get();
    v_bar_ = v.get();
    add_child(std::move(h));
    add_child(std::move(v));
    h_bar_->value_changed.connect([this](double) { _place_content(); });
    v_bar_->value_changed.connect([this](double) { _place_content(); });
}

void ScrollContainer::set_horizontal_scroll_mode(ScrollMode mode) {
    horizontal_mode_ = mode;
    update_scroll_layout();
}

void ScrollContainer::set_vertical_scroll_mode(ScrollMode mode) {
    vertical_mode_ = mode;
    update_scroll_layout();
}

void ScrollContainer::update_scroll_layout() {
    if (!h_bar_ || !v_bar_ || laying_out_) return;
    laying_out_ = true;
    Vector2 content;
    for (int i = 0; i < get_child_count(); ++i) {
        const engine::Control* c = get_child(i)->as_control();
        if (!c || _is_bar(c) || !c->is_visible()) continue;
        const Vector2 minimum = c->get_combined_minimum_size();
        content = {std::max(content.x, minimum.x), std::max(content.y, minimum.y)};
    }
    content_ = content;

    const Vector2 size = get_size();
    const double t = ScrollBar::THICKNESS;
    const bool h_on = horizontal_mode_ != ScrollMode::DISABLED;
    const bool v_on = vertical_mode_ != ScrollMode::DISABLED;
    // SHOW_NEVER hides the bar but keeps its range, so the wheel and the setters still scroll that
    // axis.
    auto shows = [](ScrollMode mode, double content_extent, double room) {
        return mode == ScrollMode::SHOW_ALWAYS || (mode == ScrollMode::AUTO && content_extent > room);
    };
    bool show_v = shows(vertical_mode_, content.y, size.y);
    // The vertical bar narrows the room: in a 100 x 100 container, content of 95 x 200 shows the
    // vertical bar, leaving 88, so the horizontal one shows too.
    const bool show_h = shows(horizontal_mode_, content.x, size.x - (show_v ? t : 0.0));
    // A horizontal bar takes height the vertical one may then need.
    if (show_h && !show_v) show_v = shows(vertical_mode_, content.y, size.y - t);
    view_ = {std::max(0.0, size.x - (show_v ? t : 0.0)), std::max(0.0, size.y - (show_h ? t : 0.0))};

    v_bar_->set_rect({size.x - t, 0.0, t, view_.y});
    v_bar_->set_page(view_.y);
    // Content that fits gives max equal to the page, hence no range; a disabled axis gets max 0,
    // which holds its offset at 0.
    v_bar_->set_max(v_on ? std::max(content.y, view_.y) : 0.0);
    v_bar_->set_visible(show_v);
    h_bar_->set_rect({0.0, size.y - t, view_.x, t});
    h_bar_->set_page(view_.x);
    h_bar_->set_max(h_on ? std::max(content.x, view_.x) : 0.0);
    h_bar_->set_visible(show_h);
    // Must be cleared before the call, which returns at once while the flag is set. Offsets
    // clamped above had their `value_changed` handler skipped for that reason, so this call
    // applies them.
    laying_out_ = false;
    _place_content();
}

void ScrollContainer::_place_content() {
    if (laying_out_) return;
    laying_out_ = true;
    const bool h_on = horizontal_mode_ != ScrollMode::DISABLED;
    const bool v_on = vertical_mode_ != ScrollMode::DISABLED;
    const Vector2 offset{h_bar_->get_value(), v_bar_->get_value()};
    for (int i = 0; i < get_child_count(); ++i) {
        engine::Control* c = get_child(i)->as_control();
        if (!c || _is_bar(c)) continue;
        const Vector2 minimum = c->get_combined_minimum_size();
        // On a scrolling axis, a child smaller than the view is stretched to fill it.
        const Vector2 extent{h_on ? std::max(minimum.x, view_.x) : view_.x,
                             v_on ? std::max(minimum.y, view_.y) : view_.y};
        c->set_rect({-offset, extent});
    }
    laying_out_ = false;
}

void ScrollContainer::_input(const engine::InputEvent& event) {
    if (event.type != engine::InputEventType::MOUSE_BUTTON || !event.pressed) return;
    const bool up = event.button == engine::MouseButton::WHEEL_UP;
    if (!up && event.button != engine::MouseButton::WHEEL_DOWN) return;
    if (!is_visible_in_tree()) return;
    // Only when the wheel is over this container, not over something drawn above it.
    engine::Control* hit = get_tree()->gui_find_control(event.position);
    if (!hit || (hit != this && !is_ancestor_of(hit))) return;
    // The wheel moves the horizontal bar only when the vertical one has no range.
    ScrollBar* bar = v_bar_->get_max_value() > 0.0 ? v_bar_ : h_bar_;
    if (bar->get_max_value() <= 0.0) return;
    const double before = bar->get_value();
    bar->set_value(before + (up ? -1.0 : 1.0) * bar->get_page() * WHEEL_PAGE_FRACTION);
    // With a view of 400 a notch moves 50. At the end of the range nothing moves and the event
    // stays unaccepted.
    if (bar->get_value() != before) accept_event();
}

}  // namespace game

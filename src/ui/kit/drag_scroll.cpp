/*
 * Follows one pointer at a time from press to release: a press inside records the pointer, the
 * start point, the scroll offset and the button below; motion beyond the dead zone makes it a
 * drag; the release ends the drag or emits the button's `pressed`. `_drop_pointer` is the common
 * reset for release, lost focus, app pause, leaving the tree and an inactive screen.
 */
#include "ui/kit/drag_scroll.h"

#include "engine/core/input_event.h"
#include "engine/core/scene_tree.h"
#include "shell/kit_host.h"

namespace game {

using engine::InputEvent;
using engine::InputEventType;
using engine::Vector2;

namespace {

// Tests a button before its descendants and an earlier child's whole branch before the next child,
// so the outer of two nested buttons wins. A button that fails the test is still searched for
// buttons inside it.
BaseButton* first_button_at(const engine::Node* node, Vector2 screen_position) {
    for (int i = 0; i < node->get_child_count(); ++i) {
        engine::Node* child = node->get_child(i);
        if (auto* b = dynamic_cast<BaseButton*>(child)) {
            if (b->is_visible_in_tree() && !b->is_disabled() && b->has_point(b->screen_to_local(screen_position))) {
                return b;
            }
        }
        if (BaseButton* deeper = first_button_at(child, screen_position)) return deeper;
    }
    return nullptr;
}

}  // namespace

BaseButton* DragScroll::button_at(Vector2 screen_position) const { return first_button_at(this, screen_position); }

void DragScroll::_enter_tree() {
    engine::SceneTree* tree = get_tree();
    focus_out_ = tree->focus_out.connect(sigc::mem_fun(*this, &DragScroll::_drop_pointer));
    paused_ = tree->app_paused.connect(sigc::mem_fun(*this, &DragScroll::_drop_pointer));
}

void DragScroll::_exit_tree() {
    focus_out_.disconnect();
    paused_.disconnect();
    _drop_pointer();
}

void DragScroll::_drop_pointer() {
    pointer_ = NO_POINTER;
    dragging_ = false;
    tap_button_.reset();
}

double DragScroll::_offset() const {
    return is_horizontal() ? get_h_scroll_bar()->get_value() : get_v_scroll_bar()->get_value();
}

void DragScroll::_set_offset(double offset) {
    (is_horizontal() ? get_h_scroll_bar() : get_v_scroll_bar())->set_value(offset);
}

bool DragScroll::_is_active() const {
    if (!is_visible_in_tree()) return false;
    if (!app) return true;
    if (app->is_transitioning()) return false;
    const engine::Control* root = app->active_root();
    // With a shell but no active root, no container reacts.
    return root && (root == this || root->is_ancestor_of(this));
}

bool DragScroll::_inside(Vector2 local) const {
    if (!has_point(local)) return false;
    const ScrollBar* bar = is_horizontal() ? get_h_scroll_bar() : get_v_scroll_bar();
    // A visible scroll bar keeps its own strip, so a press there does not begin a content drag.
    return !(bar->is_visible() && bar->get_rect().has_point(local));
}

void DragScroll::_input(const InputEvent& event) {
    const bool concerns = event.type == InputEventType::TOUCH || event.type == InputEventType::TOUCH_DRAG ||
                          event.type == InputEventType::MOUSE_BUTTON || event.type == InputEventType::MOUSE_MOTION;
    if (!concerns) return;
    if (!_is_active()) {
        // Forgetting the gesture here keeps a release that arrives after a screen change from
        // pressing anything.
        _drop_pointer();
        return;
    }
    const Vector2 local = screen_to_local(event.position);
    const bool inside = _inside(local);
    if (event.emulated) {
        // Emulated events do not start, move or end a gesture; they are only consumed, so the real
        // event alone decides.
        if (inside || pointer_ != NO_POINTER) accept_event();
        return;
    }
    if (event.type == InputEventType::MOUSE_BUTTON && event.button != engine::MouseButton::LEFT) {
        ScrollContainer::_input(event);  // the wheel scrolls as usual
        return;
    }
    const int id = event.is_mouse() ? MOUSE_POINTER : event.index;
    const bool button = event.type == InputEventType::TOUCH || event.type == InputEventType::MOUSE_BUTTON;

    if (button && event.pressed) {
        // A second finger is ignored while the first is down.
        if (pointer_ != NO_POINTER || !inside) return;
        pointer_ = id;
        start_ = local;
        initial_offset_ = _offset();
        dragging_ = false;
        tap_button_ = button_at(event.position);
        accept_event();
        return;
    }
    if (button) {
        if (id != pointer_) return;
        accept_event();
        // `dragging_` is checked as well as the distance, because a finger may drag away and
        // return to its start before the release.
        const bool tap = inside && !event.canceled && !dragging_ && start_.distance_to(local) <= deadzone_;
        BaseButton* target = tap ? tap_button_.get() : nullptr;
        // Reset before the emit, since no member may be touched once the handler has run; `target`
        // was copied out first.
        _drop_pointer();
        // The handler may rebuild the whole page, this container included.
        if (target && target == button_at(event.position)) target->pressed.emit();
        return;
    }
    // Motion.
    if (id != pointer_) return;
    // Measured from the press rather than the last event, so errors do not add up. With a vertical
    // start at 200, the finger at 150 and an initial offset of 40, the new offset is 90.
    const Vector2 delta = start_ - local;
    if (!dragging_ && delta.length() > deadzone_) dragging_ = true;
    if (dragging_) _set_offset(initial_offset_ + (is_horizontal() ? delta.x : delta.y));
    accept_event();
}

}  // namespace game

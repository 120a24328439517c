/*
 * Turns anchors and offsets into a control's rect and keeps that rect current. The setters only
 * rewrite anchors or offsets and then call `_update_layout`, the one place that stores position
 * and size; a changed size is announced and passed down to the child controls. Changes that matter
 * to a container, such as minimum size, size flags and stretch ratio, go up instead, through
 * `_child_layout_changed` on the parent. Focus and queued sorting are held by the scene tree, so
 * those calls need the control to be in one.
 */
#include "engine/core/control.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.h"

namespace engine {

namespace {

struct PresetAnchors {
    double left, top, right, bottom;
};

PresetAnchors preset_anchors(LayoutPreset preset) {
    switch (preset) {
        case LayoutPreset::TOP_LEFT: return {0.0, 0.0, 0.0, 0.0};
        case LayoutPreset::TOP_RIGHT: return {1.0, 0.0, 1.0, 0.0};
        case LayoutPreset::BOTTOM_LEFT: return {0.0, 1.0, 0.0, 1.0};
        case LayoutPreset::BOTTOM_RIGHT: return {1.0, 1.0, 1.0, 1.0};
        case LayoutPreset::CENTER_LEFT: return {0.0, 0.5, 0.0, 0.5};
        case LayoutPreset::CENTER_TOP: return {0.5, 0.0, 0.5, 0.0};
        case LayoutPreset::CENTER_RIGHT: return {1.0, 0.5, 1.0, 0.5};
        case LayoutPreset::CENTER_BOTTOM: return {0.5, 1.0, 0.5, 1.0};
        case LayoutPreset::CENTER: return {0.5, 0.5, 0.5, 0.5};
        case LayoutPreset::LEFT_WIDE: return {0.0, 0.0, 0.0, 1.0};
        case LayoutPreset::TOP_WIDE: return {0.0, 0.0, 1.0, 0.0};
        case LayoutPreset::RIGHT_WIDE: return {1.0, 0.0, 1.0, 1.0};
        case LayoutPreset::BOTTOM_WIDE: return {0.0, 1.0, 1.0, 1.0};
        case LayoutPreset::VCENTER_WIDE: return {0.0, 0.5, 1.0, 0.5};
        case LayoutPreset::HCENTER_WIDE: return {0.5, 0.0, 0.5, 1.0};
        case LayoutPreset::FULL_RECT: return {0.0, 0.0, 1.0, 1.0};
    }
    return {0.0, 0.0, 0.0, 0.0};
}

// Offsets of one axis for anchors a0..a1 and an extent w.
void axis_offsets(double a0, double a1, double w, double margin, double& begin, double& end) {
    // Differing anchors stretch the axis with the parent, so the extent `w` plays no part and the
    // margin is taken off both ends.
    if (a0 != a1) {
        begin = margin;
        end = -margin;
    } else if (a0 == 0.0) {
        begin = margin;
        end = margin + w;
    } else if (a0 == 1.0) {
        begin = -margin - w;
        end = -margin;
    } else {
        // Centred on the anchor, with the margin ignored: a0 = 0.5 and w = 100 give -50 and 50.
        begin = -w * a0;
        end = w * (1.0 - a0);
    }
}

// Indexes into `anchors_` and `offsets_`, which are laid out in the order of `Side`.
constexpr int L = static_cast<int>(Side::LEFT);
constexpr int T = static_cast<int>(Side::TOP);
constexpr int R = static_cast<int>(Side::RIGHT);
constexpr int B = static_cast<int>(Side::BOTTOM);

}  // namespace

Vector2 Control::get_parent_area_size() const {
    if (const CanvasItem* parent = get_parent_item()) {
        if (const Control* c = parent->as_control()) return c->size_;
    }
    // Reached also when the parent item is not a control. With no tree the area is zero, and the
    // offsets alone place the control.
    if (const SceneTree* tree = get_tree()) return tree->get_viewport_size();
    return {};
}

// For a parent 200 wide, anchors 0.5 and offsets -50 and 50 give x from 50 to 150. A minimum width
// of 120 keeps the left edge at 50 and moves the right one to 170, while the offsets stay as they
// were.
void Control::_update_layout() {
    const Vector2 ps = get_parent_area_size();
    const Vector2 pos{anchors_[L] * ps.x + offsets_[L], anchors_[T] * ps.y + offsets_[T]};
    const Vector2 end{anchors_[R] * ps.x + offsets_[R], anchors_[B] * ps.y + offsets_[B]};
    const Vector2 minimum = get_combined_minimum_size();
    const Vector2 size{std::max(end.x - pos.x, minimum.x), std::max(end.y - pos.y, minimum.y)};
    const bool size_changed = size != size_;
    position_ = pos;
    size_ = size;
    // Both fields are stored before anyone is told, so handlers read the new rect. A mere move
    // stops here, because the children's rects depend on this size and not on the position.
    if (size_changed) {
        _resized();
        resized.emit();
        _layout_children_of(this);
    }
}

void Control::_layout_children_of(Node* node) {
    for (int i = 0; i < node->get_child_count(); ++i) {
        Node* c = node->get_child(i);
        // Plain nodes are looked through to the controls beneath them; other canvas items and
        // canvas layers end the descent. A control passes the change on to its own children only
        // if its size changed.
        if (Control* control = c->as_control()) control->_update_layout();
        else if (!c->as_canvas_item() && !c->as_canvas_layer()) _layout_children_of(c);
    }
}

void Control::set_position(Vector2 position) {
    const Vector2 ps = get_parent_area_size();
    offsets_[L] = position.x - anchors_[L] * ps.x;
    offsets_[T] = position.y - anchors_[T] * ps.y;
    // The far offsets are rewritten from the current size, so the control moves without being
    // resized, even between stretched anchors.
    offsets_[R] = position.x + size_.x - anchors_[R] * ps.x;
    offsets_[B] = position.y + size_.y - anchors_[B] * ps.y;
    _update_layout();
}

void Control::set_size(Vector2 size) {
    const Vector2 ps = get_parent_area_size();
    // The left and top offsets are left alone, so the size changes at the right and bottom. A
    // negative size counts as zero, and the minimum is applied by the layout.
    offsets_[R] = position_.x + std::max(size.x, 0.0) - anchors_[R] * ps.x;
    offsets_[B] = position_.y + std::max(size.y, 0.0) - anchors_[B] * ps.y;
    _update_layout();
}

void Control::set_rect(const Rect2& rect) {
    const Vector2 ps = get_parent_area_size();
    offsets_[L] = rect.position.x - anchors_[L] * ps.x;
    offsets_[T] = rect.position.y - anchors_[T] * ps.y;
    offsets_[R] = rect.position.x + std::max(rect.size.x, 0.0) - anchors_[R] * ps.x;
    offsets_[B] = rect.position.y + std::max(rect.size.y, 0.0) - anchors_[B] * ps.y;
    _update_layout();
}

Rect2 Control::get_global_rect() const {
    const Transform2D t = get_global_transform();
    const Vector2 a = t.xform({0.0, 0.0});
    const Vector2 b = t.xform({size_.x, 0.0});
    const Vector2 c = t.xform({0.0, size_.y});
    const Vector2 d = t.xform(size_);
    // All four corners are compared, because a negative scale swaps the sides.
    const Vector2 lo{std::min({a.x, b.x, c.x, d.x}), std::min({a.y, b.y, c.y, d.y})};
    const Vector2 hi{std::max({a.x, b.x, c.x, d.x}), std::max({a.y, b.y, c.y, d.y})};
    return {lo, hi - lo};
}

void Control::set_anchor(Side side, double anchor, bool keep_offset) {
    const int i = static_cast<int>(side);
    if (!keep_offset) {
        const Vector2 ps = get_parent_area_size();
        const double edge = i == L ? position_.x : i == T ? position_.y : i == R ? position_.x + size_.x
                                                                                  : position_.y + size_.y;
        const double extent = (i == L || i == R) ? ps.x : ps.y;
        // Solves edge = anchor * extent + offset for the offset: a right edge at 150 in a parent
        // 200 wide, anchored at 1, gets -50.
        offsets_[i] = edge - anchor * extent;
    }
    anchors_[i] = anchor;
    _update_layout();
}

void Control::set_offset(Side side, double offset) {
    offsets_[static_cast<int>(side)] = offset;
    _update_layout();
}

void Control::set_anchors_preset(LayoutPreset preset, bool keep_offsets) {
    const PresetAnchors a = preset_anchors(preset);
    const std::array<double, 4> next{a.left, a.top, a.right, a.bottom};
    if (!keep_offsets) {
        const Vector2 ps = get_parent_area_size();
        const std::array<double, 4> edges{position_.x, position_.y, position_.x + size_.x, position_.y + size_.y};
        // The edges were read before any anchor changes, so the one layout below gives the same
        // rect again.
        for (int i = 0; i < 4; ++i) offsets_[i] = edges[i] - next[i] * ((i == L || i == R) ? ps.x : ps.y);
    }
    anchors_ = next;
    _update_layout();
}

void Control::set_offsets_preset(LayoutPreset preset, double margin) {
    const PresetAnchors a = preset_anchors(preset);
    const Vector2 minimum = get_combined_minimum_size();
    // The minimum is counted in beforehand, so that a right-anchored control extends leftwards:
    // width 50, minimum 80 and margin 10 give offsets -90 and -10. `anchors_` is not touched here.
    const Vector2 size{std::max(size_.x, minimum.x), std::max(size_.y, minimum.y)};
    axis_offsets(a.left, a.right, size.x, margin, offsets_[L], offsets_[R]);
    axis_offsets(a.top, a.bottom, size.y, margin, offsets_[T], offsets_[B]);
    _update_layout();
}

void Control::set_anchors_and_offsets_preset(LayoutPreset preset, double margin) {
    const PresetAnchors a = preset_anchors(preset);
    // Set without a layout of its own, so that `set_offsets_preset` still reads the old size and
    // the rect is worked out once.
    anchors_ = {a.left, a.top, a.right, a.bottom};
    set_offsets_preset(preset, margin);
}

void Control::set_custom_minimum_size(Vector2 size) {
    size = {std::max(size.x, 0.0), std::max(size.y, 0.0)};
    // Compared after clamping, so a negative size over a zero one changes nothing and sends no
    // signal.
    if (size == custom_minimum_size_) return;
    custom_minimum_size_ = size;
    update_minimum_size();
}

Vector2 Control::get_combined_minimum_size() const {
    const Vector2 own = get_minimum_size();
    return {std::max({own.x, custom_minimum_size_.x, 0.0}), std::max({own.y, custom_minimum_size_.y, 0.0})};
}

void Control::update_minimum_size() {
    // Laid out first, so that listeners and the parent see a size that already meets the new
    // minimum.
    _update_layout();
    minimum_size_changed.emit();
    if (CanvasItem* parent = get_parent_item()) {
        if (Control* c = parent->as_control()) c->_child_layout_changed();
    }
}

void Control::set_h_size_flags(int flags) {
    if (flags == h_size_flags_) return;
    h_size_flags_ = flags;
    // The control's own rect does not depend on its flags, so only the parent is told.
    if (CanvasItem* parent = get_parent_item()) {
        if (Control* c = parent->as_control()) c->_child_layout_changed();
    }
}

void Control::set_v_size_flags(int flags) {
    if (flags == v_size_flags_) return;
    v_size_flags_ = flags;
    if (CanvasItem* parent = get_parent_item()) {
        if (Control* c = parent->as_control()) c->_child_layout_changed();
    }
}

void Control::set_stretch_ratio(double ratio) {
    if (!std::isfinite(ratio) || ratio < 0.0 || ratio == stretch_ratio_) return;
    stretch_ratio_ = ratio;
    if (CanvasItem* parent = get_parent_item()) {
        if (Control* c = parent->as_control()) c->_child_layout_changed();
    }
}

// With position 10, pivot 50 and scale 2 the origin is 10 + 50 - 100 = -40, and the pivot still
// lands at -40 + 50 * 2 = 60.
Transform2D Control::get_transform() const {
    // Translate to the pivot, scale, translate back, then place at the position.
    return {{scale_.x, 0.0}, {0.0, scale_.y}, position_ + pivot_offset_ - pivot_offset_ * scale_};
}

bool Control::has_point(Vector2 local) const { return Rect2({}, size_).has_point(local); }

void Control::set_focus_mode(FocusMode mode) {
    focus_mode_ = mode;
    if (mode == FocusMode::NONE) release_focus();
}

void Control::grab_focus() {
    SceneTree* tree = get_tree();
    // Outside a tree, hidden, or with mode NONE the request is dropped, not kept for later.
    if (!tree || focus_mode_ == FocusMode::NONE || !is_visible_in_tree()) return;
    tree->_set_focus_owner(this);
}

void Control::release_focus() {
    // `has_focus` is true only inside a tree, so the pointer needs no check of its own.
    if (has_focus()) get_tree()->_set_focus_owner(nullptr);
}

bool Control::has_focus() const {
    const SceneTree* tree = get_tree();
    return tree && tree->get_focus_owner() == this;
}

void Control::accept_event() {
    if (SceneTree* tree = get_tree()) tree->set_input_as_handled();
}

void Control::queue_sort() {
    if (sort_queued_) return;
    // Set even with no tree, so that a request made early is kept and handed over by
    // `_internal_enter`.
    sort_queued_ = true;
    if (SceneTree* tree = get_tree()) tree->_queue_sort(this);
}

void Control::_internal_enter() {
    // The parent area may differ now that there is a viewport to measure against.
    _update_layout();
    if (sort_queued_) get_tree()->_queue_sort(this);
}

void Control::_internal_exit() { get_tree()->_control_exiting(this); }

void Control::_internal_parent_changed() { _update_layout(); }

}  // namespace engine

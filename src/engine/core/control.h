#pragma once

#include <array>
#include <string>

#include "engine/core/canvas_item.h"
#include "engine/core/rect2.h"

namespace engine {

// How a control takes pointer events: STOP takes them and ends their travel; PASS takes them and
// lets them bubble on to the parent control when not accepted; IGNORE is never hit (its children
// still can be).
enum class MouseFilter : std::uint8_t { STOP, PASS, IGNORE };
// NONE never takes keyboard focus; CLICK takes it when pressed; ALL also by Tab.
enum class FocusMode : std::uint8_t { NONE, CLICK, ALL };
enum class Side : std::uint8_t { LEFT, TOP, RIGHT, BOTTOM };
enum class LayoutPreset : std::uint8_t {
    TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT,
    CENTER_LEFT, CENTER_TOP, CENTER_RIGHT, CENTER_BOTTOM, CENTER,
    LEFT_WIDE, TOP_WIDE, RIGHT_WIDE, BOTTOM_WIDE, VCENTER_WIDE, HCENTER_WIDE,
    FULL_RECT,
};

// A rectangle of the user interface. Its rect follows from anchors (fractions of the parent
// control's size, or of the viewport for a control with no control above it) plus offsets in
// units, and is recomputed whenever the parent's size changes; it never shrinks below the
// combined minimum size, growing right and down.
class Control : public CanvasItem {
public:
    // Size flags, for containers.
    static constexpr int SIZE_SHRINK_BEGIN = 0;
    static constexpr int SIZE_FILL = 1;
    static constexpr int SIZE_EXPAND = 2;
    static constexpr int SIZE_SHRINK_CENTER = 4;
    static constexpr int SIZE_SHRINK_END = 8;

    Control() = default;
    explicit Control(std::string name) : CanvasItem(std::move(name)) {}

    std::string_view get_class_name() const override { return "Control"; }
    Control* as_control() override { return this; }
    const Control* as_control() const override { return this; }

    // Rect, in the parent control's space.
    Vector2 get_position() const { return position_; }
    Vector2 get_size() const { return size_; }
    Vector2 get_end() const { return position_ + size_; }
    Rect2 get_rect() const { return {position_, size_}; }
    void set_position(Vector2 position);
    void set_size(Vector2 size);
    void set_rect(const Rect2& rect);
    Vector2 get_global_position() const { return get_global_transform().origin; }
    // The bounds of the control's rect in canvas space (scale included).
    Rect2 get_global_rect() const;
    // The size anchors are fractions of.
    Vector2 get_parent_area_size() const;

    double get_anchor(Side side) const { return anchors_[static_cast<int>(side)]; }
    // Without `keep_offset` the control stays where it is and the offset is recomputed.
    void set_anchor(Side side, double anchor, bool keep_offset = false);
    double get_offset(Side side) const { return offsets_[static_cast<int>(side)]; }
    void set_offset(Side side, double offset);
    void set_anchors_preset(LayoutPreset preset, bool keep_offsets = false);
    // Offsets that place the current size at the preset's anchors, `margin` in from the edges.
    void set_offsets_preset(LayoutPreset preset, double margin = 0.0);
    void set_anchors_and_offsets_preset(LayoutPreset preset, double margin = 0.0);

    Vector2 get_custom_minimum_size() const { return custom_minimum_size_; }
    void set_custom_minimum_size(Vector2 size);
    // The size the content needs; controls with content override it and call
    // `update_minimum_size` when it changes.
    virtual Vector2 get_minimum_size() const { return {}; }
    Vector2 get_combined_minimum_size() const;
    // Re-applies the minimum size and tells the parent control (a container re-sorts).
    void update_minimum_size();

    int get_h_size_flags() const { return h_size_flags_; }
    void set_h_size_flags(int flags);
    int get_v_size_flags() const { return v_size_flags_; }
    void set_v_size_flags(int flags);
    double get_stretch_ratio() const { return stretch_ratio_; }
    void set_stretch_ratio(double ratio);

    // Scale about the pivot, for press feedback; it changes drawing and hit tests, not the rect.
    Vector2 get_pivot_offset() const { return pivot_offset_; }
    void set_pivot_offset(Vector2 pivot) { pivot_offset_ = pivot; }
    Vector2 get_scale() const { return scale_; }
    void set_scale(Vector2 scale) { scale_ = scale; }
    Transform2D get_transform() const override;

    MouseFilter get_mouse_filter() const { return mouse_filter_; }
    void set_mouse_filter(MouseFilter filter) { mouse_filter_ = filter; }
    // Pointer hits outside a clipping control do not reach its descendants.
    bool is_clipping_contents() const { return clip_contents_; }
    void set_clip_contents(bool clip) { clip_contents_ = clip; }
    // Whether a point in local space is on the control.
    virtual bool has_point(Vector2 local) const;

    FocusMode get_focus_mode() const { return focus_mode_; }
    void set_focus_mode(FocusMode mode);
    void grab_focus();
    void release_focus();
    bool has_focus() const;
    // Marks the event being dispatched as handled.
    void accept_event();

    const std::string& get_tooltip_text() const { return tooltip_text_; }
    void set_tooltip_text(std::string text) { tooltip_text_ = std::move(text); }

    // Asks for `_sort_children` before the next draw (once however often it is asked).
    void queue_sort();

    sigc::signal<void()> resized;
    sigc::signal<void()> mouse_entered;
    sigc::signal<void()> mouse_exited;
    sigc::signal<void()> focus_entered;
    sigc::signal<void()> focus_exited;
    sigc::signal<void()> minimum_size_changed;

protected:
    // Pointer events reach the control under the pointer (and bubble up through PASS controls),
    // touches the control the finger went down on, keys the focused control. Positions are screen
    // positions; `screen_to_local` turns them into the control's own.
    virtual void _gui_input(const InputEvent& /*event*/) {}
    // After the size changed.
    virtual void _resized() {}
    // Where a container places its children, after `queue_sort`.
    virtual void _sort_children() {}
    // A child control's minimum size, visibility or size flags changed.
    virtual void _child_layout_changed() {}

private:
    friend class SceneTree;
    friend class CanvasItem;

    void _internal_enter() override;
    void _internal_exit() override;
    void _internal_parent_changed() override;
    void _update_layout();
    void _layout_children_of(Node* node);

    std::array<double, 4> anchors_{0.0, 0.0, 0.0, 0.0};
    std::array<double, 4> offsets_{0.0, 0.0, 0.0, 0.0};
    Vector2 position_;
    Vector2 size_;
    Vector2 custom_minimum_size_;
    Vector2 pivot_offset_;
    Vector2 scale_{1.0, 1.0};
    double stretch_ratio_ = 1.0;
    int h_size_flags_ = SIZE_FILL;
    int v_size_flags_ = SIZE_FILL;
    MouseFilter mouse_filter_ = MouseFilter::STOP;
    FocusMode focus_mode_ = FocusMode::NONE;
    bool clip_contents_ = false;
    bool sort_queued_ = false;
    std::string tooltip_text_;
};

}  // namespace engine

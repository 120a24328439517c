#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <sigc++/sigc++.h>

#include "engine/core/color.h"
#include "engine/core/node_ref.h"
#include "engine/core/rect2.h"
#include "engine/core/transform2d.h"
#include "engine/core/vector2.h"

namespace engine {

class Canvas;
class CanvasItem;
class Control;
class InputEvent;
class Node;
class SceneTreeTimer;
class Tween;

// The running tree of nodes and the loop that drives it: fixed physics steps, per-frame
// processing, tweens and timers, input dispatch, drawing, and the end-of-frame freeing of queued
// nodes. The root is a plain node named "root"; controls with no control above them lay out
// against the viewport (960 x 540 by default).
class SceneTree {
public:
    static constexpr int DEFAULT_PHYSICS_TICKS_PER_SECOND = 60;
    // A stall runs at most this many physics steps in one frame and drops the rest.
    static constexpr int MAX_PHYSICS_STEPS_PER_FRAME = 8;
    static constexpr double TIME_EPSILON = 1e-7;
    static constexpr Vector2 DEFAULT_VIEWPORT_SIZE{960.0, 540.0};

    explicit SceneTree(Vector2 viewport_size = DEFAULT_VIEWPORT_SIZE);
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    Node* get_root() const { return root_.get(); }

    Vector2 get_viewport_size() const { return viewport_size_; }
    // Lays out again every control that sits directly on the viewport, then `size_changed`.
    void set_viewport_size(Vector2 size);
    Rect2 get_visible_rect() const { return {{}, viewport_size_}; }

    // One frame: physics steps for the time accumulated (at most MAX_PHYSICS_STEPS_PER_FRAME),
    // `process_frame`, `_process` on every node in tree order, tweens, tree timers, queued
    // container sorts, then the freeing of queued nodes. A negative or non-finite delta counts as
    // zero. Returns the number of physics steps run.
    int iteration(double frame_delta);
    // Refuses a rate that is not positive.
    bool set_physics_ticks_per_second(int ticks);
    int get_physics_ticks_per_second() const { return physics_ticks_; }
    double get_physics_step() const { return 1.0 / physics_ticks_; }
    std::uint64_t get_process_frames() const { return process_frames_; }
    std::uint64_t get_physics_frames() const { return physics_frames_; }

    // Pausable nodes (the default) stop processing and receiving input; so do their tweens and
    // the tree's pausable timers. Nodes set to ALWAYS go on.
    void set_paused(bool paused) { paused_ = paused; }
    bool is_paused() const { return paused_; }

    // Dispatches one event: `_input` on every node in reverse tree order, then the GUI (pointer
    // events to the topmost control under the pointer, bubbling up through PASS controls; a touch
    // to the control its finger went down on, by index, until lifted or cancelled; keys to the
    // focused control), then `_unhandled_input` in reverse tree order. Each stage stops as soon as
    // the event is marked handled. Returns whether it was.
    bool push_input(const InputEvent& event);
    void set_input_as_handled() { input_handled_ = true; }
    bool is_input_handled() const { return input_handled_; }
    // Sends a cancelled release for every finger that is down, so that whatever holds one lets
    // go (the platform has no cancel of its own).
    void cancel_touches();

    // The control a pointer event at this screen position would reach first, or null.
    Control* gui_find_control(Vector2 position);
    Control* get_focus_owner() const { return focus_owner_; }
    Control* get_hovered_control() const { return hover_; }
    Control* get_touch_owner(int index) const;
    Vector2 get_mouse_position() const { return mouse_position_; }

    // Draws the visible canvas items: layers by number (the root canvas is layer 0), within a
    // layer by effective z index and then tree order. Before each item's draw the canvas gets the
    // item's screen transform and inherited modulate. Descendants of a control that clips its
    // contents draw inside its rect. Drawing must not reshape the tree; an item that leaves
    // during drawing is skipped.
    void draw(Canvas& canvas);

    // A tween of the tree, not bound to any node.
    std::shared_ptr<Tween> create_tween();
    // A one-shot timer; it pauses with the tree unless `process_always`.
    std::shared_ptr<SceneTreeTimer> create_timer(double seconds, bool process_always = false);

    std::vector<Node*> get_nodes_in_group(std::string_view group) const;

    // Platform notifications. Losing focus or being paused first cancels every held touch and
    // drops the mouse button state. A close (or go-back) request quits by itself unless that is
    // turned off, in which case the listener decides.
    void notify_focus_in();
    void notify_focus_out();
    void notify_app_paused();
    void notify_app_resumed();
    void notify_close_request();
    void notify_go_back_request();
    void set_auto_accept_quit(bool enabled) { auto_accept_quit_ = enabled; }
    void set_quit_on_go_back(bool enabled) { quit_on_go_back_ = enabled; }
    void quit(int exit_code = 0);
    bool is_quit_requested() const { return quit_requested_; }
    int get_exit_code() const { return exit_code_; }

    sigc::signal<void()> process_frame;
    sigc::signal<void()> size_changed;
    sigc::signal<void()> focus_in;
    sigc::signal<void()> focus_out;
    sigc::signal<void()> app_paused;
    sigc::signal<void()> app_resumed;
    sigc::signal<void()> close_request;
    sigc::signal<void()> go_back_request;

private:
    friend class Node;
    friend class CanvasItem;
    friend class CanvasLayer;
    friend class Control;

    struct CanvasEntry {
        CanvasItem* item;
        int layer;
        int layer_seq;
        int z;
        int seq;
        int clip_seq;  // seq of the nearest clipping control above, -1 for none
        Transform2D transform;
        Color modulate;
        Vector2 clip_size;  // the item's size when it clips its descendants
    };
    struct CanvasContext {
        int layer = 0;
        int layer_seq = -1;
        Transform2D layer_transform;
        Transform2D parent_transform;
        Color modulate;
        int z = 0;
        int clip_seq = -1;
    };
    struct TouchState {
        int index;
        Control* owner;
        Vector2 position;
    };

    // Called by nodes.
    void _mark_order_dirty() { order_dirty_ = true; }
    void _node_entered(Node* node);
    void _node_exited(Node* node);
    void _queue_free(Node* node);
    void _register_tween(const std::shared_ptr<Tween>& tween);
    void _visibility_changed();
    void _set_focus_owner(Control* control);
    void _queue_sort(Control* control);
    void _control_exiting(Control* control);

    void _rebuild_order();
    void _append_order(Node* node, bool parent_always);
    template <class F>
    void _for_each_node(bool reverse, F&& f);
    void _collect_canvas(Node* node, const CanvasContext& context, std::vector<CanvasEntry>& out, int& seq,
                         int& layer_seq);
    void _sorted_canvas(std::vector<CanvasEntry>& out);
    void _apply_clips(Canvas& canvas, int clip_seq);
    bool _inside_clips(const Control* control, Vector2 position) const;
    void _layout_top_level(Node* node);

    void _physics_pass(double step);
    void _process_pass(double delta);
    void _step_tweens(double delta);
    void _step_timers(double delta);
    void _flush_sorts();
    void _flush_free_queue();

    void _gui_dispatch(const InputEvent& event);
    void _deliver_gui(Control* target, const InputEvent& event, bool pointer);
    void _deliver_cancel(Control* control, int index, Vector2 position);
    void _focus_on_click(Control* target);
    void _focus_next();
    void _set_hover(Control* control);
    int _find_touch(int index) const;
    void _release_pointers();

    std::unique_ptr<Node> root_;
    Vector2 viewport_size_;
    int physics_ticks_ = DEFAULT_PHYSICS_TICKS_PER_SECOND;
    double accumulator_ = 0.0;
    std::uint64_t process_frames_ = 0;
    std::uint64_t physics_frames_ = 0;
    bool paused_ = false;
    bool iterating_ = false;

    // Every node in tree order; slots of nodes that left are nulled, and the list is rebuilt at
    // the start of the next outermost pass after a change.
    std::vector<Node*> order_;
    bool order_dirty_ = true;
    int pass_depth_ = 0;

    std::vector<NodeRef<Node>> free_queue_;
    std::vector<NodeRef<Node>> free_scratch_;
    std::vector<NodeRef<Control>> sort_queue_;
    std::vector<NodeRef<Control>> sort_scratch_;
    std::vector<std::shared_ptr<Tween>> tweens_;
    std::vector<std::shared_ptr<SceneTreeTimer>> timers_;

    bool input_handled_ = false;
    // Bubble chains of the GUI deliveries in progress (one per nesting level); entries of
    // controls that leave are nulled.
    std::vector<std::vector<Control*>> chains_;
    std::size_t gui_depth_ = 0;
    Control* focus_owner_ = nullptr;
    Control* hover_ = nullptr;
    Control* mouse_focus_ = nullptr;
    int mouse_buttons_held_ = 0;
    Vector2 mouse_position_;
    std::vector<TouchState> touches_;

    std::vector<CanvasEntry> draw_list_;
    std::vector<CanvasEntry> hit_list_;
    std::vector<int> draw_position_of_seq_;
    std::vector<int> clip_stack_;
    std::vector<int> clip_chain_;
    bool drawing_ = false;

    bool auto_accept_quit_ = true;
    bool quit_on_go_back_ = true;
    bool quit_requested_ = false;
    int exit_code_ = 0;
};

}  // namespace engine

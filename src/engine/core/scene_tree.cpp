/*
 * Drives a tree of nodes through frames, drawing and input. iteration runs the physics steps, the
 * process pass, tweens, timers, queued sorts and queued frees in that order, while draw and
 * push_input are entered separately. Callbacks may change the tree in the middle of a pass, so
 * passes walk flat lists by index and the exit hooks null the entries of leaving nodes. Drawing
 * and hit testing share one sorted list, so the control drawn last is the first one tested for a
 * hit.
 */
#include "engine/core/scene_tree.h"

#include <algorithm>
#include <cmath>

#include "engine/core/canvas.h"
#include "engine/core/canvas_item.h"
#include "engine/core/canvas_layer.h"
#include "engine/core/control.h"
#include "engine/core/input_event.h"
#include "engine/core/node.h"
#include "engine/core/scene_tree_timer.h"
#include "engine/core/tween.h"

namespace engine {

namespace {

// These caps keep callbacks that queue new work in every round from hanging the frame. Whatever is
// left stays queued for the next flush.
constexpr int FREE_ROUNDS = 64;
constexpr int SORT_ROUNDS = 16;

int button_bit(MouseButton button) {
    switch (button) {
        case MouseButton::LEFT: return MOUSE_MASK_LEFT;
        case MouseButton::RIGHT: return MOUSE_MASK_RIGHT;
        case MouseButton::MIDDLE: return MOUSE_MASK_MIDDLE;
        // Other buttons map to 0, which _gui_dispatch reads as a button that neither takes the
        // mouse focus nor counts as held.
        default: return 0;
    }
}

// Null also when the parent item exists but is no control, so such a control counts as top level
// and input does not bubble past it.
Control* parent_control(const Control* c) {
    CanvasItem* p = c->get_parent_item();
    return p ? p->as_control() : nullptr;
}

}  // namespace

SceneTree::SceneTree(Vector2 viewport_size) : viewport_size_(viewport_size) {
    root_ = std::make_unique<Node>("root");
    // With this mode INHERIT nodes below the root pause by default, as _append_order passes them a
    // false parent_always.
    root_->process_mode_ = ProcessMode::PAUSABLE;
    root_->_propagate_enter(this);
    root_->_propagate_ready();
}

SceneTree::~SceneTree() {
    tweens_.clear();
    timers_.clear();
    // The exit callbacks reach back into this tree through _node_exited, so they have to run while
    // its lists still exist. For the same reason the nodes are destroyed here and not left to
    // member destruction.
    if (root_ && root_->inside_tree_) root_->_propagate_exit();
    root_.reset();
}

void SceneTree::set_viewport_size(Vector2 size) {
    if (size == viewport_size_) return;
    viewport_size_ = size;
    // Layout runs before the signal, so listeners are called once the top-level controls have been
    // updated for the new size.
    _layout_top_level(root_.get());
    size_changed.emit();
}

void SceneTree::_layout_top_level(Node* node) {
    for (int i = 0; i < node->get_child_count(); ++i) {
        Node* c = node->get_child(i);
        // Only controls without a parent control are updated from here, but the walk goes on below
        // every node to find those deeper in the tree.
        if (Control* control = c->as_control(); control && !parent_control(control)) control->_update_layout();
        _layout_top_level(c);
    }
}

bool SceneTree::set_physics_ticks_per_second(int ticks) {
    if (ticks <= 0) return false;
    physics_ticks_ = ticks;
    return true;
}

// --- order list -------------------------------------------------------------------------------

void SceneTree::_rebuild_order() {
    order_.clear();
    _append_order(root_.get(), false);
    order_dirty_ = false;
}

void SceneTree::_append_order(Node* node, bool parent_always) {
    // ALWAYS passes down through INHERIT until another mode breaks it: ALWAYS, INHERIT, PAUSABLE,
    // INHERIT from parent to child gives true, true, false, false. The result is as of the last
    // rebuild.
    const bool always = node->process_mode_ == ProcessMode::ALWAYS ||
                        (node->process_mode_ == ProcessMode::INHERIT && parent_always);
    node->always_cached_ = always;
    node->order_index_ = static_cast<int>(order_.size());
    order_.push_back(node);
    for (const auto& c : node->children_) _append_order(c.get(), always);
}

template <class F>
void SceneTree::_for_each_node(bool reverse, F&& f) {
    // Rebuilding inside a nested pass would shift the indexes the outer pass is walking, so it
    // waits for the next outermost pass. Nodes added during a pass are therefore not visited by
    // it.
    if (pass_depth_ == 0 && order_dirty_) _rebuild_order();
    ++pass_depth_;
    const std::size_t n = order_.size();
    if (reverse) {
        for (std::size_t i = n; i > 0; --i) {
            Node* node = order_[i - 1];
            // Null slots belong to nodes that left since the rebuild. A false result from f ends
            // the pass, which push_input uses to stop once an event is handled.
            if (node && !f(node)) break;
        }
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            Node* node = order_[i];
            if (node && !f(node)) break;
        }
    }
    --pass_depth_;
}

void SceneTree::_node_entered(Node* node) {
    order_dirty_ = true;
    // Marks the node as having no slot yet, so leaving again before the next rebuild does not
    // touch the list.
    node->order_index_ = -1;
    // A node flagged for deletion before it entered has to be queued now, because the flush works
    // from the queue and not from the flag.
    if (node->queued_for_deletion_) _queue_free(node);
}

void SceneTree::_node_exited(Node* node) {
    order_dirty_ = true;
    const int index = node->order_index_;
    // The slot is nulled and not erased, so a running pass keeps its indexes. Comparing the
    // pointer guards against an index left over from an older list.
    if (index >= 0 && static_cast<std::size_t>(index) < order_.size() && order_[index] == node) order_[index] = nullptr;
    if (Control* c = node->as_control()) {
        // Only chains below gui_depth_ are being delivered; the rest are empty.
        for (std::size_t d = 0; d < gui_depth_ && d < chains_.size(); ++d) {
            for (Control*& entry : chains_[d]) {
                if (entry == c) entry = nullptr;
            }
        }
    }
    // Outside draw the list is empty, so there is nothing to null.
    if (drawing_) {
        if (CanvasItem* ci = node->as_canvas_item()) {
            for (CanvasEntry& e : draw_list_) {
                if (e.item == ci) e.item = nullptr;
            }
        }
    }
}

// --- frame ------------------------------------------------------------------------------------

int SceneTree::iteration(double frame_delta) {
    // A callback that calls back into iteration gets 0 and changes nothing.
    if (iterating_) return 0;
    iterating_ = true;
    // Bad deltas count as no time passed; the process pass, tweens and timers still run once.
    if (!std::isfinite(frame_delta) || frame_delta < 0.0) frame_delta = 0.0;
    const double step = get_physics_step();
    accumulator_ += frame_delta;
    int steps = 0;
    // Time is spent in whole steps and the rest is carried over: a step of 0.02 and a delta of
    // 0.05 give two steps and leave 0.01, if the cap allows two. The epsilon lets a step run when
    // rounding leaves the sum a hair short, which can push the accumulator just below zero; it is
    // then reset.
    while (accumulator_ + TIME_EPSILON >= step && steps < MAX_PHYSICS_STEPS_PER_FRAME) {
        ++physics_frames_;
        _physics_pass(step);
        accumulator_ -= step;
        ++steps;
    }
    // After a stall the backlog is dropped rather than chased in later frames.
    if (accumulator_ + TIME_EPSILON >= step || accumulator_ < 0.0) accumulator_ = 0.0;

    ++process_frames_;
    process_frame.emit();
    _process_pass(frame_delta);
    _step_tweens(frame_delta);
    _step_timers(frame_delta);
    _flush_sorts();
    // Frees come last, so a node queued by any earlier stage survives until the end of that
    // frame's work. Sorts queued by these removals are picked up by the flush in draw or in the
    // next frame.
    _flush_free_queue();
    iterating_ = false;
    return steps;
}

void SceneTree::_physics_pass(double step) {
    _for_each_node(false, [&](Node* node) {
        // The pause flag is read for each node, so a callback that pauses the tree already holds
        // back the pausable nodes after it in the same pass.
        if (node->physics_process_ && (!paused_ || node->always_cached_)) node->_physics_process(step);
        return true;
    });
}

void SceneTree::_process_pass(double delta) {
    _for_each_node(false, [&](Node* node) {
        if (node->process_ && (!paused_ || node->always_cached_)) node->_process(delta);
        return true;
    });
}

std::shared_ptr<Tween> SceneTree::create_tween() {
    auto tween = std::shared_ptr<Tween>(new Tween());
    // The tree keeps its own reference, so the tween goes on running when the caller drops the
    // returned pointer.
    _register_tween(tween);
    return tween;
}

void SceneTree::_register_tween(const std::shared_ptr<Tween>& tween) { tweens_.push_back(tween); }

void SceneTree::_step_tweens(double delta) {
    // Tweens made by callbacks during this pass start with the next frame.
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A callback may add tweens and reallocate the vector; the tween itself does not move, so
        // this pointer stays usable.
        Tween* tween = tweens_[i].get();
        if (!tween->is_valid()) continue;
        // It was bound once and the bound object is gone, so running on would have no target.
        if (tween->bound_set_ && !tween->bound_) {
            tween->killed_ = true;
            continue;
        }
        if (tween->_can_step(paused_)) tween->_advance(delta);
    }
    // Erasing waits until after the loop, which relies on stable indexes.
    std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return !t->is_valid(); });
}

std::shared_ptr<SceneTreeTimer> SceneTree::create_timer(double seconds, bool process_always) {
    // Infinite, NaN and negative times become zero, so the timer does not wait forever.
    if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
    auto timer = std::shared_ptr<SceneTreeTimer>(new SceneTreeTimer(seconds, process_always));
    timers_.push_back(timer);
    return timer;
}

void SceneTree::_step_timers(double delta) {
    // The count is taken once, so timers created by a timeout callback first advance in the next
    // frame.
    const std::size_t n = timers_.size();
    for (std::size_t i = 0; i < n; ++i) {
        SceneTreeTimer* timer = timers_[i].get();
        if (paused_ && !timer->process_always_) continue;
        timer->_advance(delta);
    }
    std::erase_if(timers_, [](const std::shared_ptr<SceneTreeTimer>& t) { return t->fired_; });
}

void SceneTree::_queue_sort(Control* control) { sort_queue_.emplace_back(control); }

void SceneTree::_flush_sorts() {
    // Sorting places children, which may queue their own sorts; those run in the next round.
    for (int round = 0; round < SORT_ROUNDS && !sort_queue_.empty(); ++round) {
        // Swapping leaves an empty queue for new requests while this round's list is being walked.
        sort_scratch_.swap(sort_queue_);
        for (const NodeRef<Control>& ref : sort_scratch_) {
            Control* c = ref.get();
            // The reference may have died and the control may have left the tree. One queued twice
            // is sorted once, as the first visit clears the flag.
            if (!c || !c->sort_queued_ || !c->is_inside_tree()) continue;
            // Cleared before the call, since clearing it afterwards would wipe out a request made
            // during sorting.
            c->sort_queued_ = false;
            c->_sort_children();
        }
        sort_scratch_.clear();
    }
}

void SceneTree::_queue_free(Node* node) { free_queue_.emplace_back(node); }

void SceneTree::_flush_free_queue() {
    // Exit callbacks of freed nodes may queue more; those go in the same frame.
    for (int round = 0; round < FREE_ROUNDS && !free_queue_.empty(); ++round) {
        free_scratch_.swap(free_queue_);
        for (const NodeRef<Node>& ref : free_scratch_) {
            Node* node = ref.get();
            // Skips nodes already gone, nodes that left this tree after being queued, and the
            // root, which has no parent to remove it from.
            if (!node || node->tree_ != this || !node->parent_) continue;
            // Ownership comes to this local, so the node and its subtree are destroyed at the end
            // of the loop body.
            std::unique_ptr<Node> owned = node->parent_->remove_child(node);
            if (!owned) {
                // The removal gave nothing back. The reference is read again because the call may
                // have destroyed the node; if it still lives in this tree, it is tried again in
                // the next round.
                if (Node* still = ref.get(); still && still->tree_ == this) free_queue_.push_back(ref);
            }
        }
        free_scratch_.clear();
    }
}

std::vector<Node*> SceneTree::get_nodes_in_group(std::string_view group) const {
    std::vector<Node*> out;
    // Walks the live tree, not order_, so the result is current even in the middle of a pass.
    // Parents come before their children.
    auto walk = [&](auto&& self, Node* node) -> void {
        if (node->is_in_group(group)) out.push_back(node);
        for (const auto& c : node->children_) self(self, c.get());
    };
    walk(walk, root_.get());
    return out;
}

// --- canvas -----------------------------------------------------------------------------------

void SceneTree::_collect_canvas(Node* node, const CanvasContext& context, std::vector<CanvasEntry>& out, int& seq,
                                int& layer_seq) {
    // Starts with the children, so the node passed in is not itself listed. A hidden layer or item
    // drops its whole subtree.
    for (const auto& child : node->children_) {
        Node* c = child.get();
        if (CanvasLayer* layer = c->as_canvas_layer()) {
            if (!layer->is_visible()) continue;
            // A layer starts from a fresh context: transform, modulate, z and clip of the items
            // above it do not carry into it.
            CanvasContext lc;
            lc.layer = layer->get_layer();
            lc.layer_seq = ++layer_seq;
            lc.layer_transform = layer->get_transform();
            _collect_canvas(c, lc, out, seq, layer_seq);
        } else if (CanvasItem* item = c->as_canvas_item()) {
            if (!item->visible_) continue;
            CanvasContext ic = context;
            ic.parent_transform = context.parent_transform * item->get_transform();
            ic.modulate = context.modulate * item->modulate_;
            // A relative z adds to the parent's result: index 2 below z 5 gives 7, an absolute 2
            // stays 2, range permitting. Clamping happens at each level, so children build on the
            // clamped value.
            ic.z = std::clamp(item->z_relative_ ? context.z + item->z_index_ : item->z_index_, CanvasItem::Z_MIN,
                              CanvasItem::Z_MAX);
            const Control* control = item->as_control();
            const int item_seq = seq++;
            // The entry takes the clip from above, as an item is not clipped by itself.
            // self_modulate_ colours only this entry and is not passed down.
            out.push_back({item, ic.layer, ic.layer_seq, ic.z, item_seq, context.clip_seq,
                           context.layer_transform * ic.parent_transform, ic.modulate * item->self_modulate_,
                           control ? control->size_ : Vector2{}});
            if (control && control->clip_contents_) ic.clip_seq = item_seq;
            _collect_canvas(c, ic, out, seq, layer_seq);
        } else {
            // A plain node passes the context on unchanged, so items below it still inherit from
            // the nearest item above it.
            _collect_canvas(c, context, out, seq, layer_seq);
        }
    }
}

void SceneTree::_sorted_canvas(std::vector<CanvasEntry>& out) {
    out.clear();
    int seq = 0;
    int layer_seq = -1;
    _collect_canvas(root_.get(), CanvasContext{}, out, seq, layer_seq);
    // seq differs for every entry, so the order is fully determined without a stable sort. The
    // layer outranks z: layer 0 with z 5 still comes before layer 1 with z 0.
    std::sort(out.begin(), out.end(), [](const CanvasEntry& a, const CanvasEntry& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.layer_seq != b.layer_seq) return a.layer_seq < b.layer_seq;
        if (a.z != b.z) return a.z < b.z;
        return a.seq < b.seq;
    });
}

void SceneTree::draw(Canvas& canvas) {
    // A nested call would overwrite the list being drawn.
    if (drawing_) return;
    _flush_sorts();
    _sorted_canvas(draw_list_);
    // Maps each seq back to its place in the sorted list, which clip chains need because they
    // refer to seq. Sorted seqs 2, 0, 1 give the table 1, 2, 0. It relies on seq running from 0
    // without gaps.
    draw_position_of_seq_.resize(draw_list_.size());
    for (std::size_t i = 0; i < draw_list_.size(); ++i) {
        draw_position_of_seq_[static_cast<std::size_t>(draw_list_[i].seq)] = static_cast<int>(i);
    }
    clip_stack_.clear();
    drawing_ = true;
    for (std::size_t i = 0; i < draw_list_.size(); ++i) {
        CanvasItem* item = draw_list_[i].item;
        if (!item) continue;
        // Clips go first, because _apply_clips leaves a clip's transform set on the canvas.
        _apply_clips(canvas, draw_list_[i].clip_seq);
        canvas.set_transform(draw_list_[i].transform);
        canvas.set_modulate(draw_list_[i].modulate);
        // Reset before drawing, so a redraw requested by _draw itself is kept.
        item->redraw_queued_ = false;
        item->_draw(canvas);
        // _draw may have removed the item, which nulls its entry. The entry is tested before the
        // local pointer, which could by then be dangling.
        if (draw_list_[i].item && item->draw_callback) item->draw_callback(canvas);
    }
    // Pops the clips still pushed after the last item, so the canvas gets as many pops as pushes.
    for (std::size_t k = clip_stack_.size(); k > 0; --k) canvas.pop_clip_rect();
    clip_stack_.clear();
    drawing_ = false;
    draw_list_.clear();
}

void SceneTree::_apply_clips(Canvas& canvas, int clip_seq) {
    // The clips an item needs, outermost first, against those pushed: pop what differs, push
    // what is missing. Z order may interleave items of different clips, so this runs per item.
    clip_chain_.clear();
    // Walks from the innermost clip outwards until a negative seq. With clip 5 inside clip 2 the
    // chain is 5, 2 and becomes 2, 5 once reversed; if 2, 3 are pushed, 2 stays, 3 is popped and 5
    // pushed.
    for (int s = clip_seq; s >= 0;) {
        clip_chain_.push_back(s);
        s = draw_list_[static_cast<std::size_t>(draw_position_of_seq_[static_cast<std::size_t>(s)])].clip_seq;
    }
    std::reverse(clip_chain_.begin(), clip_chain_.end());
    std::size_t common = 0;
    while (common < clip_stack_.size() && common < clip_chain_.size() && clip_stack_[common] == clip_chain_[common]) {
        ++common;
    }
    while (clip_stack_.size() > common) {
        canvas.pop_clip_rect();
        clip_stack_.pop_back();
    }
    for (std::size_t k = common; k < clip_chain_.size(); ++k) {
        // Reads the size and transform stored in the entry, not the control, so the clip still
        // works after its control left the tree during this draw.
        const CanvasEntry& clip =
            draw_list_[static_cast<std::size_t>(draw_position_of_seq_[static_cast<std::size_t>(clip_chain_[k])])];
        canvas.set_transform(clip.transform);
        canvas.push_clip_rect(Rect2({}, clip.clip_size));
        clip_stack_.push_back(clip_chain_[k]);
    }
}

// --- input ------------------------------------------------------------------------------------

int SceneTree::_find_touch(int index) const {
    // The result is a place in touches_, not a finger index. Places shift when a finger lifts, so
    // look it up again after any callback.
    for (std::size_t i = 0; i < touches_.size(); ++i) {
        if (touches_[i].index == index) return static_cast<int>(i);
    }
    return -1;
}

Control* SceneTree::get_touch_owner(int index) const {
    const int i = _find_touch(index);
    return i < 0 ? nullptr : touches_[static_cast<std::size_t>(i)].owner;
}

bool SceneTree::push_input(const InputEvent& event) {
    // A handler may push another event. Saving the flag keeps the inner event's outcome from
    // leaking into the outer one.
    const bool saved = input_handled_;
    input_handled_ = false;

    switch (event.type) {
        case InputEventType::MOUSE_BUTTON:
        case InputEventType::MOUSE_MOTION: mouse_position_ = event.position; break;
        case InputEventType::TOUCH:
            if (event.pressed) {
                // A second press of a finger that never lifted reuses its record and clears the
                // owner, so one index never has two records.
                const int i = _find_touch(event.index);
                if (i < 0) touches_.push_back({event.index, nullptr, event.position});
                else touches_[static_cast<std::size_t>(i)] = {event.index, nullptr, event.position};
            }
            break;
        case InputEventType::TOUCH_DRAG:
            if (const int i = _find_touch(event.index); i >= 0) touches_[static_cast<std::size_t>(i)].position = event.position;
            break;
        case InputEventType::KEY: break;
    }

    // Runs in reverse tree order, so children and later siblings see the event before their
    // parents and earlier siblings. Handling it here keeps it from the controls and from
    // _unhandled_input.
    _for_each_node(true, [&](Node* node) {
        if (!paused_ || node->always_cached_) node->_input(event);
        return !input_handled_;
    });
    if (!input_handled_) _gui_dispatch(event);
    if (!input_handled_) {
        _for_each_node(true, [&](Node* node) {
            if (!paused_ || node->always_cached_) node->_unhandled_input(event);
            return !input_handled_;
        });
    }

    // Releases end their finger or button whichever stage took them.
    if (event.type == InputEventType::TOUCH && !event.pressed) {
        // Looked up afresh, as handlers may have lifted fingers in the meantime.
        if (const int i = _find_touch(event.index); i >= 0) touches_.erase(touches_.begin() + i);
    } else if (event.type == InputEventType::MOUSE_BUTTON && !event.pressed) {
        mouse_buttons_held_ &= ~button_bit(event.button);
        // Focus lasts until the last tracked button is up: with left and right held, releasing
        // left keeps it.
        if (mouse_buttons_held_ == 0) mouse_focus_ = nullptr;
    }

    const bool handled = input_handled_;
    input_handled_ = saved;
    return handled;
}

void SceneTree::cancel_touches() {
    // Works on a copy, because each push_input below erases its finger from touches_.
    std::vector<TouchState> down = touches_;
    for (const TouchState& t : down) {
        if (_find_touch(t.index) < 0) continue;  // lifted by an earlier handler
        push_input(InputEvent::make_touch(t.index, false, t.position, true));
    }
}

void SceneTree::_gui_dispatch(const InputEvent& event) {
    switch (event.type) {
        case InputEventType::MOUSE_BUTTON: {
            const int bit = button_bit(event.button);
            // A press of a button we think is held (or one the platform says is the only one
            // held) means a release went missing, say while the window was away: start afresh.
            if (event.pressed && bit != 0 &&
                ((mouse_buttons_held_ & bit) != 0 || (event.button_mask != 0 && (event.button_mask & ~bit) == 0))) {
                mouse_focus_ = nullptr;
                mouse_buttons_held_ = 0;
            }
            Control* target = nullptr;
            // While a control holds the mouse, further tracked buttons go to it wherever the
            // pointer is. Untracked buttons always go to the control under the pointer.
            if (bit != 0 && mouse_focus_) {
                target = mouse_focus_;
            } else {
                target = gui_find_control(event.position);
            }
            if (event.pressed && bit != 0) {
                if (!mouse_focus_) mouse_focus_ = target;
                mouse_buttons_held_ |= bit;
                _focus_on_click(mouse_focus_);
                target = mouse_focus_;  // cleared if focus callbacks took it out of the tree
            }
            _deliver_gui(target, event, true);
            break;
        }
        case InputEventType::MOUSE_MOTION: {
            // Hover follows the pointer even while another control holds the mouse and receives
            // the motion.
            _set_hover(gui_find_control(event.position));
            _deliver_gui(mouse_focus_ ? mouse_focus_ : hover_, event, true);
            break;
        }
        case InputEventType::TOUCH: {
            const int i = _find_touch(event.index);
            if (event.pressed) {
                Control* target = gui_find_control(event.position);
                // Recorded before delivery, so a control that leaves the tree in its press handler
                // is found and hears the cancel.
                if (i >= 0) touches_[static_cast<std::size_t>(i)].owner = target;
                _deliver_gui(target, event, true);
            } else if (i >= 0) {
                Control* owner = touches_[static_cast<std::size_t>(i)].owner;
                // Let go before delivery: if the release handler removes the control,
                // _control_exiting finds no finger and sends no second release.
                touches_[static_cast<std::size_t>(i)].owner = nullptr;
                _deliver_gui(owner, event, true);
            }
            break;
        }
        case InputEventType::TOUCH_DRAG: _deliver_gui(get_touch_owner(event.index), event, true); break;
        case InputEventType::KEY:
            if (!focus_owner_) break;
            _deliver_gui(focus_owner_, event, false);
            // focus_owner_ is tested again, because the key handler may have dropped the focus.
            if (!input_handled_ && event.pressed && event.key == Key::TAB && focus_owner_) {
                _focus_next();
                input_handled_ = true;
            }
            break;
    }
}

void SceneTree::_deliver_gui(Control* target, const InputEvent& event, bool pointer) {
    if (!target) return;
    // Each nesting level has its own chain, so an event dispatched from a handler does not
    // overwrite the one being delivered.
    const std::size_t depth = gui_depth_++;
    if (chains_.size() <= depth) chains_.emplace_back();
    chains_[depth].clear();
    for (Control* c = target; c; c = parent_control(c)) {
        // Pointer events pass through ignoring ancestors and end at the first STOP. A target that
        // passes, in a panel that stops, in an outer control gives target and panel only. Keys
        // climb to the top whatever the filters say.
        if (pointer && c != target && c->mouse_filter_ == MouseFilter::IGNORE) continue;
        chains_[depth].push_back(c);
        if (pointer && c->mouse_filter_ == MouseFilter::STOP) break;
    }
    // Handlers may free controls of the chain (their entries are then nulled) or dispatch more
    // events (which use the next chain), so the chain is re-read by index after every call.
    for (std::size_t i = 0; i < chains_[depth].size(); ++i) {
        Control* c = chains_[depth][i];
        if (!c) continue;
        // Read before the handler runs, since the handler may free the control.
        const bool stops = pointer && c->mouse_filter_ == MouseFilter::STOP;
        if (c->can_process()) c->_gui_input(event);
        if (input_handled_) break;
        // A STOP control uses up the event even when it cannot process and was not called.
        if (stops) {
            input_handled_ = true;
            break;
        }
    }
    chains_[depth].clear();
    --gui_depth_;
}

// Goes to this control alone without bubbling, and leaves the flag of any event being delivered as
// it was.
void SceneTree::_deliver_cancel(Control* control, int index, Vector2 position) {
    const InputEvent cancel = InputEvent::make_touch(index, false, position, true);
    const bool saved = input_handled_;
    input_handled_ = false;
    if (control->can_process()) control->_gui_input(cancel);
    input_handled_ = saved;
}

Control* SceneTree::gui_find_control(Vector2 position) {
    _sorted_canvas(hit_list_);
    // Goes backwards through the draw order, so the topmost control wins.
    for (std::size_t i = hit_list_.size(); i > 0; --i) {
        const CanvasEntry& e = hit_list_[i - 1];
        Control* c = e.item->as_control();
        if (!c || c->mouse_filter_ == MouseFilter::IGNORE) continue;
        if (!c->has_point(e.transform.affine_inverse().xform(position))) continue;
        if (!_inside_clips(c, position)) continue;
        // Emptied on every way out, because _node_exited does not null entries of this list and
        // the pointers would go stale.
        hit_list_.clear();
        return c;
    }
    hit_list_.clear();
    return nullptr;
}

bool SceneTree::_inside_clips(const Control* control, Vector2 position) const {
    for (const Control* p = parent_control(control); p; p = parent_control(p)) {
        // The point must lie inside every clipping ancestor, so the parts of a control that are
        // clipped away cannot be hit.
        if (p->clip_contents_ && !p->has_point(p->screen_to_local(position))) return false;
    }
    return true;
}

void SceneTree::_focus_on_click(Control* target) {
    for (Control* c = target; c; c = parent_control(c)) {
        // Tested before the filter, so a STOP control can take focus itself but keeps the search
        // from going further up. If nothing accepts focus, it stays where it was.
        if (c->focus_mode_ != FocusMode::NONE) {
            c->grab_focus();
            return;
        }
        if (c->mouse_filter_ == MouseFilter::STOP) return;
    }
}

void SceneTree::_focus_next() {
    Control* first = nullptr;
    Control* next = nullptr;
    bool passed = false;
    // One walk finds both the first candidate and the first one after the owner. For A, B, C the
    // owner B leads to C, and C wraps round to A. If the owner is the only candidate, both stay
    // null and focus does not move.
    auto walk = [&](auto&& self, Node* node) -> bool {
        if (Control* c = node->as_control()) {
            if (c == focus_owner_) {
                passed = true;
            } else if (c->focus_mode_ == FocusMode::ALL && c->is_visible_in_tree() && c->can_process()) {
                if (!first) first = c;
                if (passed) {
                    next = c;
                    return false;
                }
            }
        }
        for (const auto& child : node->children_) {
            if (!self(self, child.get())) return false;
        }
        return true;
    };
    walk(walk, root_.get());
    if (Control* target = next ? next : first) _set_focus_owner(target);
}

void SceneTree::_set_focus_owner(Control* control) {
    if (control == focus_owner_) return;
    Control* old = focus_owner_;
    // Changed before the signals, so handlers see the new owner. If an exit handler moves focus
    // again, the test below skips the outdated entered signal.
    focus_owner_ = control;
    if (old) old->focus_exited.emit();
    if (control && focus_owner_ == control) control->focus_entered.emit();
}

void SceneTree::_set_hover(Control* control) {
    if (control == hover_) return;
    Control* old = hover_;
    hover_ = control;
    if (old) old->mouse_exited.emit();
    // Skipped when the exit handler has already changed the hover.
    if (control && hover_ == control) control->mouse_entered.emit();
}

void SceneTree::_control_exiting(Control* control) {
    // A control that leaves while holding a finger hears it cancelled first.
    for (bool again = true; again;) {
        again = false;
        // The search restarts after every cancel, because the handler may alter touches_ and break
        // the iteration. Clearing the owner first means the same finger is not found again.
        for (TouchState& t : touches_) {
            if (t.owner != control) continue;
            t.owner = nullptr;
            _deliver_cancel(control, t.index, t.position);
            again = true;
            break;
        }
    }
    if (mouse_focus_ == control) mouse_focus_ = nullptr;
    if (hover_ == control) {
        // Cleared before the signal, so a handler no longer finds the leaving control as the
        // hovered one.
        hover_ = nullptr;
        control->mouse_exited.emit();
    }
    if (focus_owner_ == control) {
        focus_owner_ = nullptr;
        control->focus_exited.emit();
    }
}

void SceneTree::_visibility_changed() {
    // Hidden controls let go of fingers, the mouse and focus, as if they had left.
    for (bool again = true; again;) {
        again = false;
        for (TouchState& t : touches_) {
            if (!t.owner || t.owner->is_visible_in_tree()) continue;
            Control* owner = t.owner;
            t.owner = nullptr;
            _deliver_cancel(owner, t.index, t.position);
            again = true;
            break;
        }
    }
    // The mouse is let go without any event to the control, unlike fingers, which get a cancel.
    if (mouse_focus_ && !mouse_focus_->is_visible_in_tree()) mouse_focus_ = nullptr;
    if (hover_ && !hover_->is_visible_in_tree()) _set_hover(nullptr);
    if (focus_owner_ && !focus_owner_->is_visible_in_tree()) _set_focus_owner(nullptr);
}

void SceneTree::_release_pointers() {
    cancel_touches();
    mouse_focus_ = nullptr;
    mouse_buttons_held_ = 0;
}

// --- platform ---------------------------------------------------------------------------------

void SceneTree::notify_focus_in() { focus_in.emit(); }

void SceneTree::notify_focus_out() {
    // Pointers are released before the signal, so listeners start with no touch, mouse focus or
    // held button left from before.
    _release_pointers();
    focus_out.emit();
}

void SceneTree::notify_app_paused() {
    _release_pointers();
    app_paused.emit();
}

void SceneTree::notify_app_resumed() { app_resumed.emit(); }

void SceneTree::notify_close_request() {
    close_request.emit();
    // The flag is read after the signal, so a handler can still turn automatic quitting on or off
    // for this very request.
    if (auto_accept_quit_) quit();
}

void SceneTree::notify_go_back_request() {
    go_back_request.emit();
    if (quit_on_go_back_) quit();
}

void SceneTree::quit(int exit_code) {
    // Only records the request and the code; nothing is torn down here, and a later call replaces
    // the code.
    quit_requested_ = true;
    exit_code_ = exit_code;
}

}  // namespace engine

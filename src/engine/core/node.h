#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <sigc++/sigc++.h>

#include "engine/core/node_ref.h"

namespace engine {

class CanvasItem;
class CanvasLayer;
class Control;
class InputEvent;
class SceneTree;
class Tween;

// Whether a node runs while the tree is paused. INHERIT takes the parent's mode; the root is
// PAUSABLE.
enum class ProcessMode : std::uint8_t { INHERIT, PAUSABLE, ALWAYS };

// A node of the scene tree. A parent owns its children, in order; a node is found by a name path.
//
// Lifecycle: when a subtree joins a tree, `_enter_tree` runs top-down (parent before children),
// then `_ready` bottom-up (children before parent, once in the node's life). When it leaves,
// `_exit_tree` runs bottom-up. A node is destroyed by `queue_free`, carried out by the tree at the
// end of the frame, so any callback may free anything, its own parent included.
//
// Sibling names are unique: a child added or renamed to a name a sibling already has is renamed
// by counting up its trailing number ("Slot" -> "Slot2", "Slot2" -> "Slot3").
class Node : public sigc::trackable {
public:
    Node();
    explicit Node(std::string name);
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    virtual std::string_view get_class_name() const { return "Node"; }
    virtual CanvasItem* as_canvas_item() { return nullptr; }
    virtual const CanvasItem* as_canvas_item() const { return nullptr; }
    virtual Control* as_control() { return nullptr; }
    virtual const Control* as_control() const { return nullptr; }
    virtual CanvasLayer* as_canvas_layer() { return nullptr; }
    virtual const CanvasLayer* as_canvas_layer() const { return nullptr; }

    const std::string& get_name() const { return name_; }
    void set_name(std::string name);
    Node* get_parent() const { return parent_; }
    SceneTree* get_tree() const { return tree_; }
    bool is_inside_tree() const { return inside_tree_; }
    // True once `_ready` has run.
    bool is_node_ready() const { return ready_done_; }

    // Children. `add_child` takes ownership and returns the child, or null (and takes nothing)
    // for a null child; a child that already has a parent or that holds this node is a programming
    // error and is refused without being destroyed.
    Node* add_child(std::unique_ptr<Node> child);
    template <class T, class... Args>
    T* add(Args&&... args) {
        auto node = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = node.get();
        return add_child(std::move(node)) ? raw : nullptr;
    }
    // Detaches a child (leaving the tree first) and hands it back; null when it is not a child.
    std::unique_ptr<Node> remove_child(Node* child);
    // Moves a child to `index` (negative counts from the end; clamped to the range).
    bool move_child(Node* child, int index);
    int get_child_count() const { return static_cast<int>(children_.size()); }
    Node* get_child(int index) const;
    std::vector<Node*> get_children() const;
    // Position among the parent's children; -1 without a parent.
    int get_index() const;
    bool is_ancestor_of(const Node* node) const;

    // Look-ups by path: "A/B", "./A", "../Sibling", or absolute "/root/A" from the tree's root.
    Node* get_node(std::string_view path) const;
    template <class T>
    T* get_node_as(std::string_view path) const {
        return dynamic_cast<T*>(get_node(path));
    }
    bool has_node(std::string_view path) const { return get_node(path) != nullptr; }
    // The first node with that name, depth first in child order; direct children only unless
    // `recursive`.
    Node* find_child(std::string_view name, bool recursive = true) const;
    // "/root/A/B" inside a tree, else the names from the topmost ancestor.
    std::string get_path() const;

    // Processing. Both callbacks are on by default; a node with nothing to do per frame may turn
    // them off.
    void set_process(bool enabled) { process_ = enabled; }
    bool is_processing() const { return process_; }
    void set_physics_process(bool enabled) { physics_process_ = enabled; }
    bool is_physics_processing() const { return physics_process_; }
    void set_process_mode(ProcessMode mode);
    ProcessMode get_process_mode() const { return process_mode_; }
    // Inside a tree that is not paused, or ALWAYS by its own or an inherited mode.
    bool can_process() const;

    // Groups: names a node belongs to; the tree lists a group's members in tree order.
    void add_to_group(std::string_view group);
    void remove_from_group(std::string_view group);
    bool is_in_group(std::string_view group) const;

    // Frees the node at the end of the current frame; calling it again changes nothing. A node
    // outside a tree is only marked, and is freed at the end of the frame it next spends in one.
    void queue_free();
    bool is_queued_for_deletion() const { return queued_for_deletion_; }

    // A tween bound to this node: it stops when the node is freed and pauses with it. Outside a
    // tree the tween is inert.
    std::shared_ptr<Tween> create_tween();

    sigc::signal<void()> tree_entered;
    sigc::signal<void()> tree_exiting;
    sigc::signal<void()> tree_exited;
    sigc::signal<void()> ready;

protected:
    virtual void _enter_tree() {}
    virtual void _exit_tree() {}
    virtual void _ready() {}
    virtual void _process(double /*delta*/) {}
    virtual void _physics_process(double /*delta*/) {}
    virtual void _input(const InputEvent& /*event*/) {}
    virtual void _unhandled_input(const InputEvent& /*event*/) {}
    // After a child was added, removed or moved.
    virtual void _children_changed() {}

private:
    friend class SceneTree;
    template <class>
    friend class NodeRef;

    // Engine-side reactions that subclasses of the engine need whatever user hooks do.
    virtual void _internal_enter() {}
    virtual void _internal_exit() {}
    virtual void _internal_parent_changed();

    const std::shared_ptr<Node*>& _ref_cell();
    std::string _unique_child_name(std::string name, const Node* exclude) const;
    bool _has_child_named(std::string_view name, const Node* exclude) const;
    int _find_child_index(const Node* child) const;
    void _propagate_enter(SceneTree* tree);
    void _propagate_ready();
    void _propagate_exit();

    std::string name_;
    Node* parent_ = nullptr;
    SceneTree* tree_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::string> groups_;
    std::shared_ptr<Node*> ref_cell_;
    int order_index_ = -1;  // slot in the tree's order list, -1 when not listed
    ProcessMode process_mode_ = ProcessMode::INHERIT;
    bool always_cached_ = false;  // effective ALWAYS, as of the tree's last order rebuild
    bool inside_tree_ = false;
    bool ready_done_ = false;
    bool process_ = true;
    bool physics_process_ = true;
    bool queued_for_deletion_ = false;
};

}  // namespace engine

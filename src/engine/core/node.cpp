/*
 * Keeps a tree of owned nodes: names, child order, path look-ups, and the walks that carry a
 * subtree into and out of a SceneTree. add_child starts an enter walk, parent first, then a
 * separate ready walk, children first; remove_child starts the exit walk, children first. User
 * callbacks run in the middle of these walks and may change children_, so the loops check
 * inside_tree_ and the child's slot again after each child. Changing the child order or a process
 * mode inside a tree marks the tree's order as dirty.
 */
#include "engine/core/node.h"

#include <algorithm>
#include <charconv>

#include "engine/core/scene_tree.h"
#include "engine/core/tween.h"

namespace engine {

namespace {

// Names that would break path look-ups are made harmless rather than refused.
std::string sanitize_name(std::string name) {
    // get_node splits paths at '/' and takes "." and ".." as steps, so a node with such a name
    // could not be reached. "a/b" becomes "a_b".
    std::replace(name.begin(), name.end(), '/', '_');
    if (name == "." || name == "..") name = "_";
    return name;
}

}  // namespace

Node::Node() = default;

Node::Node(std::string name) : name_(sanitize_name(std::move(name))) {}

Node::~Node() {
    // Clears the shared cell before anything is torn down, so whoever still holds it reads null
    // instead of a dangling pointer, even while the children below are being destroyed.
    if (ref_cell_) *ref_cell_ = nullptr;
    // Children go before this node's members: destroy them last-first while this node is whole.
    while (!children_.empty()) {
        children_.back()->parent_ = nullptr;
        children_.pop_back();
    }
}

const std::shared_ptr<Node*>& Node::_ref_cell() {
    if (!ref_cell_) ref_cell_ = std::make_shared<Node*>(this);
    return ref_cell_;
}

void Node::set_name(std::string name) {
    name = sanitize_name(std::move(name));
    // Without a parent there are no siblings to clash with, so only an empty name needs a
    // fallback; add_child makes the name unique later.
    if (parent_) name = parent_->_unique_child_name(std::move(name), this);
    else if (name.empty()) name = std::string(get_class_name());
    name_ = std::move(name);
}

bool Node::_has_child_named(std::string_view name, const Node* exclude) const {
    for (const auto& c : children_) {
        if (c.get() != exclude && c->name_ == name) return true;
    }
    return false;
}

std::string Node::_unique_child_name(std::string name, const Node* exclude) const {
    if (name.empty()) name = std::string(exclude ? exclude->get_class_name() : std::string_view("Node"));
    if (!_has_child_named(name, exclude)) return name;
    // Splits off the trailing digits and counts up from them: "Slot9" gives base "Slot" and 9, so
    // "Slot10" is tried first. Without digits the count starts at 1, so "Slot" tries "Slot2".
    // Leading zeros are lost: "Slot007" leads to "Slot8".
    std::size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
    const std::string base = name.substr(0, digits);
    long long number = 1;
    // Reads at most 17 digits, which fit a long long; a longer run is dropped and counting starts
    // at 2.
    if (digits < name.size() && name.size() - digits < 18) {
        std::from_chars(name.data() + digits, name.data() + name.size(), number);
    }
    for (;;) {
        ++number;
        std::string candidate = base + std::to_string(number);
        if (!_has_child_named(candidate, exclude)) return candidate;
    }
}

int Node::_find_child_index(const Node* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) return static_cast<int>(i);
    }
    return -1;
}

Node* Node::add_child(std::unique_ptr<Node> child) {
    if (!child) return nullptr;
    Node* c = child.get();
    // Adopting an ancestor would close a loop, and the upward walks along parent_ would never end.
    if (c->parent_ || c == this || c->is_ancestor_of(this)) {
        // Somebody else owns it already; destroying it here would be worse than the leak.
        (void)child.release();
        return nullptr;
    }
    c->name_ = _unique_child_name(std::move(c->name_), c);
    c->parent_ = this;
    children_.push_back(std::move(child));
    c->_internal_parent_changed();
    _children_changed();
    if (inside_tree_) {
        tree_->_mark_order_dirty();
        c->_propagate_enter(tree_);
        // Ready waits until the enter walk over the subtree is done, so _ready finds the nodes
        // below it in the tree. An enter callback may have taken c out again, hence the check.
        if (c->inside_tree_) c->_propagate_ready();
    }
    return c;
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
    if (!child || _find_child_index(child) < 0) return nullptr;
    // Exit runs while the child is still linked, so its callbacks can use get_parent and get_path.
    if (child->inside_tree_) child->_propagate_exit();
    // Exit callbacks may have moved the child already.
    const int index = _find_child_index(child);
    if (index < 0) return nullptr;
    std::unique_ptr<Node> owned = std::move(children_[static_cast<std::size_t>(index)]);
    children_.erase(children_.begin() + index);
    owned->parent_ = nullptr;
    owned->_internal_parent_changed();
    _children_changed();
    return owned;
}

bool Node::move_child(Node* child, int index) {
    const int from = _find_child_index(child);
    if (from < 0) return false;
    const int count = static_cast<int>(children_.size());
    if (index < 0) index += count;
    index = std::clamp(index, 0, count - 1);
    if (index == from) return true;
    auto it = children_.begin();
    // The index is the final position. With A B C D, moving A to 2 rotates the first three into B
    // C A D; moving D to 1 gives A D B C.
    if (index > from) std::rotate(it + from, it + from + 1, it + index + 1);
    else std::rotate(it + index, it + from, it + from + 1);
    if (inside_tree_) tree_->_mark_order_dirty();
    _children_changed();
    return true;
}

Node* Node::get_child(int index) const {
    if (index < 0) index += static_cast<int>(children_.size());
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    return children_[static_cast<std::size_t>(index)].get();
}

std::vector<Node*> Node::get_children() const {
    std::vector<Node*> out;
    out.reserve(children_.size());
    for (const auto& c : children_) out.push_back(c.get());
    return out;
}

int Node::get_index() const { return parent_ ? parent_->_find_child_index(this) : -1; }

bool Node::is_ancestor_of(const Node* node) const {
    for (const Node* n = node ? node->parent_ : nullptr; n; n = n->parent_) {
        if (n == this) return true;
    }
    return false;
}

Node* Node::get_node(std::string_view path) const {
    if (path.empty()) return nullptr;
    const Node* current = this;
    if (path.front() == '/') {
        if (!tree_) return nullptr;
        current = nullptr;  // above the root: the first segment must name it
        path.remove_prefix(1);
    }
    // Takes one segment per turn. "/root/A" starts with current null, matches "root" against the
    // tree's root, then finds A among its children; "/" alone names nothing and gives null. Empty
    // segments are skipped once there is a current node, so "A//B" equals "A/B".
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (segment.empty() || segment == ".") {
            if (!current) return nullptr;
            continue;
        }
        if (!current) {
            Node* root = tree_->get_root();
            if (segment != root->name_) return nullptr;
            current = root;
            continue;
        }
        if (segment == "..") {
            current = current->parent_;
            if (!current) return nullptr;
            continue;
        }
        const Node* next = nullptr;
        for (const auto& c : current->children_) {
            if (c->name_ == segment) {
                next = c.get();
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Node*>(current);
}

Node* Node::find_child(std::string_view name, bool recursive) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (recursive) {
            if (Node* found = c->find_child(name, true)) return found;
        }
    }
    return nullptr;
}

std::string Node::get_path() const {
    std::vector<const Node*> chain;
    for (const Node* n = this; n; n = n->parent_) chain.push_back(n);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        path += '/';
        path += (*it)->name_;
    }
    return path;
}

void Node::set_process_mode(ProcessMode mode) {
    if (mode == process_mode_) return;
    process_mode_ = mode;
    if (inside_tree_) tree_->_mark_order_dirty();
}

bool Node::can_process() const {
    if (!tree_) return false;
    if (!tree_->is_paused()) return true;
    // The nearest mode that is not INHERIT decides. INHERIT all the way up counts as PAUSABLE, so
    // the node stops.
    for (const Node* n = this; n; n = n->parent_) {
        if (n->process_mode_ == ProcessMode::ALWAYS) return true;
        if (n->process_mode_ == ProcessMode::PAUSABLE) return false;
    }
    return false;
}

void Node::add_to_group(std::string_view group) {
    if (!is_in_group(group)) groups_.emplace_back(group);
}

void Node::remove_from_group(std::string_view group) {
    auto it = std::find(groups_.begin(), groups_.end(), group);
    if (it != groups_.end()) groups_.erase(it);
}

bool Node::is_in_group(std::string_view group) const {
    return std::find(groups_.begin(), groups_.end(), group) != groups_.end();
}

void Node::queue_free() {
    if (queued_for_deletion_) return;
    queued_for_deletion_ = true;
    if (inside_tree_) tree_->_queue_free(this);
}

std::shared_ptr<Tween> Node::create_tween() {
    auto tween = std::shared_ptr<Tween>(new Tween());
    tween->bound_ = NodeRef<Node>(this);
    tween->bound_set_ = true;
    if (inside_tree_) tree_->_register_tween(tween);
    else tween->valid_ = false;
    return tween;
}

void Node::_internal_parent_changed() {
    // Plain nodes are transparent to layout: controls below them lay out against what is above.
    for (const auto& c : children_) {
        if (!c->as_canvas_item() && !c->as_canvas_layer()) c->_internal_parent_changed();
        else if (c->as_control()) c->_internal_parent_changed();
    }
}

void Node::_propagate_enter(SceneTree* tree) {
    // Set before the callbacks, so get_tree works in them and a child added from _enter_tree
    // enters and gets ready at once through add_child. The loop below then skips it as already
    // inside.
    tree_ = tree;
    inside_tree_ = true;
    tree->_node_entered(this);
    _internal_enter();
    _enter_tree();
    if (!inside_tree_) return;
    tree_entered.emit();
    // Callbacks may reshape the children; rescan from the start when they did.
    for (std::size_t i = 0; i < children_.size();) {
        Node* c = children_[i].get();
        if (c->inside_tree_) {
            ++i;
            continue;
        }
        c->_propagate_enter(tree);
        if (!inside_tree_) return;
        if (i < children_.size() && children_[i].get() == c) ++i;
        else i = 0;
    }
}

void Node::_propagate_ready() {
    for (std::size_t i = 0; i < children_.size();) {
        Node* c = children_[i].get();
        if (c->inside_tree_) c->_propagate_ready();
        if (!inside_tree_) return;
        if (i < children_.size() && children_[i].get() == c) ++i;
        else i = 0;
        // A restart revisits readied children; they return at once.
    }
    if (ready_done_) return;
    // Set before the call, so a nested ready walk started from _ready cannot run it twice.
    // _propagate_exit leaves it set, so joining a tree again does not repeat _ready.
    ready_done_ = true;
    _ready();
    if (inside_tree_) ready.emit();
}

void Node::_propagate_exit() {
    // Goes last-first, the reverse of entry. c sits in slot i - 1; if it is gone from there after
    // its exit, the scan restarts from the end and skips children that are already out.
    for (std::size_t i = children_.size(); i > 0;) {
        Node* c = children_[i - 1].get();
        if (!c->inside_tree_) {
            --i;
            continue;
        }
        c->_propagate_exit();
        if (!inside_tree_) return;  // a callback took this node out already
        if (i - 1 < children_.size() && children_[i - 1].get() == c) --i;
        else i = children_.size();
    }
    // tree_ stays set through _exit_tree and tree_exiting, so both can still reach the tree;
    // listeners of tree_exited find get_tree null.
    _internal_exit();
    _exit_tree();
    tree_exiting.emit();
    SceneTree* tree = tree_;
    tree->_node_exited(this);
    inside_tree_ = false;
    tree_ = nullptr;
    order_index_ = -1;
    tree_exited.emit();
}

}  // namespace engine

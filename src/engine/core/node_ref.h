#pragma once

#include <memory>
#include <type_traits>

namespace engine {

class Node;

// A weak handle to a node: it reads as null once the node has been destroyed. Anything that keeps
// a node past one call keeps it by this handle. The node owns a small shared cell holding its own
// address and clears it in its destructor; the cell is made on the first handle, so nodes nobody
// refers to pay nothing.
template <class T>
class NodeRef {
public:
    NodeRef() = default;
    NodeRef(std::nullptr_t) {}
    NodeRef(T* node) : cell_(node ? node->_ref_cell() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    NodeRef(const NodeRef<U>& other) : NodeRef(static_cast<T*>(other.get())) {}

    T* get() const { return cell_ && *cell_ ? static_cast<T*>(*cell_) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { cell_.reset(); }

    friend bool operator==(const NodeRef& a, const NodeRef& b) { return a.get() == b.get(); }
    friend bool operator==(const NodeRef& a, const T* b) { return a.get() == b; }

private:
    std::shared_ptr<Node*> cell_;
};

}  // namespace engine

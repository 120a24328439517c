#pragma once

#include "engine/core/node.h"
#include "engine/core/node_ref.h"
#include "shell/game_shell.h"

namespace game {

// A weak handle to the shell, for what outlives the call that made it (a control's drag, a
// timer): it answers null once the shell's node is gone. A shell that is not a node (a test's
// fake) counts as gone.
class ShellRef {
public:
    ShellRef() = default;
    explicit ShellRef(GameShell& shell) : node_(dynamic_cast<engine::Node*>(&shell)), shell_(&shell) {}

    GameShell* get() const { return node_ ? shell_ : nullptr; }
    GameShell* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    // In the tree and not on its way out.
    bool running() const {
        const engine::Node* node = node_.get();
        return node && node->is_inside_tree() && !node->is_queued_for_deletion();
    }

private:
    engine::NodeRef<engine::Node> node_;
    GameShell* shell_ = nullptr;
};

}  // namespace game

#pragma once

#include <memory>
#include <string>

#include "app/window_payload.h"
#include "engine/core/control.h"
#include "engine/core/node_ref.h"

namespace game {

// One window of the stack: its kind, its root control (named "Window_" + kind, a child of the
// overlay root) and its payload.
struct OverlayEntry {
    std::string kind;
    engine::NodeRef<engine::Control> root;
    std::shared_ptr<WindowPayload> payload;
};

}  // namespace game

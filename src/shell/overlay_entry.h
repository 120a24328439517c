#pragma once

#include <memory>

#include "engine/core/control.h"
#include "engine/core/node_ref.h"
#include "shell/window_kind.h"
#include "shell/window_payload.h"

namespace game {

// One window of the stack: its kind, its root control (named "Window_" + kind, a child of the
// overlay root) and its payload.
struct OverlayEntry {
    WindowKind kind = WindowKind::NONE;
    engine::NodeRef<engine::Control> root;
    std::shared_ptr<WindowPayload> payload;
};

}  // namespace game

#pragma once

#include <functional>
#include <string>

#include "engine/core/vector2.h"
#include "shell/page_kind.h"
#include "shell/raid_hud_port.h"
#include "shell/window_kind.h"

namespace engine {
class Control;
}

namespace game {

class GameShell;
struct WindowPayload;

// Fills the emptied page root of a camp page; keeps no state of its own.
using PageBuilder = std::function<void(GameShell& app, engine::Control& page, PageKind kind)>;
// Fills the root the window stack made for a window.
using WindowBuilder = std::function<void(GameShell& app, engine::Control& root, WindowKind kind, WindowPayload& payload)>;
// A new raid HUD for a viewport of `size`.
using HudBuilder = std::function<RaidHudParts(GameShell& app, engine::Vector2 size)>;
// One step of a screenshot kind.
using CaptureStep = std::function<void(GameShell& app)>;

// A screenshot kind of the capture switch beyond the shell's own: `prepare` runs where the shell
// prepares its kinds, `after_wait` (may be empty) once the first wait has passed.
struct CaptureKind {
    std::string name;
    CaptureStep prepare;
    CaptureStep after_wait = {};
};

}  // namespace game

#pragma once

#include <vector>

#include "shell/builder_types.h"

namespace game {

// Screenshot kinds of the control-layout editor, opened from the lobby's settings window as a
// player opens it: "editor" (as it opens) and "editor_dragged" (after the skill preview was
// dragged to a free place with the mouse, before saving). The wide picture is "editor" with the
// wide window.
class LayoutCaptures {
public:
    LayoutCaptures() = delete;

    static std::vector<CaptureKind> kinds();
};

}  // namespace game

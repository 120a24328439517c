#pragma once

#include <string_view>

#include "engine/core/rect2.h"
#include "shell/window_kind.h"

namespace engine {
class Control;
}

namespace game {

class GameShell;
struct WindowPayload;

// The raid bag ("bag"): what the slime carries, worn gear left out, in a grid of slots at the
// lower right, so the raid stays in sight around it. A filled slot opens the item's window. The
// shell lets the fight go on while it is open (the bag only blocks the raid's input), which the
// line above the frame tells the player.
class BagWindow {
public:
    BagWindow() = delete;

    static constexpr double WIDTH = 346.0;
    static constexpr double HEIGHT = 342.0;
    static constexpr double RIGHT_MARGIN = 24.0;
    static constexpr double BOTTOM_MARGIN = 26.0;
    static constexpr int COLUMNS = 4;
    static constexpr int VISIBLE_ROWS = 3;
    static constexpr double SLOT = 66.0;
    static constexpr double SLOT_GAP = 8.0;
    static constexpr std::string_view NOTICE = "背包已打开 · 战斗仍在继续";
    static constexpr std::string_view SORTED = "已按品质从低到高整理";

    static void build(GameShell& app, engine::Control& root, WindowKind kind, WindowPayload& payload);
    // The bag's frame in the window root; the raid item window stands beside it.
    static engine::Rect2 frame_rect();
};

}  // namespace game

#pragma once

#include <string_view>

#include "shell/window_kind.h"

namespace engine {
class Control;
}

namespace game {

class GameShell;
struct WindowPayload;

// The window "summon_odds": every prize of the pool, stone first then rarest first, two to a line in a
// drag-scrolled list with its share of the draws, and the guarantee below.
class SummonOddsWindow {
public:
    SummonOddsWindow() = delete;

    static constexpr std::string_view TITLE = "全部召唤奖品";
    static constexpr double WIDTH = 720.0;
    static constexpr double HEIGHT = 450.0;
    // How far a finger may move on the list and still tap.
    static constexpr double DRAG_DEADZONE = 8.0;

    static void build(GameShell& app, engine::Control& root, WindowKind kind, WindowPayload& payload);
};

}  // namespace game

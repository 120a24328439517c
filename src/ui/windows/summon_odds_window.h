#pragma once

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

    static void build(GameShell& app, engine::Control& root, WindowKind kind, WindowPayload& payload);
};

}  // namespace game

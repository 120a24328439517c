#pragma once

#include "shell/window_kind.h"

namespace engine {
class Control;
}

namespace game {

class GameShell;
struct WindowPayload;

// The window "summon_ten_result": the ten prizes of a ten-fold draw as cards in draw order, five to a row.
class SummonTenResultWindow {
public:
    SummonTenResultWindow() = delete;

    static void build(GameShell& app, engine::Control& root, WindowKind kind, WindowPayload& payload);
};

}  // namespace game

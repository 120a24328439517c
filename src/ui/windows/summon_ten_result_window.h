#pragma once

#include <string_view>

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

    static constexpr std::string_view TITLE = "十连召唤获得";
    static constexpr double WIDTH = 864.0;
    static constexpr double HEIGHT = 414.0;
    static constexpr int CARDS_PER_ROW = 5;

    static void build(GameShell& app, engine::Control& root, WindowKind kind, WindowPayload& payload);
};

}  // namespace game

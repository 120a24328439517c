#pragma once

#include <string_view>

#include "shell/window_kind.h"

namespace engine {
class Control;
}

namespace game {

class GameShell;
struct WindowPayload;

// The window "summon_result": the one prize of a single draw in its rarity frame, with where it went; a
// stone offers the way to the stone exchange.
class SummonResultWindow {
public:
    SummonResultWindow() = delete;

    static constexpr std::string_view TITLE = "召唤获得";
    static constexpr double PICTURE = 132.0;

    static void build(GameShell& app, engine::Control& root, WindowKind kind, WindowPayload& payload);
};

}  // namespace game

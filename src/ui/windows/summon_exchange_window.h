#pragma once

#include <string>

#include "shell/window_kind.h"

namespace engine {
class Control;
}

namespace game {

class GameShell;
class SummonExchangeDef;
struct WindowPayload;

// The window "summon_exchange": the stone wallet and one row per grand prize, with the way to its
// detail, to deploy it once owned, or to redeem it for stones. A redeem asks first, then the
// session spends and unlocks in one save; the window is built afresh after it.
class SummonExchangeWindow {
public:
    SummonExchangeWindow() = delete;

    static constexpr double WIDTH = 560.0;
    static constexpr double HEIGHT = 450.0;
    static constexpr std::string_view UNLOCKED = "已永久解锁";

    static void build(GameShell& app, engine::Control& root, WindowKind kind, WindowPayload& payload);
    // The press of a `Redeem_` button: asks, and on acceptance redeems.
    static void _redeem(GameShell& app, const SummonExchangeDef& exchange);
};

}  // namespace game

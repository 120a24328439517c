#pragma once

#include <string_view>

#include "shell/window_kind.h"

namespace engine {
class Control;
}

namespace game {

class GameShell;
struct WindowPayload;

// The bulk sale of the stash by rarity ("bulk_sell"): one row a rarity with what it would sell
// and fetch, quoted once when the window is built. A confirmed row sells exactly that quote, or
// nothing when the stash has changed since.
class BulkSellWindow {
public:
    BulkSellWindow() = delete;

    static constexpr std::string_view TITLE = "按品质一键出售";
    static constexpr double WIDTH = 520.0;
    static constexpr double HEIGHT = 432.0;
    static constexpr double ROW_WIDTH = 448.0;
    static constexpr double ROW_HEIGHT = 60.0;
    static constexpr double ROW_GAP = 10.0;
    static constexpr std::string_view RULES = "药品、收藏品、锁定物品不会被快速出售\n已装备及战备预留物品也会保留";

    static void build(GameShell& app, engine::Control& root, WindowKind kind, WindowPayload& payload);
};

}  // namespace game

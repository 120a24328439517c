#pragma once

#include <string_view>

#include "shell/window_kind.h"

namespace engine {
class Control;
}

namespace game {

class GameShell;
struct WindowPayload;

// One item and what can be done with it ("item"), in two contexts. Beside the raid bag: wear or
// replace gear, drink a potion, drop units at the slime's feet. Over the stash page: the sale
// price, change gear, sell, and for a collectible the way to the collection room. Both lock the
// item against bulk sales. The window reads everything when built; an action closes or rebuilds
// it rather than updating it.
class ItemWindow {
public:
    ItemWindow() = delete;

    static constexpr double RAID_WIDTH = 280.0;
    static constexpr double RAID_HEIGHT = 342.0;
    static constexpr double RAID_GAP = 16.0;  // left of the bag
    static constexpr double STASH_WIDTH = 312.0;
    static constexpr double STASH_HEIGHT = 290.0;
    static constexpr double STASH_RIGHT_MARGIN = 24.0;
    static constexpr double STASH_TOP = 156.0;

    static constexpr std::string_view LOCK_TOOLTIP = "同名物品共用锁定；只防止一键出售";
    static constexpr std::string_view UNLOCKED = "同名物品已解锁";
    static constexpr std::string_view LOCKED = "同名物品已锁定，一键出售会保留";
    static constexpr std::string_view COLLECTIBLE_TEXT = "可出售，或陈列产出金币。\n每种收藏品仅可陈列一件。";
    static constexpr std::string_view DROPPED = "物品已放在脚边";
    static constexpr std::string_view GEAR_CHANGED = "装备已更换";

    static void build(GameShell& app, engine::Control& root, WindowKind kind, WindowPayload& payload);
};

}  // namespace game

#pragma once

#include <array>
#include <string_view>

#include "shell/page_kind.h"

namespace engine {
class Control;
}

namespace game {

class GameShell;

// The camp storage, fifteen stacks a page, filtered by item category: the player opens an item's
// window from a cell, sells in bulk, sorts, and claims the loot that did not fit after a raid.
// The chosen category and page live in the shell's `stash_category` and `stash_page`, so they
// survive rebuilds; the page keeps nothing itself.
class StashPage {
public:
    StashPage() = delete;

    struct Category {
        std::string_view key;
        std::string_view caption;
        std::string_view icon;  // an icon key, or a picture path when it ends in ".svg"
    };
    static constexpr std::array<Category, 6> CATEGORIES = {{
        {"all", "全部", "filter"},
        {"weapon", "武器", "weapon"},
        {"armor", "护甲", "armor"},
        {"consumable", "消耗品", "potion"},
        {"material", "材料", "gel"},
        {"collectible", "收藏品", "assets/ui/icons/collection.svg"},
    }};
    static constexpr std::string_view ALL = "all";
    static constexpr int COLUMNS = 5;
    static constexpr int ROWS = 3;

    static constexpr std::string_view HINT = "点击物品查看详情";
    static constexpr std::string_view SORTED = "整理完成";
    static constexpr std::string_view CLAIMED = "已领取可容纳的战利品";

    static void build(GameShell& app, engine::Control& page, PageKind kind);
};

}  // namespace game

#pragma once

#include <array>
#include <string_view>

#include "shell/page_kind.h"

namespace engine {
class Control;
}

namespace game {

class GameShell;

// The camp's store, page "shop": the common header, a row of six category tabs and the body of the
// chosen tab (equipment, potions, slime cards, the summon shop or the skin placeholder). Rebuilt
// from scratch after every tab change, selection and purchase; the tab, filters, scroll offset and
// selected offer live in the shell's screen state. Stateless.
class ShopPage {
public:
    ShopPage() = delete;

    struct Tab {
        std::string_view key;
        std::string_view caption;
        std::string_view icon;
    };
    static constexpr std::array<Tab, 6> TABS = {{
        {"weapon", "武器", "weapon"},
        {"armor", "护甲", "armor"},
        {"consumable", "药品", "potion"},
        {"slime", "史莱姆", "slime"},
        {"summon", "召唤", "gem"},
        {"skin", "皮肤", "skin"},
    }};
    static constexpr std::string_view TITLE = "布丁商店";
    static constexpr std::string_view NO_GOODS = "本次远征暂无此类商品";
    static constexpr std::string_view SKIN_NOTE = "收藏内容尚未开放\n本版本无充值或付费流程";
    static constexpr double TAB_TOP = 92.0;
    static constexpr double TAB_HEIGHT = 48.0;

    // The page builder for PageKind::SHOP.
    static void build(GameShell& app, engine::Control& page, PageKind kind);
    static void _shop(GameShell& app, engine::Control& page);
    // The body of the summon tab.
    static void _summon_tab(GameShell& app, engine::Control& page);
    // The body of a tab with nothing for sale (the skins).
    static void _placeholder(GameShell& app, engine::Control& page);
};

}  // namespace game

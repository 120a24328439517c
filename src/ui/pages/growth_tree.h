#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/config/generated/config_types.h"
#include "engine/core/rect2.h"
#include "engine/core/vector2.h"

namespace engine {
class Control;
}

namespace game {

class Button;
class DragScroll;
class GameShell;
class GrowthChart;

// The growth tree of the upgrades page: the `upgrade` rows drawn as a trunk running left to right
// with short side branches hanging above and below it in turn, in a horizontally scrolling chart;
// the paging buttons under it; and the detail card of the selected node, which previews the value
// it changes and lights it. The selected node and the chart's offset live in the shell's
// `selected_upgrade` and `upgrade_scroll_x`; the offset is stored only when a node or the unlock
// button is pressed. Stateless.
class GrowthTree {
public:
    GrowthTree() = delete;

    struct Route {
        std::string_view branch;
        std::string_view caption;
        std::string_view icon;
    };
    static constexpr Route ROUTES[] = {
        {"main", "远征主线", "depart"},     {"pack", "背包扩容", "bag"},
        {"trade", "战利品经营", "sell"},    {"agility", "机动探索", "skill"},
        {"medicine", "药剂补给", "potion"}, {"courage", "攻击训练", "weapon"},
        {"guard", "生存训练", "shield"},
    };

    struct Effect {
        std::string_view stat;
        std::string_view caption;
        std::string_view unit;  // appended to values
    };
    static constexpr Effect EFFECTS[] = {
        {"raid_slots", "局内背包", " 格"},
        {"sale_percent", "出售金币加成", "%"},
        {"heal_bonus", "每瓶额外恢复生命", " 点"},
        {"damage_bonus", "攻击伤害加成", " 点"},
        {"max_hp", "最大生命", " 点"},
        {"move_speed", "移动速度", ""},
        {"search_reduction", "搜箱耗时缩短", "%"},
        {"use_reduction", "用药耗时缩短", "%"},
    };

    // Captions of branch nodes of ranks 1 to 4; later ranks show their digits.
    static constexpr std::string_view RANKS[] = {"Ⅰ", "Ⅱ", "Ⅲ", "Ⅳ"};
    static constexpr std::string_view MAIN_BRANCH = "main";
    static constexpr std::string_view NODE_PREFIX = "UpgradeNode_";

    // Chart geometry, in chart units (y downward).
    static constexpr double MAIN_SPACING = 202.0;
    static constexpr double FIRST_X = 74.0;
    static constexpr double TRUNK_Y = 157.0;
    static constexpr engine::Vector2 TRUNK_NODE = {138.0, 54.0};
    static constexpr engine::Vector2 BRANCH_NODE = {70.0, 48.0};
    static constexpr double BRANCH_SPACING = 86.0;
    static constexpr double UPPER_ROW_TOP = 40.0;
    static constexpr double LOWER_ROW_TOP = 230.0;
    static constexpr double CHART_HEIGHT = 311.0;
    // The view onto the chart, and how far a paging button moves it (two trunk columns).
    static constexpr engine::Vector2 VIEW = {592.0, 328.0};
    static constexpr double PAGE_STEP = 2.0 * MAIN_SPACING;
    static constexpr double DRAG_DEADZONE = 8.0;

    // The caption and icon of a branch, or null for a branch the game does not know.
    static const Route* route(std::string_view branch);
    // The caption and unit of a stat, or null.
    static const Effect* effect(std::string_view stat);
    // The caption of a branch node of `rank` (from 1): "Ⅰ" … "Ⅳ", then "5", "6" …
    static std::string rank_caption(int rank);

    // Adds the chart, the paging buttons and the detail card to the page; nothing when the pack
    // has no first trunk node.
    static void build(GameShell& app, engine::Control& page);

    // The node has no prerequisite or its prerequisite is lit.
    static bool _open(const GameShell& app, const UpgradeDef& row);
    static bool _owned(const GameShell& app, std::string_view upgrade_id);
    static void _link(GrowthChart& chart, engine::Vector2 from, engine::Vector2 to, bool unlocked);
    static Button* _node_button(GameShell& app, GrowthChart& chart, DragScroll& scroll, const UpgradeDef& row,
                                const engine::Rect2& rect, std::string_view caption);
    static void _detail(GameShell& app, engine::Control& page, DragScroll& scroll, const UpgradeDef& row,
                        int rank);
    // What the player has now of the stat the node raises, as the detail card shows it.
    static std::int64_t _current_value(const GameShell& app, const UpgradeDef& row);
    // The localized name of an upgrade row, or the id when the pack has no such row.
    static std::string _name(const GameShell& app, std::string_view upgrade_id);
};

}  // namespace game

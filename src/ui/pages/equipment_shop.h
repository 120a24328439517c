#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/vector2.h"

namespace engine {
class Control;
}

namespace game {

class GameShell;
class ShopOfferDef;

// The shop's weapon and armour tabs: the offers of the tab in rarity columns on the left (weapons
// filtered by profession), the detail card of the selected one on the right and its buy button,
// which buys one through the confirm window.
class EquipmentShop {
public:
    EquipmentShop() = delete;

    static constexpr std::array<std::string_view, 3> PROFESSIONS = {"warrior", "archer", "mage"};
    static constexpr double COLUMN_STEP = 155.0;
    static constexpr double ROW_STEP = 102.0;
    static constexpr double CARD_WIDTH = 147.0;
    static constexpr double WEAPON_CARD_HEIGHT = 94.0;
    static constexpr double ARMOR_CARD_HEIGHT = 228.0;
    static constexpr std::string_view NO_OFFER = "暂无可购买的装备";
    static constexpr std::string_view BOUGHT = "购买成功，已放入仓库";

    // Fills the page under the shop's tabs for `shop_category` "weapon" or "armor".
    static void build(GameShell& app, engine::Control& page);
    static void _card(GameShell& app, engine::Control& panel, const ShopOfferDef& offer, engine::Vector2 position,
                      bool weapon);
    static void _detail(GameShell& app, engine::Control& page, const ShopOfferDef& offer);

    // The distance between the cards of a column: ROW_STEP while the column's `room` holds them,
    // closer when it holds more, the cards overlapping with each name still showing.
    static double _row_step(std::size_t cards, double card_height, double room);
    // "战士专用" for a weapon, "全职业通用" for armour.
    static std::string _use(const GameShell& app, const ShopOfferDef& offer);
    // "伤害 +%d" for a weapon, "生命 +%d  ·  减伤 %d" for armour.
    static std::string _stats(const GameShell& app, const ShopOfferDef& offer);
};

}  // namespace game

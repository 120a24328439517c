#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace engine {
class Control;
}

namespace game {

class DragScroll;
class GameShell;
class ShopOfferDef;

// The shop's potion tab: family filters over a drag-scrolled grid of potion offers whose scroll
// offset survives rebuilds, the selected potion's detail and its buy button, which asks how many
// through the quantity window.
class PotionShop {
public:
    PotionShop() = delete;

    // The families in list order, which is also the order of the offers.
    static constexpr std::array<std::string_view, 7> FAMILIES = {"all",         "heal",    "regen", "speed",
                                                                 "max_health", "defense", "attack"};
    static constexpr std::array<std::string_view, 7> TITLES = {"全部", "恢复", "再生", "疾行", "强韧", "铁壁", "猛攻"};
    static constexpr double CARD_WIDTH = 194.0;
    static constexpr double CARD_HEIGHT = 100.0;
    static constexpr double CARD_GAP = 8.0;
    static constexpr int COLUMNS = 3;
    static constexpr std::int64_t MOST_AT_ONCE = 999;
    static constexpr std::string_view NOTE = "同类不叠加，高档替换低档";
    static constexpr std::string_view COINS_SHORT = "金币不足";

    // Fills the page under the shop's tabs for `shop_category` "consumable".
    static void build(GameShell& app, engine::Control& page);
    static void _card(GameShell& app, engine::Control& grid, const ShopOfferDef& offer, DragScroll& scroll, int index);
    static void _detail(GameShell& app, engine::Control& page, const ShopOfferDef& offer);
    // How many the wallet pays for at `price` each, at most MOST_AT_ONCE.
    static std::int64_t _most_affordable(std::int64_t coins, std::int64_t price);
};

}  // namespace game

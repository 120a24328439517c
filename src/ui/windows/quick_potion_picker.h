#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/control.h"

namespace game {

class Button;
class GameShell;
class Label;
class TextureRect;

// The body of the quick potion window: the potions of the raid bag as cards on the left, the
// chosen one's picture, name and effect on the right, and the buttons that clear the quick slot
// or make the chosen potion the quick one. Nothing is saved until a button says so. It follows
// every change of the session (the grid is rebuilt only when the potions or their counts
// change) and closes its own window when the raid ends for the hero.
class QuickPotionPicker : public engine::Control {
public:
    static constexpr std::string_view TITLE = "选择快捷药水";
    static constexpr double WIDTH = 800.0;
    static constexpr double HEIGHT = 450.0;
    static constexpr double CARD_WIDTH = 174.0;
    static constexpr double CARD_HEIGHT = 108.0;
    static constexpr double CARD_GAP = 8.0;
    static constexpr std::string_view EMPTY_BAG = "目前背包里面没有药水";
    static constexpr std::string_view NO_SELECTION = "选择一种药水";
    static constexpr std::string_view NO_SELECTION_HINT = "点击左侧药水查看效果";
    static constexpr std::string_view HINT = "点击使用 · 长按更换 · 选择时战斗继续";

    QuickPotionPicker();
    std::string_view get_class_name() const override { return "QuickPotionPicker"; }

    // Builds the window "quick_potion" into the root the window stack made.
    static void build(GameShell& app, engine::Control& root);

    GameShell* app = nullptr;
    std::string selected;
    // Potions and counts the grid was built from, in pack order.
    const std::vector<std::pair<std::string, std::int64_t>>& snapshot() const { return snapshot_; }

    void refresh();
    void select(const std::string& item_id);

private:
    void _setup(engine::Control& panel);
    void _rebuild_cards();
    void _show_selection();
    void _clear();
    void _confirm();
    bool _on_top() const;

    std::vector<std::pair<std::string, std::int64_t>> snapshot_;
    bool built_ = false;
    engine::Control* grid_ = nullptr;
    Label* empty_ = nullptr;
    TextureRect* picture_ = nullptr;
    Label* name_ = nullptr;
    Label* effect_ = nullptr;
    Button* confirm_ = nullptr;
    std::vector<std::pair<std::string, Button*>> cards_;
};

}  // namespace game

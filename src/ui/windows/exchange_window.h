#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/control.h"
#include "shell/window_kind.h"

namespace game {

class Button;
class GameShell;
class Label;
struct WindowPayload;

// The window behind the wallet's coin button: gems become coins in whole portions at the pack's
// rate. It keeps the chosen portions itself and reads the wallet anew on every press, so gems
// gained or spent while it is open clamp the portions at the next press. Each confirm window it
// opens pays out at most once; a refused or unsaved exchange leaves it open and usable.
class ExchangeWindow : public engine::Control {
public:
    static constexpr std::string_view TITLE = "钻石兑换金币";
    static constexpr double WIDTH = 560.0;
    static constexpr double HEIGHT = 450.0;
    static constexpr std::string_view CONFIRM_TITLE = "确认兑换？";

    ExchangeWindow();
    std::string_view get_class_name() const override { return "ExchangeWindow"; }

    // Builds the window "exchange" in its frame into the root the window stack made.
    static void build(GameShell& app, engine::Control& root, WindowKind kind, WindowPayload& payload);

    // Reads the wallet, clamps the portions to it and shows them with their cost and reward.
    void refresh();
    void minus();
    void plus();
    void maximum();
    // Asks to exchange the portions shown, when the button is usable and nothing lies over the
    // window.
    void confirm();

    std::int64_t portions() const { return portions_; }
    // Whole portions the gems held now pay for.
    std::int64_t limit() const;

private:
    void _setup();
    bool _on_top() const;
    // The callback of one confirm window: exchanges `count` portions.
    void _exchange(std::int64_t count);

    GameShell* app_ = nullptr;
    const engine::Control* root_ = nullptr;
    std::int64_t gem_cost_ = 1;
    std::int64_t coin_reward_ = 0;
    std::int64_t portions_ = 1;
    Label* balance_ = nullptr;
    Label* quantity_ = nullptr;
    Label* cost_ = nullptr;
    Label* reward_ = nullptr;
    Button* minus_ = nullptr;
    Button* plus_ = nullptr;
    Button* max_ = nullptr;
    Button* confirm_ = nullptr;
};

}  // namespace game

#pragma once

#include "engine/core/color.h"
#include "ui/kit/base_button.h"
#include "ui/kit/kit.h"

namespace game {

// The add button beside a balance of the wallet: a small rounded square with a plus sign in its
// accent, drawn in code. The whole box takes taps, not only the square; it takes no keyboard
// focus.
class WalletAddButton : public BaseButton {
public:
    static constexpr double SIZE = 48.0;
    static constexpr double SQUARE = 32.0;
    static constexpr double CORNER_RADIUS = 10.0;
    static constexpr double BORDER = 2.0;
    static constexpr double PLUS_LENGTH = 12.0;
    static constexpr double PLUS_WIDTH = 3.0;
    static constexpr engine::Color FILL = engine::Color::from_hex("303452");

    WalletAddButton() = default;
    explicit WalletAddButton(std::string name) : BaseButton(std::move(name)) {}

    std::string_view get_class_name() const override { return "WalletAddButton"; }

    engine::Color accent = Kit::YELLOW;

    // The colours of the look it has now: the square's fill, its border and the plus sign.
    struct Look {
        engine::Color fill;
        engine::Color border;
        engine::Color plus;
    };
    Look look() const;

protected:
    void _draw(engine::Canvas& canvas) override;
};

}  // namespace game

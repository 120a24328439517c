#pragma once

#include "ui/kit/base_button.h"

namespace engine {
class Canvas;
}

namespace game {

// A button that can hold the keyboard focus (by Tab or a click), where Enter or Space presses it
// as a tap would. While focused it shows a thin ring, so the player sees where the keys go.
class FocusButton : public BaseButton {
public:
    static constexpr double FOCUS_RING_WIDTH = 2.0;
    static constexpr double FOCUS_RING_RADIUS = 6.0;

    FocusButton() : FocusButton(std::string()) {}
    explicit FocusButton(std::string name);

    std::string_view get_class_name() const override { return "FocusButton"; }

protected:
    void _gui_input(const engine::InputEvent& event) override;
    // The ring around the whole rect, drawn only while focused.
    void _draw_focus(engine::Canvas& canvas) const;
};

}  // namespace game

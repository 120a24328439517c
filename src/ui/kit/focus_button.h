#pragma once

#include <string>

#include "engine/core/color.h"
#include "engine/core/text_style.h"
#include "ui/kit/base_button.h"

namespace engine {
class Canvas;
}

namespace game {

// A text button that can hold the keyboard focus (by Tab or a click), where Enter or Space
// presses it as a tap would. While focused it shows a thin ring, so the player sees where the
// keys go. Subclasses draw the text in the kit's face.
class FocusButton : public BaseButton {
public:
    static constexpr double FOCUS_RING_WIDTH = 2.0;
    static constexpr double FOCUS_RING_RADIUS = 6.0;

    FocusButton() : FocusButton(std::string()) {}
    explicit FocusButton(std::string name);

    std::string_view get_class_name() const override { return "FocusButton"; }

    const std::string& get_text() const { return text_; }
    void set_text(std::string text) { text_ = std::move(text); }
    double get_font_size() const { return font_size_; }
    void set_font_size(double size) { font_size_ = size; }
    engine::Color get_font_color() const { return font_color_; }
    void set_font_color(engine::Color color) { font_color_ = color; }
    // The kit's face at the button's size and colour.
    engine::TextStyle text_style() const;

protected:
    void _gui_input(const engine::InputEvent& event) override;
    // The ring around the whole rect, drawn only while focused.
    void _draw_focus(engine::Canvas& canvas) const;

private:
    std::string text_;
    double font_size_ = 18.0;
    engine::Color font_color_;
};

}  // namespace game

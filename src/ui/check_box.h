#pragma once

#include <string>

#include <sigc++/sigc++.h>

#include "engine/core/color.h"
#include "ui/focus_button.h"
#include "ui/kit/kit_picture.h"

namespace game {

// A box that a press ticks or unticks, drawn as one of two pictures from the control art with
// its text to the right; it can hold the keyboard focus, and Enter or Space toggles it then.
class CheckBox : public FocusButton {
public:
    static constexpr std::string_view UNCHECKED_KEY = "summon_unchecked";
    static constexpr std::string_view CHECKED_KEY = "summon_checked";
    static constexpr double ICON_SIZE = 30.0;
    static constexpr double ICON_SEPARATION = 6.0;

    CheckBox() : CheckBox(std::string()) {}
    explicit CheckBox(std::string name);

    std::string_view get_class_name() const override { return "CheckBox"; }

    bool is_checked() const { return checked_; }
    // Emits `toggled` when the state changes.
    void set_checked(bool checked);
    void toggle() { set_checked(!checked_); }

    const std::string& get_text() const { return text_; }
    void set_text(std::string text) { text_ = std::move(text); }
    double get_font_size() const { return font_size_; }
    void set_font_size(double size) { font_size_ = size; }
    engine::Color get_font_color() const { return font_color_; }
    void set_font_color(engine::Color color) { font_color_ = color; }

    // Where the picture and the text are drawn, in local units.
    engine::Rect2 icon_rect() const;
    engine::Vector2 text_position() const;

    sigc::signal<void(bool)> toggled;

protected:
    void _draw(engine::Canvas& canvas) override;

private:
    std::string text_;
    double font_size_ = 18.0;
    engine::Color font_color_;
    bool checked_ = false;
    KitPicture unchecked_;
    KitPicture checked_picture_;
};

}  // namespace game

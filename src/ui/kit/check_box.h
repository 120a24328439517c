#pragma once

#include <string>

#include <sigc++/sigc++.h>

#include "ui/kit/focus_button.h"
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

    // Where the picture and the text are drawn, in local units.
    engine::Rect2 icon_rect() const;
    engine::Vector2 text_position() const;

    sigc::signal<void(bool)> toggled;

protected:
    void _draw(engine::Canvas& canvas) override;

private:
    bool checked_ = false;
    KitPicture unchecked_;
    KitPicture checked_picture_;
};

}  // namespace game

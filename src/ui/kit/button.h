#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/text_style.h"
#include "ui/kit/base_button.h"
#include "ui/kit/frame.h"
#include "ui/kit/kit_picture.h"

namespace engine {
class Tween;
}

namespace game {

// The kit's standard button: a frame and a text colour for each look (normal, hover, pressed,
// disabled), an optional icon left of the text, and the press feedback: it dips to 0.97 of its
// scale while held and springs back in 0.12 s (at once, and without the dip, under reduced
// motion, which it asks of the nearest `KitHost` above it).
class Button : public BaseButton {
public:
    static constexpr double PRESS_SCALE = 0.97;
    static constexpr double PRESS_RETURN_SECONDS = 0.12;
    static constexpr double ICON_MAX_WIDTH = 34.0;
    static constexpr double ICON_SEPARATION = 8.0;

    Button() = default;
    explicit Button(std::string name) : BaseButton(std::move(name)) {}

    std::string_view get_class_name() const override { return "Button"; }

    const std::string& get_text() const { return text_; }
    void set_text(std::string text) { text_ = std::move(text); }
    double get_font_size() const { return font_size_; }
    void set_font_size(double size) { font_size_ = size; }
    // Package path of the icon; empty for none.
    const std::string& get_icon_path() const { return icon_.path(); }
    void set_icon_path(std::string path) { icon_.set_path(std::move(path)); }

    // The frame and the text colour of a look; DrawMode::HOVER's frame also serves while hovered.
    Frame& frame(DrawMode mode) { return frames_[static_cast<int>(mode)]; }
    const Frame& frame(DrawMode mode) const { return frames_[static_cast<int>(mode)]; }
    void set_frame(DrawMode mode, Frame frame) { frames_[static_cast<int>(mode)] = std::move(frame); }
    engine::Color get_font_color(DrawMode mode) const { return font_colors_[static_cast<int>(mode)]; }
    void set_font_color(DrawMode mode, engine::Color color) { font_colors_[static_cast<int>(mode)] = color; }

    // The per-control scale the press feedback returns to (the raid HUD scales some controls).
    double get_hud_control_scale() const { return hud_control_scale_; }
    void set_hud_control_scale(double scale);

    // Whether the nearest `KitHost` above the button (itself included) asks for reduced motion;
    // false with none.
    bool reduced_motion() const;
    // The running spring-back of the press feedback, or null.
    const std::shared_ptr<engine::Tween>& feedback_tween() const { return feedback_; }

    // Where the icon and the text are drawn inside the content rectangle, in local units (an
    // empty rectangle for what is not shown).
    engine::Rect2 icon_rect() const;
    engine::Vector2 text_position() const;
    engine::TextStyle text_style() const;

protected:
    void _draw(engine::Canvas& canvas) override;
    void _on_button_down() override;
    void _on_button_up() override;
    void _on_freed_by_press() override;

private:
    void _stop_feedback();
    engine::Rect2 _content_rect() const;
    engine::Vector2 _icon_size() const;

    std::string text_;
    KitPicture icon_;
    double font_size_ = 20.0;
    std::array<Frame, 4> frames_;
    std::array<engine::Color, 4> font_colors_{};
    double hud_control_scale_ = 1.0;
    std::shared_ptr<engine::Tween> feedback_;
};

}  // namespace game

#pragma once

#include <string>

#include "engine/core/control.h"
#include "engine/core/text_style.h"

namespace game {

enum class VerticalAlignment { top, center, bottom };

// A text in a rectangle, in the kit's face at its own size, aligned on both axes; it may wrap at
// word boundaries within its width. Its minimum size is zero, so a long text never enlarges it.
class Label : public engine::Control {
public:
    Label() = default;
    explicit Label(std::string name) : engine::Control(std::move(name)) {}

    std::string_view get_class_name() const override { return "Label"; }

    const std::string& get_text() const { return text_; }
    void set_text(std::string text) { text_ = std::move(text); }
    double get_font_size() const { return font_size_; }
    void set_font_size(double size) { font_size_ = size; }
    engine::Color get_color() const { return color_; }
    void set_color(engine::Color color) { color_ = color; }
    engine::HorizontalAlignment get_align() const { return align_; }
    void set_align(engine::HorizontalAlignment align) { align_ = align; }
    VerticalAlignment get_vertical_align() const { return vertical_align_; }
    void set_vertical_align(VerticalAlignment align) { vertical_align_ = align; }
    // Wraps at line-break opportunities (between words, and between Chinese characters).
    bool is_autowrap() const { return autowrap_; }
    void set_autowrap(bool wrap) { autowrap_ = wrap; }
    double get_outline_size() const { return outline_size_; }
    engine::Color get_outline_color() const { return outline_color_; }
    void set_outline(double size, engine::Color color) {
        outline_size_ = size;
        outline_color_ = color;
    }

    // The style the text is drawn with.
    engine::TextStyle text_style() const;
    // Where the laid-out text block starts and its size, in local units.
    engine::Rect2 text_rect() const;

protected:
    void _draw(engine::Canvas& canvas) override;

private:
    std::string text_;
    double font_size_ = 18.0;
    engine::Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    engine::HorizontalAlignment align_ = engine::HorizontalAlignment::left;
    VerticalAlignment vertical_align_ = VerticalAlignment::center;
    bool autowrap_ = false;
    double outline_size_ = 0.0;
    engine::Color outline_color_{0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace game

#pragma once

#include <string>

#include "engine/core/control.h"
#include "engine/core/text_style.h"

namespace game {

// A text drawn with a whole text style of its own (face, line spacing, outline), for the few
// texts the kit's labels do not cover: the title's name lines, with their outlined shadow, and
// the policy text, with its extra line spacing. It wraps at its own width when `wrap` is on and
// sits at the top or in the vertical middle of its rect. Transparent to pointer input.
class TextBlock : public engine::Control {
public:
    TextBlock();
    explicit TextBlock(std::string name);

    std::string_view get_class_name() const override { return "TextBlock"; }

    const std::string& get_text() const { return text_; }
    void set_text(std::string text) { text_ = std::move(text); }
    // The style to draw with; its wrap width is set from the rect when `wrap` is on.
    engine::TextStyle style;
    bool wrap = false;
    bool centre_vertically = false;
    // A shadow (the style's shadow colour and offset) that carries an outline of its own, this
    // wide; 0 draws the shadow as plain glyphs.
    double shadow_outline = 0.0;

    // The style as drawn: `style` with the wrap width of the rect when wrapping.
    engine::TextStyle drawn_style() const;
    // The laid-out text block in local units.
    engine::Rect2 text_rect() const;

protected:
    void _draw(engine::Canvas& canvas) override;

private:
    std::string text_;
};

}  // namespace game

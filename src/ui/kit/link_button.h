#pragma once

#include <string>

#include "ui/kit/focus_button.h"

namespace game {

// A text that reads as a link: coloured and underlined, pressed like a button, and pressed by
// Enter or Space while it holds the keyboard focus. Its size is its text's, from `fit`.
class LinkButton : public FocusButton {
public:
    static constexpr double UNDERLINE_WIDTH = 1.5;
    // Where the underline runs, as a share of the line box: just below the glyphs.
    static constexpr double UNDERLINE_AT = 0.93;

    LinkButton() : LinkButton(std::string()) {}
    explicit LinkButton(std::string name);

    std::string_view get_class_name() const override { return "LinkButton"; }

    // The laid-out size of the text.
    engine::Vector2 text_size() const;
    // Sizes the link to its text, keeping its position.
    void fit();

protected:
    void _draw(engine::Canvas& canvas) override;
};

}  // namespace game

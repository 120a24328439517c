#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/text_style.h"
#include "engine/core/vector2.h"

namespace engine {

// Text metrics in logical units, for layout without a display. The SDL backend measures with the
// real fonts; tests may use a fixed-advance fake.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;

    // The lines a text is shown in: split at line feeds and, when the style has a wrap width, at
    // line-break opportunities so that each line fits (a word longer than the width is broken
    // between characters). Spaces at a wrap point are dropped. An empty text is one empty line.
    virtual std::vector<std::string> wrap_lines(std::string_view text, const TextStyle& style) = 0;
    // The advance width of one line as shaped, without wrapping.
    virtual double line_width(std::string_view line, const TextStyle& style) = 0;
    // The distance from one line's top to the next line's top, line spacing included.
    virtual double line_height(const TextStyle& style) = 0;
    // The laid-out block: the widest line by the height of all lines (no spacing after the last).
    virtual Vector2 measure(std::string_view text, const TextStyle& style) = 0;
};

}  // namespace engine

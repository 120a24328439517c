#pragma once

#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/vector2.h"

namespace engine {

enum class HorizontalAlignment { left, center, right };

// Which font to use. The packaged file (a package path) is tried first; then each family in
// order, by its installed name; a generic name ("sans-serif", "serif", "monospace") matches the
// best installed font for Simplified Chinese. A family with no face of the exact weight is served
// by its nearest static weight.
struct FontDescription {
    std::vector<std::string> families;
    int weight = 400;    // OpenType weight, 100 (thin) to 900 (black)
    double size = 18.0;  // logical units
    std::string file;    // package path of a font file, or empty

    bool operator==(const FontDescription& o) const = default;
};

// How a text is drawn and laid out. Metrics and wrapping use the glyphs alone: the outline and
// the shadow paint outside the laid-out box.
struct TextStyle {
    FontDescription font;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    // Width of the outline band centred on the glyph edges (half of it lies outside the glyphs);
    // 0 for none. The outline is painted under the fill.
    double outline_size = 0.0;
    Color outline_color{0.0f, 0.0f, 0.0f, 1.0f};
    // A copy of the glyphs in the shadow colour, moved by the offset, under everything else;
    // a transparent shadow colour means no shadow.
    Vector2 shadow_offset;
    Color shadow_color{0.0f, 0.0f, 0.0f, 0.0f};
    HorizontalAlignment align = HorizontalAlignment::left;
    // Above 0, lines wrap at this width and are aligned within it; otherwise lines break only at
    // line feeds and are aligned within the widest line.
    double wrap_width = 0.0;
    // Extra space between two lines (may be negative).
    double line_spacing = 0.0;

    bool operator==(const TextStyle& o) const = default;
};

}  // namespace engine

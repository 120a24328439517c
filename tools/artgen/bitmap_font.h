#pragma once

#include <string_view>

#include "engine/sdl/image_writer.h"

namespace game {

// A 5 by 7 pixel font for the contact sheet's labels: lower-case letters, digits and the
// punctuation of ids and paths. Anything else is drawn as a small box.
class BitmapFont {
public:
    static constexpr int GLYPH_WIDTH = 5;
    static constexpr int GLYPH_HEIGHT = 7;
    static constexpr int ADVANCE = 6;

    // Draws `text` with its top-left corner at (x, y), each font pixel `scale` pixels wide.
    static void draw(engine::ImageWriter::Image& image, std::string_view text, int x, int y, int scale,
                     const unsigned char rgb[3]);
};

}  // namespace game

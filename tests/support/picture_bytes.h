#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game::fixture {

// Picture files built in code, hostile ones included: a PNG of any size whose rows are all there
// costs a few bytes per 1,000 of its pixels, so tests can hand the decoders files that ask for
// gigabytes.
class PictureBytes {
public:
    // An 8-bit RGBA PNG of width x height whose first `rows` rows (all zero) are present; fewer
    // rows than the height make a picture that ends early. The image data is one deflate block in
    // which every 258 zero bytes take two bits.
    static std::string png(std::uint32_t width, std::uint32_t height, std::uint32_t rows);
    static std::string png(std::uint32_t width, std::uint32_t height) { return png(width, height, height); }
    // An SVG holding one rectangle; each attribute is left out when empty.
    static std::string svg(std::string_view width, std::string_view height, std::string_view view_box = {});
};

}  // namespace game::fixture

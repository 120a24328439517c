#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/image_decoder.h"

namespace engine {

// A picture's pixel size read from its header alone, and the one bound every picture the game
// reads must keep before any pixel is decoded. A file's header is all a hostile picture needs to
// ask for gigabytes, so the size is judged first, from a few bytes.
class PictureHeader {
public:
    using Size = ImageDecoder::Size;

    static constexpr int MAX_SIDE = 8192;
    // Straight RGBA, as the decoders hand pictures over.
    static constexpr std::uint64_t DECODED_PIXEL_BYTES = 4;
    static constexpr std::uint64_t MAX_DECODED_BYTES = std::uint64_t{64} << 20;
    // SVG lengths in absolute units become pixels at this resolution, as the rasteriser takes them.
    static constexpr double SVG_DPI = 96.0;

    // The size the picture's header gives, for the format named by the path's extension (".svg",
    // any case; anything else is PNG): PNG from IHDR; SVG from the root element's width and height,
    // each replaced by the viewBox's when absent, zero or a percentage, in px, pt, pc, mm, cm or in,
    // rounded up to whole pixels. False with `error` when the header gives no usable size or one
    // beyond the bound; `out` holds what was read whenever a size was read at all.
    static bool read(std::string_view path, std::string_view bytes, Size& out, std::string& error);
    static bool read_png(std::string_view bytes, Size& out, std::string& error);
    static bool read_svg(std::string_view bytes, Size& out, std::string& error);

    // At least one pixel, at most MAX_SIDE a side and MAX_DECODED_BYTES decoded.
    static bool within_bound(Size size);
    static std::uint64_t decoded_bytes(Size size);
    static bool is_svg_path(std::string_view path);
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/image_decoder.h"

struct SDL_Surface;

namespace engine {

// Pictures through SDL_image: PNG decoded to a surface, SVG parsed and rasterised at its own size.
// Needs no video subsystem, so the pack check runs it headless; the texture cache loads through
// the same calls, so the check and the game agree on every file.
//
// Every decode first reads the picture's size from its header and refuses one beyond the
// PictureHeader bound, before any pixel buffer exists; an SVG is rasterised at exactly the size
// its header gave, whatever its body claims later. Large decodes take turns, at most
// MAX_LARGE_DECODES at once in the whole process, so the pack check's parallel prefetch holds a
// bounded amount of pixels whatever the pack holds.
class SdlImageDecoder : public ImageDecoder {
public:
    // Decoded pictures above this many bytes count as large.
    static constexpr std::uint64_t LARGE_DECODE_BYTES = std::uint64_t{4} << 20;
    static constexpr int MAX_LARGE_DECODES = 2;

    // Readies the PNG loader and SDL's CPU feature flags once, so decodes on several threads never
    // race to set them up.
    SdlImageDecoder();

    bool decode(std::string_view path, std::string_view bytes, Size& out, std::string& error) const override;

    // The decoded picture as a new surface the caller frees; null with `error` when it does not
    // decode or is beyond the bound. A ".svg" path (any case) is SVG; any other path must be PNG.
    static SDL_Surface* load_surface(std::string_view path, std::string_view bytes, std::string& error);
    static SDL_Surface* load_png(std::string_view bytes, std::string& error);
    static SDL_Surface* load_svg(std::string_view bytes, std::string& error);
    // A picture file at any path (a screenshot, a tool's input), read within the package file cap.
    static SDL_Surface* load_file(const std::filesystem::path& path, std::string& error);
    static bool is_svg_path(std::string_view path);
};

}  // namespace engine

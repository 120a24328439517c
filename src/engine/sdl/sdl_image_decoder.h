#pragma once

#include <string>
#include <string_view>

#include "engine/core/image_decoder.h"

struct SDL_Surface;

namespace engine {

// Pictures through SDL_image: PNG decoded to a surface, SVG parsed and rasterised at its own size.
// Needs no video subsystem, so the pack check runs it headless; the texture cache loads through
// the same call, so the check and the game agree on every file.
class SdlImageDecoder : public ImageDecoder {
public:
    // Readies the PNG loader and SDL's CPU feature flags once, so decodes on several threads never
    // race to set them up.
    SdlImageDecoder();

    bool decode(std::string_view path, std::string_view bytes, Size& out, std::string& error) const override;

    // The decoded picture as a new surface the caller frees; null with `error` when it does not
    // decode. A ".svg" path is rasterised at the picture's own size; any other path must be PNG.
    static SDL_Surface* load_surface(std::string_view path, std::string_view bytes, std::string& error);
    static bool is_svg_path(std::string_view path);
};

}  // namespace engine

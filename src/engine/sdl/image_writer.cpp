/*
 * Moves pictures between SDL surfaces and plain RGBA byte vectors. The SVG and file loaders each
 * produce a surface, and both go through take_surface, which turns any pixel format into tightly
 * packed rows. Writing goes the other way: the caller's bytes are wrapped in a surface and handed
 * to PngEncoder. Failures end in _fail, which stores the message and returns false; a later
 * success does not clear that message.
 */
#include "engine/sdl/image_writer.h"

#include <cstring>
#include <system_error>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/picture_header.h"
#include "engine/sdl/png_encoder.h"
#include "engine/sdl/sdl_image_decoder.h"

namespace engine {

namespace {

// Copies any surface into straight RGBA bytes and frees it.
bool take_surface(SDL_Surface* surface, ImageWriter::Image& out, std::string& error) {
    // RGBA32 names the byte order in memory, so the bytes come out R, G, B, A on little and big
    // endian machines alike.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) {
        error = std::string("cannot convert the picture: ") + SDL_GetError();
        return false;
    }
    ImageWriter::Image image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.rgba.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
    const auto* source = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are copied one at a time because pitch may exceed w * 4. A picture 3 pixels wide
        // takes 12 bytes a row here, whatever padding SDL adds.
        std::memcpy(image.rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->w) * 4,
                    source + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch),
                    static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_FreeSurface(rgba);
    // The output is replaced only here, so a failed conversion leaves the caller's image as it
    // was.
    out = std::move(image);
    return true;
}

}  // namespace

bool ImageWriter::_fail(std::string message) {
    last_error_ = std::move(message);
    return false;
}

bool ImageWriter::rasterize_svg(std::string_view svg, Image& out) {
    return rasterize_svg(svg, 0, 0, out);
}

bool ImageWriter::rasterize_svg(std::string_view svg, int width, int height, Image& out) {
    std::string error;
    SDL_Surface* surface = nullptr;
    // One missing dimension is enough to fall back to the drawing's own size: 200x0 ignores the
    // 200.
    if (width <= 0 || height <= 0) {
        surface = SdlImageDecoder::load_svg(svg, error);
    } else if (!PictureHeader::within_bound({width, height})) {
        error = "the asked size " + std::to_string(width) + "x" + std::to_string(height) + " is beyond the picture bound";
    } else {
        // nanosvg parses in place, so it gets its own terminated copy.
        std::string text(svg);
        // The stream reads straight from text without copying it, so text has to live until
        // SDL_RWclose.
        SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
        if (!rw) return _fail(std::string("cannot read the drawing: ") + SDL_GetError());
        surface = IMG_LoadSizedSVG_RW(rw, width, height);
        SDL_RWclose(rw);
        if (!surface) error = std::string("SVG unreadable: ") + IMG_GetError();
    }
    // take_surface frees the surface whether it succeeds or not, so nothing is left to release on
    // either path.
    if (!surface || !take_surface(surface, out, error)) return _fail(error);
    return true;
}

bool ImageWriter::read(const std::filesystem::path& path, Image& out) {
    std::string error;
    SDL_Surface* surface = SdlImageDecoder::load_file(path, error);
    if (!surface || !take_surface(surface, out, error)) return _fail(error);
    return true;
}

bool ImageWriter::write_png(const Image& image, const std::filesystem::path& path) {
    // SDL will read width * height * 4 bytes through a bare pointer, so the vector must hold
    // exactly that many: 2x3 pixels need 24.
    if (image.empty() || image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        return _fail("no picture to write to " + path.string());
    }
    std::error_code code;
    // The error code is not examined here; if the folder cannot be made, opening the file in save
    // fails and reports it.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), code);
    // The surface borrows the image's pixels, and SDL_FreeSurface leaves such memory alone, so the
    // vector keeps its ownership.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                                              image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return _fail(std::string("cannot wrap the picture: ") + SDL_GetError());
    std::string error;
    const bool ok = PngEncoder::save(surface, path, error);
    SDL_FreeSurface(surface);
    if (!ok) return _fail(error);
    return true;
}

}  // namespace engine

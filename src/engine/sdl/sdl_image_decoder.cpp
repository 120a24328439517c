#include "engine/sdl/sdl_image_decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <semaphore>

#include "engine/core/package_files.h"
#include "engine/core/picture_header.h"

namespace engine {

namespace {

// SDL works out the CPU's features on first use, and that detection is not thread-safe: pictures
// first decoded on several threads at once can leave the flags without SSE2 for the rest of the
// process, and then SDL has no audio format converters at all, so no sound loads. Settle the
// flags once here; threads arriving meanwhile wait for it.
void settle_cpu_features() {
    static const bool settled = SDL_SIMDGetAlignment() > 0;
    (void)settled;
}

std::counting_semaphore<SdlImageDecoder::MAX_LARGE_DECODES>& large_decodes() {
    static std::counting_semaphore<SdlImageDecoder::MAX_LARGE_DECODES> turns(SdlImageDecoder::MAX_LARGE_DECODES);
    return turns;
}

// Holds one of the large decodes' turns for its lifetime, when the picture is large.
class LargeDecodeTurn {
public:
    explicit LargeDecodeTurn(PictureHeader::Size size)
        : large_(PictureHeader::decoded_bytes(size) > SdlImageDecoder::LARGE_DECODE_BYTES) {
        if (large_) large_decodes().acquire();
    }
    ~LargeDecodeTurn() {
        if (large_) large_decodes().release();
    }
    LargeDecodeTurn(const LargeDecodeTurn&) = delete;
    LargeDecodeTurn& operator=(const LargeDecodeTurn&) = delete;

private:
    bool large_;
};

enum class Format { png, svg };

SDL_Surface* decode_bounded(Format format, std::string_view bytes, std::string& error) {
    PictureHeader::Size size;
    const bool header = format == Format::svg ? PictureHeader::read_svg(bytes, size, error)
                                              : PictureHeader::read_png(bytes, size, error);
    if (!header) return nullptr;
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = "picture too large";
        return nullptr;
    }
    settle_cpu_features();
    const LargeDecodeTurn turn(size);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        error = std::string("cannot open the picture: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Surface* surface = nullptr;
    if (format == Format::svg) {
        // Fitted into the header's size, so a nested or later size cannot make it larger.
        surface = IMG_LoadSizedSVG_RW(rw, size.width, size.height);
        if (!surface) error = std::string("SVG unreadable: ") + IMG_GetError();
    } else {
        surface = IMG_LoadPNG_RW(rw);
        if (!surface) error = std::string("image unreadable: ") + IMG_GetError();
    }
    SDL_RWclose(rw);
    if (surface && !PictureHeader::within_bound({surface->w, surface->h})) {
        error = surface->w <= 0 || surface->h <= 0 ? "empty picture" : "picture decoded larger than its header says";
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

}  // namespace

SdlImageDecoder::SdlImageDecoder() {
    settle_cpu_features();
    IMG_Init(IMG_INIT_PNG);
}

bool SdlImageDecoder::is_svg_path(std::string_view path) { return PictureHeader::is_svg_path(path); }

SDL_Surface* SdlImageDecoder::load_surface(std::string_view path, std::string_view bytes, std::string& error) {
    return decode_bounded(is_svg_path(path) ? Format::svg : Format::png, bytes, error);
}

SDL_Surface* SdlImageDecoder::load_png(std::string_view bytes, std::string& error) {
    return decode_bounded(Format::png, bytes, error);
}

SDL_Surface* SdlImageDecoder::load_svg(std::string_view bytes, std::string& error) {
    return decode_bounded(Format::svg, bytes, error);
}

SDL_Surface* SdlImageDecoder::load_file(const std::filesystem::path& path, std::string& error) {
    std::string bytes;
    if (!PackageFiles::read_file(path, bytes, error)) return nullptr;
    SDL_Surface* surface = load_surface(path.string(), bytes, error);
    if (!surface) error = path.string() + ": " + error;
    return surface;
}

bool SdlImageDecoder::decode(std::string_view path, std::string_view bytes, Size& out, std::string& error) const {
    SDL_Surface* surface = load_surface(path, bytes, error);
    if (!surface) return false;
    out = Size{surface->w, surface->h};
    SDL_FreeSurface(surface);
    return true;
}

}  // namespace engine

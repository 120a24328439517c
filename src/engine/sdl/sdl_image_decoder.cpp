#include "engine/sdl/sdl_image_decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>

namespace engine {

namespace {

bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char c = text[text.size() - suffix.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

// SDL works out the CPU's features on first use, and that detection is not thread-safe: pictures
// first decoded on several threads at once can leave the flags without SSE2 for the rest of the
// process, and then SDL has no audio format converters at all, so no sound loads. Settle the
// flags once here; threads arriving meanwhile wait for it.
void settle_cpu_features() {
    static const bool settled = SDL_SIMDGetAlignment() > 0;
    (void)settled;
}

}  // namespace

SdlImageDecoder::SdlImageDecoder() {
    settle_cpu_features();
    IMG_Init(IMG_INIT_PNG);
}

bool SdlImageDecoder::is_svg_path(std::string_view path) { return ends_with_ignoring_case(path, ".svg"); }

SDL_Surface* SdlImageDecoder::load_surface(std::string_view path, std::string_view bytes, std::string& error) {
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = "picture too large";
        return nullptr;
    }
    settle_cpu_features();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        error = std::string("cannot open the picture: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Surface* surface = nullptr;
    if (is_svg_path(path)) {
        surface = IMG_LoadSVG_RW(rw);
        if (!surface) error = std::string("SVG unreadable: ") + IMG_GetError();
    } else {
        surface = IMG_LoadPNG_RW(rw);
        if (!surface) error = std::string("image unreadable: ") + IMG_GetError();
    }
    SDL_RWclose(rw);
    if (surface && (surface->w <= 0 || surface->h <= 0)) {
        SDL_FreeSurface(surface);
        error = "empty picture";
        return nullptr;
    }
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

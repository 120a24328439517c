/*
 * Copies the renderer's current output into a memory surface, makes it opaque and passes it to the
 * PNG encoder.
 */
#include "engine/sdl/screenshot.h"

#include <SDL.h>

#include "engine/sdl/png_encoder.h"

namespace engine {

SDL_Surface* Screenshot::read_pixels(SDL_Renderer* renderer, std::string& error) {
    if (!renderer) {
        error = "no renderer";
        return nullptr;
    }
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        error = std::string("no output to read: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        error = std::string("no memory for the picture: ") + SDL_GetError();
        return nullptr;
    }
    // The viewport and clip are those of the drawing; read the whole output.
    SDL_Rect saved_viewport;
    SDL_RenderGetViewport(renderer, &saved_viewport);
    SDL_RenderSetViewport(renderer, nullptr);
    const int status = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch);
    // Put back before the status is checked, so a failed read also leaves the drawing's viewport
    // in place.
    SDL_RenderSetViewport(renderer, &saved_viewport);
    if (status != 0) {
        error = std::string("reading the pixels failed: ") + SDL_GetError();
        SDL_FreeSurface(surface);
        return nullptr;
    }
    // What is on screen is opaque whatever the alpha the renderer kept.
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    auto* px = static_cast<Uint32*>(surface->pixels);
    for (int y = 0; y < h; ++y) {
        // The pitch counts bytes and may include padding, so rows are stepped by it, not by the
        // width: with a pitch of 400, row 2 starts at pixel 200.
        Uint32* row = px + y * (surface->pitch / 4);
        // Sets only the alpha byte: 0x80102030 becomes 0xFF102030.
        for (int x = 0; x < w; ++x) row[x] |= 0xFF000000u;
    }
    return surface;
}

bool Screenshot::save_png(SDL_Renderer* renderer, const std::string& path, std::string& error, int* width,
                          int* height) {
    SDL_Surface* surface = read_pixels(renderer, error);
    if (!surface) return false;
    // The size is given once the read succeeds, even if saving then fails; after a failed read
    // both stay untouched.
    if (width) *width = surface->w;
    if (height) *height = surface->h;
    // The result is held so that the surface is freed either way.
    const bool ok = PngEncoder::save(surface, path, error);
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace engine

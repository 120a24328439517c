#pragma once

#include <string>

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

// Reads back what the renderer drew (the whole viewport, in pixels) and saves it as PNG. Read
// before the frame is presented: after a present the back buffer's content is undefined.
class Screenshot {
public:
    // A new ARGB8888 surface the caller frees; null with `error`.
    static SDL_Surface* read_pixels(SDL_Renderer* renderer, std::string& error);
    // Writes the renderer's pixels to `path`; the image size goes to width and height. False with
    // `error` when nothing could be read or the whole file was not written and closed.
    static bool save_png(SDL_Renderer* renderer, const std::string& path, std::string& error, int* width = nullptr,
                         int* height = nullptr);
};

}  // namespace engine

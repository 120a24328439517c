#pragma once

#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace engine {

// The window (or memory surface) and the renderer that draws on it. Textures and text caches
// hold a shared pointer to it, so the renderer is destroyed only after the last texture made
// with it. Keeps the SDL video subsystem initialised while it lives.
class RenderDevice {
public:
    // A resizable window with its renderer; `software` asks for the software renderer, otherwise
    // the best accelerated one is used and software is the fallback.
    static std::shared_ptr<RenderDevice> create_window(const std::string& title, int width, int height, bool software,
                                                       std::string& error);
    // A software renderer drawing into a memory surface, with no window at all.
    static std::shared_ptr<RenderDevice> create_offscreen(int width, int height, std::string& error);

    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }     // null for an offscreen device
    SDL_Surface* surface() const { return surface_; }  // null for a window
    bool is_software() const { return software_; }
    // The pixels the software renderer draws on now, for drawing of our own between its calls
    // (once what it has queued is flushed): null on a GPU, while a texture is its target, for a
    // surface that must be locked, or where it would place drawing other than one to one (a
    // viewport, scale or logical size of its own).
    SDL_Surface* software_surface() const;
    // Size of the drawable area in pixels (larger than the window's size on high-density screens).
    int pixel_width() const;
    int pixel_height() const;

private:
    RenderDevice() = default;

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool software_ = false;
    bool video_ = false;
};

}  // namespace engine

/*
 * Sets up an SDL renderer over either a resizable window or a plain memory surface, and owns it
 * together with SDL's video subsystem. Both factories fill a device step by step and return null
 * with an error text when a step fails; the destructor then releases whatever exists so far.
 * Drawing code can ask for the raw pixel surface, which is given only while pixel and renderer
 * coordinates agree.
 */
#include "engine/sdl/render_device.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine {

namespace {

bool init_video(std::string& error) {
    // The phone's back button arrives as a key (a go-back request) instead of ending the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // SDL counts subsystem starts, so devices may overlap as long as each successful start is
    // matched by one quit in the destructor.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL video init failed: ") + SDL_GetError();
        return false;
    }
    // PNG decoding is loaded on first use; SVG needs no init.
    IMG_Init(IMG_INIT_PNG);
    return true;
}

// A failed query counts as not software, which keeps software_surface from handing out pixels.
bool renderer_is_software(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

}  // namespace

std::shared_ptr<RenderDevice> RenderDevice::create_window(const std::string& title, int width, int height,
                                                          bool software, std::string& error) {
    std::shared_ptr<RenderDevice> device(new RenderDevice());
    if (!init_video(error)) return nullptr;
    // Set only after a successful start, so the destructor does not quit a subsystem that this
    // device never started.
    device->video_ = true;
    device->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!device->window_) {
        error = std::string("window creation failed: ") + SDL_GetError();
        return nullptr;
    }
    if (!software) {
        device->renderer_ = SDL_CreateRenderer(device->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    }
    // Reached both when software was asked for and when the accelerated renderer could not be
    // made, so a machine without usable acceleration still gets a device.
    if (!device->renderer_) {
        // Keep the software path off the GPU: otherwise SDL presents its window surface through
        // an OpenGL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        device->renderer_ = SDL_CreateRenderer(device->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!device->renderer_) {
        error = std::string("renderer creation failed: ") + SDL_GetError();
        return nullptr;
    }
    // The renderer is asked rather than the software argument, because the fallback above may have
    // changed the kind.
    device->software_ = renderer_is_software(device->renderer_);
    // SDL draws lines and filled rectangles without blending by default, which would ignore their
    // alpha.
    SDL_SetRenderDrawBlendMode(device->renderer_, SDL_BLENDMODE_BLEND);
    return device;
}

std::shared_ptr<RenderDevice> RenderDevice::create_offscreen(int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "offscreen size must be positive";
        return nullptr;
    }
    std::shared_ptr<RenderDevice> device(new RenderDevice());
    if (!init_video(error)) return nullptr;
    device->video_ = true;
    device->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!device->surface_) {
        error = std::string("offscreen surface failed: ") + SDL_GetError();
        return nullptr;
    }
    // The renderer draws straight into surface_, so that surface must outlive it.
    device->renderer_ = SDL_CreateSoftwareRenderer(device->surface_);
    if (!device->renderer_) {
        error = std::string("software renderer failed: ") + SDL_GetError();
        return nullptr;
    }
    device->software_ = true;
    SDL_SetRenderDrawBlendMode(device->renderer_, SDL_BLENDMODE_BLEND);
    return device;
}

RenderDevice::~RenderDevice() {
    // The renderer goes first because it draws on the window or the surface, and the video
    // subsystem goes last because the others depend on it.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (surface_) SDL_FreeSurface(surface_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

SDL_Surface* RenderDevice::software_surface() const {
    // While a render target is set, drawing goes to a texture, and writes to the surface would
    // miss it.
    if (!software_ || !renderer_ || SDL_GetRenderTarget(renderer_)) return nullptr;
    // The window's surface is fetched on each call because SDL invalidates it when the window is
    // resized. It stays owned by SDL or this device, so callers must not free it or keep it.
    SDL_Surface* surface = surface_ ? surface_ : SDL_GetWindowSurface(window_);
    if (!surface || SDL_MUSTLOCK(surface) ||
        (surface->format->format != SDL_PIXELFORMAT_ARGB8888 && surface->format->format != SDL_PIXELFORMAT_RGB888)) {
        return nullptr;
    }
    int logical_w = 0, logical_h = 0;
    float scale_x = 0.0f, scale_y = 0.0f;
    SDL_Rect viewport{};
    SDL_RenderGetLogicalSize(renderer_, &logical_w, &logical_h);
    SDL_RenderGetScale(renderer_, &scale_x, &scale_y);
    SDL_RenderGetViewport(renderer_, &viewport);
    // A pixel at (x, y) in the surface must be the renderer's (x, y) too. A logical size of
    // 960x540, a scale of 2 or a viewport smaller than the surface each give null.
    const bool one_to_one = logical_w == 0 && logical_h == 0 && scale_x == 1.0f && scale_y == 1.0f &&
                            viewport.x == 0 && viewport.y == 0 && viewport.w == surface->w && viewport.h == surface->h;
    return one_to_one ? surface : nullptr;
}

// Measured in output pixels, which can exceed the window's size on a high-DPI screen. The result
// is 0 when there is no renderer.
int RenderDevice::pixel_width() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int RenderDevice::pixel_height() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

}  // namespace engine

/*
 * Creates a render-target texture, draws into it through a canvas and can rewrite its pixels from
 * multiplied to straight colour. Both paint and straighten switch the renderer to the texture and
 * put the earlier target back, and both take a new serial from CopyCache once the pixels have
 * changed, so copies known by the old serial no longer match. Call straighten once after a paint:
 * a second run would divide the same pixels by their alpha again.
 */
#include "engine/sdl/target_texture.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/sdl/copy_cache.h"
#include "engine/sdl/sdl_canvas.h"

namespace engine {

std::shared_ptr<TargetTexture> TargetTexture::create(const std::shared_ptr<RenderDevice>& device, int width,
                                                     int height, std::string& error) {
    if (!device || !device->renderer()) {
        error = "no renderer to draw a picture with";
        return nullptr;
    }
    if (width <= 0 || height <= 0) {
        error = "a picture needs a size";
        return nullptr;
    }
    SDL_Renderer* renderer = device->renderer();
    if (!SDL_RenderTargetSupported(renderer)) {
        error = "the renderer cannot draw into a texture";
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture) {
        error = std::string("no texture to draw into: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // The constructor is private, so make_shared cannot reach it. From here the destructor is what
    // frees the texture.
    std::shared_ptr<TargetTexture> made(new TargetTexture());
    made->device_ = device;
    made->texture_ = texture;
    made->width_ = width;
    made->height_ = height;
    return made;
}

TargetTexture::~TargetTexture() {
    if (texture_) SDL_DestroyTexture(texture_);
}

bool TargetTexture::paint(SdlCanvas& painter, const std::function<void(Canvas&)>& paint, std::string& error) {
    SDL_Renderer* renderer = device_->renderer();
    // Read before the switch, since the target and the draw colour belong to the whole renderer
    // and the painting may change them.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
    if (SDL_SetRenderTarget(renderer, texture_) != 0) {
        error = std::string("cannot draw into a texture: ") + SDL_GetError();
        return false;
    }
    painter.begin_frame(Transform2D{}, Color{0.0f, 0.0f, 0.0f, 0.0f});
    if (paint) paint(painter);
    painter.end_frame();
    serial_ = CopyCache::next_serial();
    SDL_SetRenderTarget(renderer, previous);
    SDL_SetRenderDrawColor(renderer, r, g, b, a);
    return true;
}

bool TargetTexture::straighten(std::string& error) {
    SDL_Renderer* renderer = device_->renderer();
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    if (SDL_SetRenderTarget(renderer, texture_) != 0) {
        error = std::string("cannot read a picture: ") + SDL_GetError();
        return false;
    }
    std::vector<Uint32> pixels(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    const int read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width_ * 4);
    // Put back before the result is looked at, so a failed read also leaves the earlier target in
    // place.
    SDL_SetRenderTarget(renderer, previous);
    if (read != 0) {
        error = std::string("cannot read a picture: ") + SDL_GetError();
        return false;
    }
    for (Uint32& p : pixels) {
        const Uint32 a = p >> 24;
        // A fully clear pixel has no colour to recover, and dividing by its alpha would divide by
        // zero.
        if (a == 0) {
            p = 0;
        } else if (a < 255) {
            // Division rounded to nearest: at a = 128 a stored 64 becomes (64 * 255 + 64) / 128 =
            // 128. The cap at 255 is for a channel stored slightly above its alpha.
            const auto straight = [a](Uint32 c) { return std::min<Uint32>(255, (c * 255 + a / 2) / a); };
            p = (a << 24) | (straight((p >> 16) & 255u) << 16) | (straight((p >> 8) & 255u) << 8) | straight(p & 255u);
        }
    }
    if (SDL_UpdateTexture(texture_, nullptr, pixels.data(), width_ * 4) != 0) {
        error = std::string("cannot write a picture: ") + SDL_GetError();
        return false;
    }
    serial_ = CopyCache::next_serial();
    return true;
}

}  // namespace engine

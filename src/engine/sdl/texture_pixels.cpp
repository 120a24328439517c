/*
 * Keeps ARGB8888 copies of textures in memory by serial, and owns them until they are erased or
 * the object dies. They arrive in two ways: get reads a texture back on a miss, and adopt takes a
 * surface its maker already has. Both add width * height * 4 to bytes_ and _erase takes the same
 * amount off, so removals must go through it. next_frame advances the frame number that marks an
 * entry's last use.
 */
#include "engine/sdl/texture_pixels.h"

#include <SDL.h>

#include <iterator>

#include "engine/sdl/render_target_scope.h"

namespace engine {

TexturePixels::TexturePixels(std::shared_ptr<RenderDevice> device) : device_(std::move(device)) {}

TexturePixels::~TexturePixels() {
    for (auto& [serial, entry] : entries_) SDL_FreeSurface(entry.pixels);
}

const SDL_Surface* TexturePixels::get(std::uint64_t serial, SDL_Texture* texture) {
    if (serial == 0 || !texture || !device_ || !device_->renderer()) return nullptr;
    const auto found = entries_.find(serial);
    if (found != entries_.end()) {
        found->second.last_frame = frame_;
        return found->second.pixels;
    }
    int width = 0, height = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0 || width <= 0 || height <= 0 ||
        width > MAX_SIDE || height > MAX_SIDE) {
        return nullptr;
    }
    const std::size_t adds = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    // Nothing is evicted to make room; the read is refused until drop or next_frame has freed
    // enough bytes.
    if (bytes_ + adds > MAX_BYTES) return nullptr;
    SDL_Surface* pixels = _read(texture, width, height);
    if (!pixels) return nullptr;
    bytes_ += adds;
    entries_.emplace(serial, Entry{pixels, frame_});
    return pixels;
}

// Owns `pixels` from the call on, refused or not, so the caller must not free them. A serial
// already known keeps its first pixels and the new ones are freed.
void TexturePixels::adopt(std::uint64_t serial, SDL_Surface* pixels) {
    if (!pixels) return;
    const std::size_t adds = static_cast<std::size_t>(pixels->w) * static_cast<std::size_t>(pixels->h) * 4;
    if (serial == 0 || pixels->format->format != SDL_PIXELFORMAT_ARGB8888 || bytes_ + adds > MAX_BYTES ||
        entries_.count(serial) != 0) {
        SDL_FreeSurface(pixels);
        return;
    }
    bytes_ += adds;
    entries_.emplace(serial, Entry{pixels, frame_});
}

void TexturePixels::drop(std::uint64_t serial) {
    const auto found = entries_.find(serial);
    if (found != entries_.end()) _erase(found);
}

TexturePixels::Entries::iterator TexturePixels::_erase(Entries::iterator it) {
    // The size is read from the surface, so this must come before the free.
    bytes_ -= static_cast<std::size_t>(it->second.pixels->w) * static_cast<std::size_t>(it->second.pixels->h) * 4;
    SDL_FreeSurface(it->second.pixels);
    return entries_.erase(it);
}

SDL_Surface* TexturePixels::_read(SDL_Texture* texture, int width, int height) {
    SDL_Renderer* renderer = device_->renderer();
    // SDL reads pixels back from the current render target, not from a texture, so the texture is
    // first copied into this one.
    SDL_Texture* paper = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!paper || !pixels) {
        if (paper) SDL_DestroyTexture(paper);
        if (pixels) SDL_FreeSurface(pixels);
        return nullptr;
    }
    bool read = false;
    {
        // The inner block ends the scope while `paper` still exists; it is destroyed only
        // afterwards.
        const RenderTargetScope scope(renderer, paper, texture);
        if (scope.entered()) {
            // No blending and full modulation, so the copy carries the texture's own colour and
            // alpha, unmixed with what `paper` holds.
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
            SDL_SetTextureColorMod(texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(texture, 255);
            read = SDL_RenderCopy(renderer, texture, nullptr, nullptr) == 0 &&
                   SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->pixels, pixels->pitch) == 0;
        }
    }
    SDL_DestroyTexture(paper);
    if (!read) {
        SDL_FreeSurface(pixels);
        return nullptr;
    }
    return pixels;
}

void TexturePixels::next_frame() {
    ++frame_;
    // Entries can outlive the idle limit by a few frames: one last used in frame 1 is 119 frames
    // old at the sweep of frame 120 and stays, then 127 old at frame 128 and goes.
    if (frame_ % SWEEP_FRAMES != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        it = frame_ - it->second.last_frame > MAX_IDLE_FRAMES ? _erase(it) : std::next(it);
    }
}

}  // namespace engine

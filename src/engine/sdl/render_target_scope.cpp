/*
 * Remembers the renderer's state and one texture's tints, switches the target, and puts everything
 * back on destruction, even when the switch failed.
 */
#include "engine/sdl/render_target_scope.h"

#include <SDL.h>

namespace engine {

RenderTargetScope::RenderTargetScope(SDL_Renderer* renderer, SDL_Texture* target, SDL_Texture* texture)
    : renderer_(renderer), texture_(texture) {
    // All state is read before the switch, since the clip read afterwards would be the new
    // target's.
    old_target_ = SDL_GetRenderTarget(renderer_);
    clipped_ = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    SDL_RenderGetClipRect(renderer_, &clip_);
    SDL_GetRenderDrawColor(renderer_, &colour_[0], &colour_[1], &colour_[2], &colour_[3]);
    if (texture_) {
        SDL_GetTextureBlendMode(texture_, &mode_);
        SDL_GetTextureColorMod(texture_, &mod_[0], &mod_[1], &mod_[2]);
        SDL_GetTextureAlphaMod(texture_, &mod_[3]);
    }
    entered_ = SDL_SetRenderTarget(renderer_, target) == 0;
}

RenderTargetScope::~RenderTargetScope() {
    if (texture_) {
        SDL_SetTextureBlendMode(texture_, mode_);
        SDL_SetTextureColorMod(texture_, mod_[0], mod_[1], mod_[2]);
        SDL_SetTextureAlphaMod(texture_, mod_[3]);
    }
    SDL_SetRenderTarget(renderer_, old_target_);
    // Set only after the old target is back, because a clip applies to the current target; null
    // turns clipping off again.
    SDL_RenderSetClipRect(renderer_, clipped_ ? &clip_ : nullptr);
    SDL_SetRenderDrawColor(renderer_, colour_[0], colour_[1], colour_[2], colour_[3]);
}

}  // namespace engine

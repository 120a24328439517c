#pragma once

#include <SDL_render.h>

namespace engine {

// Draws into another target for a while: the renderer's target, its clip (which a change of
// target drops) and draw colour, and one texture's blend mode and tints, are as they were again
// when the scope ends.
class RenderTargetScope {
public:
    RenderTargetScope(SDL_Renderer* renderer, SDL_Texture* target, SDL_Texture* texture);
    ~RenderTargetScope();
    RenderTargetScope(const RenderTargetScope&) = delete;
    RenderTargetScope& operator=(const RenderTargetScope&) = delete;

    // Whether the renderer took the target.
    bool entered() const { return entered_; }

private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
    SDL_Texture* old_target_ = nullptr;
    SDL_Rect clip_{};
    bool clipped_ = false;
    Uint8 colour_[4] = {0, 0, 0, 0};
    SDL_BlendMode mode_ = SDL_BLENDMODE_BLEND;
    Uint8 mod_[4] = {255, 255, 255, 255};
    bool entered_ = false;
};

}  // namespace engine

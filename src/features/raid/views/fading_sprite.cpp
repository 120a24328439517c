/*
 * Ages a sprite by the frame time, lowers its opacity in step, and queues it for removal once its
 * lifetime is used up.
 */
#include "features/raid/views/fading_sprite.h"

#include <algorithm>
#include <cmath>

namespace game {

FadingSprite::FadingSprite(std::string name, double lifetime, bool fade)
    : WorldSprite(std::move(name)), lifetime_(std::isfinite(lifetime) ? std::max(0.0, lifetime) : 0.0), fade_(fade) {}

void FadingSprite::_process(double delta) {
    if (std::isfinite(delta) && delta > 0.0) age_ += delta;
    // Leaving here also protects the division below: a lifetime of zero, or a non-finite one
    // stored as zero, ends on the first call.
    if (age_ >= lifetime_) {
        queue_free();
        return;
    }
    if (fade_) {
        engine::Color tint = get_modulate();
        tint.a = static_cast<float>(1.0 - age_ / lifetime_);
        set_modulate(tint);
    }
}

}  // namespace game

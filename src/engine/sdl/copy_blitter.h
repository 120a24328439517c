#pragma once

#include <SDL_pixels.h>
#include <SDL_rect.h>

#include <cstdint>

#include "engine/sdl/triangle_filler.h"

namespace engine {

// Copies texels onto 32-bit pixels, blended over them with straight alpha as the
// software renderer blends a copy, four pixels at a time where the CPU has the vector
// instructions (its own copy blends them one by one).
class CopyBlitter {
public:
    // `from` of `source` with its corner at (`x`, `y`) of `target`, within `clip`.
    static void blend(const TriangleFiller::Target& target, const SDL_Rect& clip, const TriangleFiller::Source& source,
                      const SDL_Rect& from, int x, int y);
    // `from` of `source` resized onto `to` and tinted, as the renderer's resizing copy takes its
    // texels (nearest, from the middle of each pixel) and blends them (straight alpha made
    // premultiplied, divided by 255), or written unblended. Only where `to` lies wholly within
    // `clip` and the target (false otherwise, drawing nothing): the renderer's own clipping of a
    // resized copy moves its texels.
    // Four texels tinted and over four pixels (or written, unblended) in the renderer's generic
    // arithmetic, as `resize` and the filler's textured triangles draw them.
    static void tint_over_4(const std::uint32_t (&texels)[4], std::uint32_t* pixels, SDL_Color tint, bool blended);
    static bool resize(const TriangleFiller::Target& target, const SDL_Rect& clip, const TriangleFiller::Source& source,
                       const SDL_Rect& from, const SDL_Rect& to, SDL_Color tint, bool blended);
};

}  // namespace engine

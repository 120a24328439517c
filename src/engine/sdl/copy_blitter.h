#pragma once

#include <SDL_rect.h>

#include "engine/sdl/triangle_filler.h"

namespace engine {

// Copies texels one to one onto 32-bit pixels, blended over them with straight alpha as the
// software renderer blends a copy, four pixels at a time where the CPU has the vector
// instructions (its own copy blends them one by one).
class CopyBlitter {
public:
    // `from` of `source` with its corner at (`x`, `y`) of `target`, within `clip`.
    static void blend(const TriangleFiller::Target& target, const SDL_Rect& clip, const TriangleFiller::Source& source,
                      const SDL_Rect& from, int x, int y);
};

}  // namespace engine

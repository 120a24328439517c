#pragma once

#include "engine/core/transform2d.h"
#include "engine/core/vector2.h"

namespace engine {

// How the logical page maps onto the window: the base page is scaled uniformly to fit the
// drawable area, and the logical viewport grows in width or height to fill the rest, so it is
// never smaller than the base page and nothing is letterboxed.
class StretchRule {
public:
    static constexpr Vector2 BASE_SIZE{960.0, 540.0};

    // Pixels per logical unit; 1 for a degenerate (empty) drawable area.
    static double scale(Vector2 pixel_size, Vector2 base = BASE_SIZE);
    // The logical viewport for a drawable area; the base page for a degenerate one.
    static Vector2 logical_size(Vector2 pixel_size, Vector2 base = BASE_SIZE);
    // Logical units to pixels.
    static Transform2D view_transform(Vector2 pixel_size, Vector2 base = BASE_SIZE);
};

}  // namespace engine

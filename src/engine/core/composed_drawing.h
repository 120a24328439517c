#pragma once

#include <functional>
#include <memory>

#include "engine/core/canvas.h"
#include "engine/core/color.h"
#include "engine/core/rect2.h"
#include "engine/core/texture.h"

namespace engine {

// A drawing that stays the same frame after frame, composed once into a picture of the screen's
// pixels and then copied: one plain copy in place of what may be many shapes. Only where the
// canvas composes and the drawing is shown upright at one scale (moved, neither turned nor
// mirrored); it is composed again when its bounds or the scale change, or after `forget`. The
// copy lies on whole pixels, so the drawing moves a pixel at a time, as pictures do.
class ComposedDrawing {
public:
    // Pixels round the bounds, for feathered edges; and the largest picture made, a side.
    static constexpr double MARGIN = 3.0;
    static constexpr double MAX_SIDE = 1024.0;

    // Draws what `paint` draws (in the current local units, within `bounds`) as its picture,
    // tinted by `tint`; false where there is no picture to be had, for the caller to draw it.
    bool draw(Canvas& canvas, const Rect2& bounds, const std::function<void(Canvas&)>& paint,
              Color tint = Color());
    // The drawing changed: the next draw composes it anew.
    void forget() { picture_.reset(); }

private:
    std::shared_ptr<Texture> picture_;
    Rect2 bounds_;
    double scale_ = 0.0;
};

}  // namespace engine

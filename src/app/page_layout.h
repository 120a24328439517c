#pragma once

#include "engine/core/rect2.h"
#include "engine/core/vector2.h"

namespace game {

// Where the shell's roots go for a logical viewport. The page is always 960 x 540, centred, and
// never placed at a negative position when the viewport is smaller.
struct PageLayout {
    static constexpr engine::Vector2 PAGE_SIZE{960.0, 540.0};

    // The whole viewport at the origin: the backdrop, the notice root and a title screen lifted
    // out of the page.
    engine::Rect2 viewport;
    // The page and the window root.
    engine::Rect2 page;
    // A child of the page that fills the viewport (the studio intro, the title screen), in the
    // page's coordinates.
    engine::Rect2 full_screen_child;

    // A size that is negative or not finite counts as 0.
    static PageLayout for_viewport(engine::Vector2 size);
};

}  // namespace game

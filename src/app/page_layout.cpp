/*
 * Centres the fixed-size page in the given viewport and works out the rectangles that depend on
 * it.
 */
#include "app/page_layout.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

double usable(double length) { return std::isfinite(length) && length > 0.0 ? length : 0.0; }

}  // namespace

PageLayout PageLayout::for_viewport(engine::Vector2 size) {
    const engine::Vector2 viewport_size{usable(size.x), usable(size.y)};
    const engine::Vector2 corner{std::max(0.0, (viewport_size.x - PAGE_SIZE.x) / 2.0),
                                 std::max(0.0, (viewport_size.y - PAGE_SIZE.y) / 2.0)};
    PageLayout layout;
    layout.viewport = {{0.0, 0.0}, viewport_size};
    layout.page = {corner, PAGE_SIZE};
    // Minus the corner cancels the page's own offset: in a 1280 x 720 viewport the page sits at
    // (160, 90), so this child starts at (-160, -90).
    layout.full_screen_child = {-corner, viewport_size};
    return layout;
}

}  // namespace game

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/rect2.h"

namespace engine {
class Control;
}

namespace game {

class DragScroll;
class GameShell;

// What the bestiary and the collection room share: a panel holding a vertically drag-scrolled
// grid of cards, four to a row, whose scroll offset lives in a screen-state field of the shell so
// that it survives the rebuilds of the page; and card names cut to one line.
class ShowcaseGrid {
public:
    ShowcaseGrid() = delete;

    static constexpr int COLUMNS = 4;
    static constexpr double GAP = 8.0;
    // The panel's frame around the scroll container.
    static constexpr double INSET = 12.0;

    // The panel at `rect` on `parent`, its scroll container `scroll_name` and inside it the grid
    // `grid_name`, sized for `count` cards of `card` size; the offset is taken from and written
    // back to `offset`. Returns the grid, into which the cards go at `cell`.
    static engine::Control* make(GameShell& app, engine::Control& parent, const engine::Rect2& rect,
                                 std::string_view scroll_name, std::string_view grid_name, std::size_t count,
                                 engine::Vector2 card, std::int64_t& offset);
    // Where card `index` sits in the grid.
    static engine::Rect2 cell(std::size_t index, engine::Vector2 card);
    // Lays the container out and sets its vertical offset from `offset`; every later change is
    // written back as a whole number while the container lives.
    static void remember(DragScroll& scroll, std::int64_t& offset);
    // The text on one line of `width` at `font_size`, cut with an ellipsis when it is longer
    // (left whole when no text metrics are installed).
    static std::string one_line(std::string_view text, double width, double font_size);
};

}  // namespace game

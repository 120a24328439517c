#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/rect2.h"

namespace engine {
class Control;
}

namespace game {

class DragScroll;
class GameSession;
class GameShell;

// What the bestiary and the collection room share: a panel holding a vertically drag-scrolled
// grid of cards, four to a row, whose scroll offset lives in a screen-state field of the shell so
// that it survives the rebuilds of the page; card names cut to one line; and the presses that
// change the profile.
class ShowcaseGrid {
public:
    ShowcaseGrid() = delete;

    static constexpr int COLUMNS = 4;
    static constexpr double GAP = 8.0;
    // The panel's frame around the scroll container.
    static constexpr double INSET = 12.0;
    // Where the pages place the count line, the grid and the detail panel beside it.
    static constexpr engine::Rect2 COUNT_LINE{16.0, 86.0, 270.0, 32.0};
    static constexpr engine::Rect2 HINT_LINE{286.0, 86.0, 272.0, 32.0};
    static constexpr double GRID_LEFT = 16.0;
    static constexpr double GRID_TOP = 122.0;
    static constexpr double GRID_WIDTH = 542.0;
    static constexpr double DETAIL_LEFT = 572.0;
    static constexpr double DETAIL_WIDTH = 372.0;

    // The count line above the grid (`CYAN`, size 20) and the hint right-aligned beside it.
    static void heading(engine::Control& page, const std::string& count, std::string_view count_name,
                        std::string_view hint, std::string_view hint_name);

    // The panel at `rect` on `parent`, its scroll container `scroll_name` and inside it the grid
    // `grid_name`, sized for `count` cards of `card` size; the offset is taken from and written
    // back to `offset`. Returns the grid, into which the cards go at `cell`.
    static engine::Control* make(GameShell& app, engine::Control& parent, const engine::Rect2& rect,
                                 std::string_view scroll_name, std::string_view grid_name, std::size_t count,
                                 engine::Vector2 card, std::int64_t& offset);
    // A vertically drag-scrolled container `scroll_name` at `rect` on `parent` holding the control
    // `content_name` of `content_size`, into which its rows or cards go.
    static engine::Control* column(GameShell& app, engine::Control& parent, const engine::Rect2& rect,
                                   std::string_view scroll_name, std::string_view content_name,
                                   engine::Vector2 content_size);
    // The card whose entry `selected` names, else the first, whose id is then stored in `selected`
    // (an entry gone from the pack, or a first visit). `cards` holds at least one.
    template <class Card>
    static const Card& choose(const std::vector<Card>& cards, std::string& selected) {
        const auto named = std::find_if(cards.begin(), cards.end(),
                                        [&](const Card& card) { return card.entry->id() == selected; });
        const Card& chosen = named != cards.end() ? *named : cards.front();
        selected = chosen.entry->id();
        return chosen;
    }
    // Where card `index` sits in the grid.
    static engine::Rect2 cell(std::size_t index, engine::Vector2 card);
    // Lays the container out and sets its vertical offset from `offset`; every later change is
    // written back as a whole number while the container lives.
    static void remember(DragScroll& scroll, std::int64_t& offset);
    // A press that runs `operation` on the session and reports it through the shell's `action`
    // with `success` (the page is rebuilt). A second tap before the rebuild asks nothing more; a
    // refused operation may be tried again.
    static std::function<void()> acting(GameShell& app, std::function<bool(GameSession&)> operation,
                                        std::string success);
    // The text on one line of `width` at `font_size`, cut with an ellipsis when it is longer
    // (left whole when no text metrics are installed).
    static std::string one_line(std::string_view text, double width, double font_size);
};

}  // namespace game

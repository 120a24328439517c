/*
 * Builds drag-scrolled card grids whose scroll position lives in a field owned by the caller.
 * `make` works out the content size, has `column` create the container and its content, and lets
 * `remember` restore the position before recording changes; `cell` places cards with the same
 * spacing that `make` used for the size. `acting` and `one_line` stand apart: one guards a press
 * against repeats, the other shortens text by measuring it.
 */
#include "ui/pages/showcase_grid.h"

#include <cmath>
#include <utility>

#include "engine/core/once_latch.h"
#include "shell/game_shell.h"
#include "ui/kit/drag_scroll.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/scroll_bar.h"

namespace game {

using engine::Rect2;
using engine::Vector2;

engine::Control* ShowcaseGrid::make(GameShell& app, engine::Control& parent, const Rect2& rect,
                                    std::string_view scroll_name, std::string_view grid_name, std::size_t count,
                                    Vector2 card, std::int64_t& offset) {
    Panel* panel = Kit::panel(&parent, rect);
    // Rounds up to whole rows: 9 cards give (9 + 3) / 4 = 3.
    const std::size_t rows = (count + COLUMNS - 1) / COLUMNS;
    // The last row has no gap below it, so 3 rows of cards 100 high take 3 * 108 - 8 = 316.
    // Without the zero case an empty grid would come out at -8.
    const double height = rows == 0 ? 0.0 : static_cast<double>(rows) * (card.y + GAP) - GAP;
    engine::Control* grid = column(app, *panel, {INSET, INSET, rect.size.x - 2.0 * INSET, rect.size.y - 2.0 * INSET},
                                   scroll_name, grid_name, {COLUMNS * (card.x + GAP) - GAP, height});
    // Relies on `column` making the content a direct child of the scroll container; a control put
    // between them would make this cast yield null.
    remember(*dynamic_cast<DragScroll*>(grid->get_parent()), offset);
    return grid;
}

engine::Control* ShowcaseGrid::column(GameShell& app, engine::Control& parent, const Rect2& rect,
                                      std::string_view scroll_name, std::string_view content_name,
                                      Vector2 content_size) {
    auto* scroll = parent.add<DragScroll>(std::string(scroll_name));
    scroll->app = &app;
    scroll->set_rect(rect);
    scroll->set_horizontal_scroll_mode(ScrollContainer::ScrollMode::DISABLED);
    auto* content = scroll->add<engine::Control>(std::string(content_name));
    content->set_mouse_filter(engine::MouseFilter::IGNORE);
    content->set_custom_minimum_size(content_size);
    return content;
}

void ShowcaseGrid::heading(engine::Control& page, const std::string& count, std::string_view count_name,
                           std::string_view hint, std::string_view hint_name) {
    Kit::label(&page, count, COUNT_LINE, 20.0, Kit::CYAN)->set_name(std::string(count_name));
    Kit::label(&page, hint, HINT_LINE, 18.0, Kit::PAPER, engine::HorizontalAlignment::right)
        ->set_name(std::string(hint_name));
}

// Counts from 0 along the rows: card 5 of size 100 by 100 is in column 1 of row 1, at (108, 108).
Rect2 ShowcaseGrid::cell(std::size_t index, Vector2 card) {
    const double column = static_cast<double>(index % COLUMNS);
    const double row = static_cast<double>(index / COLUMNS);
    return {column * (card.x + GAP), row * (card.y + GAP), card.x, card.y};
}

void ShowcaseGrid::remember(DragScroll& scroll, std::int64_t& offset) {
    // The content's size must be set before this call, so that the offset is applied to an
    // up-to-date layout.
    scroll.update_scroll_layout();
    scroll.set_scroll_vertical(static_cast<double>(offset));
    // Connected only now, so restoring the offset writes nothing back; the bar's signal ends
    // with the container.
    std::int64_t* field = &offset;
    // The lambda keeps the address of the caller's field, which must therefore outlive the
    // container; a local variable would not do.
    scroll.get_v_scroll_bar()->value_changed.connect([field](double value) { *field = std::llround(value); });
}

std::function<void()> ShowcaseGrid::acting(GameShell& app, std::function<bool(GameSession&)> operation,
                                           std::string success) {
    engine::OnceLatch latch;
    return [&app, operation = std::move(operation), success = std::move(success), latch]() mutable {
        GameSession* session = app.session();
        // The session is tested first, so a press without one does not use up the latch. After a
        // success the latch stays taken, and only a new call of `acting` gives a fresh press.
        if (!session || !latch.take()) return;
        const bool ok = operation(*session);
        if (!ok) latch.release();
        app.action(ok, success);
    };
}

std::string ShowcaseGrid::one_line(std::string_view text, double width, double font_size) {
    const engine::TextStyle style = Kit::text_style(font_size, Kit::PAPER);
    std::string line(text);
    if (Kit::measure(line, style).x <= width) return line;
    // Shorten by whole UTF-8 characters until the text and its ellipsis fit.
    while (!line.empty()) {
        // Bytes of the form 10xxxxxx continue a character, so the cut moves back to its first
        // byte: for "药" (E8 8D AF) it goes from AF to E8 and all three bytes go.
        std::size_t cut = line.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        line.erase(cut);
        if (Kit::measure(line + "…", style).x <= width) break;
    }
    // When not even one character fits beside it, the ellipsis is returned alone.
    return line + "…";
}

}  // namespace game

/*
 * Builds the raid bag overlay: a notice, a panel titled with used slots and capacity, a scrolling
 * grid of item stacks, and buttons to sort and close. build() reads the items once, so the grid is
 * a snapshot, and a successful sort asks the app to refresh the bag. Without a session the grid
 * shows only empty slots.
 */
#include "ui/windows/bag_window.h"

#include <algorithm>
#include <string>

#include "shell/game_shell.h"
#include "ui/kit/button.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/scroll_container.h"
#include "ui/kit/text_format.h"
#include "ui/windows/game_windows.h"

namespace game {

using engine::HorizontalAlignment;
using engine::Rect2;

namespace {

constexpr double INSET = 20.0;
constexpr double GRID_Y = 68.0;
constexpr double BUTTON_HEIGHT = 40.0;
constexpr double NOTICE_HEIGHT = 30.0;

}  // namespace

Rect2 BagWindow::frame_rect() {
    // Anchored to the page's bottom right corner, so a larger size grows up and to the left.
    return {Kit::PAGE_WIDTH - RIGHT_MARGIN - WIDTH, Kit::PAGE_HEIGHT - BOTTOM_MARGIN - HEIGHT, WIDTH, HEIGHT};
}

void BagWindow::build(GameShell& app, engine::Control& root, WindowKind /*kind*/, WindowPayload& /*payload*/) {
    GameSession* session = app.session();
    const ItemList items = session ? session->bag_items() : ItemList{};
    const std::int64_t capacity = app.raid_capacity();
    const Rect2 rect = frame_rect();

    // Centred on the screen: above the bag itself it would run under the raid map.
    Kit::label(&root, NOTICE, {0.0, rect.position.y - NOTICE_HEIGHT - 6.0, Kit::PAGE_WIDTH, NOTICE_HEIGHT}, 18.0,
               Kit::YELLOW, HorizontalAlignment::center)
        ->set_name("BagNotice");
    Panel* panel = GameWindows::_shell(
        app, root, TextFormat::fill("局内背包  %lld / %lld", session ? session->bag_slots() : 0, capacity), rect);

    // A plain scroll view three rows high; a bag holding more stacks than slots shows them all.
    auto* scroll = panel->add<ScrollContainer>("BagScroll");
    const double grid_width = WIDTH - 2 * INSET;
    scroll->set_rect({INSET, GRID_Y, grid_width, VISIBLE_ROWS * SLOT + (VISIBLE_ROWS - 1) * SLOT_GAP});
    scroll->set_horizontal_scroll_mode(ScrollContainer::ScrollMode::DISABLED);
    auto* grid = scroll->add<engine::Control>("BagGrid");
    grid->set_mouse_filter(engine::MouseFilter::IGNORE);
    // Capacity sets the number of cells unless there are more stacks; cells past the last stack
    // are drawn empty and get no click handler.
    const std::int64_t slots = std::max<std::int64_t>(capacity, static_cast<std::int64_t>(items.size()));
    // Rounds up, so a partly filled last row counts: with 5 columns, 11 slots would give 15 / 5 =
    // 3 rows.
    const std::int64_t rows = (slots + COLUMNS - 1) / COLUMNS;
    // The last row has no gap below it. With no rows the sum would be negative, hence the lower
    // limit of 0.
    grid->set_custom_minimum_size({0.0, std::max(0.0, rows * (SLOT + SLOT_GAP) - SLOT_GAP)});
    for (std::int64_t i = 0; i < slots; ++i) {
        const Rect2 cell{(SLOT + SLOT_GAP) * static_cast<double>(i % COLUMNS),
                         (SLOT + SLOT_GAP) * static_cast<double>(i / COLUMNS), SLOT, SLOT};
        const std::string name = "BagItem_" + std::to_string(i);
        if (i >= static_cast<std::int64_t>(items.size())) {
            Kit::slot(grid, name, cell, "", 0, {});
            continue;
        }
        const ItemStack& stack = items[static_cast<std::size_t>(i)];
        // Copied because the click handler outlives `items`, which is gone when build() returns.
        const std::string id = stack.item_id;
        Button* slot = Kit::slot(grid, name, cell, app.item_icon(id), stack.count,
                                 [&app, id] { app.open_item(id, ItemContext::RAID); });
        Kit::item_marks(slot, app.catalog(), id, session && session->is_item_locked(id));
    }

    const double button_y = HEIGHT - 12.0 - BUTTON_HEIGHT;
    // The two buttons share the grid's width, less the gap of 8 between them.
    const double button_width = (grid_width - 8.0) / 2.0;
    Kit::button(panel, "SortBag", "一键整理", {INSET, button_y, button_width, BUTTON_HEIGHT}, [&app] {
        // The session is fetched again at each click, since the one read while building may have
        // ended by then.
        GameSession* s = app.session();
        if (!s || !s->sort_bag()) {
            app.toast(s ? s->last_error() : std::string());
            return;
        }
        app.refresh_bag();
        app.toast(std::string(SORTED));
    }, "", "yellow");
    Kit::button(panel, "CloseBag", "关闭背包", {INSET + button_width + 8.0, button_y, button_width, BUTTON_HEIGHT},
                [&app] { app.close_overlay(); });
}

}  // namespace game

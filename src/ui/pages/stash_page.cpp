/*
 * Builds the camp storage page from the profile's stash and the category and page number kept in
 * the shell. StashPage::build reads the stash, filters it, brings the page number into range and
 * then lays out the tabs, the cells, the pager and the side column. The controls don't edit the
 * page in place: tabs and pager change the shell's state and ask for a refresh, which builds the
 * page again, while the other buttons go through the session or open a window. The clamp has to
 * come before the cells and the pager, since both rely on a valid page number.
 */
#include "ui/pages/stash_page.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/once_latch.h"
#include "features/session/inventory_store.h"
#include "features/session/profile_value.h"
#include "shell/game_shell.h"
#include "ui/kit/button.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/text_format.h"
#include "ui/kit/texture_rect.h"
#include "ui/pages/meta_pages.h"
#include "ui/windows/game_windows.h"

namespace game {

using engine::HorizontalAlignment;
using engine::Rect2;

namespace {

constexpr double TAB_Y = 92.0;
constexpr double TAB_HEIGHT = 48.0;
constexpr double TAB_GAP = 8.0;
constexpr double LEFT = 16.0;
constexpr double RIGHT = 944.0;
constexpr double GRID_Y = 150.0;
constexpr double CELL = 90.0;
constexpr double CELL_GAP = 8.0;
constexpr double GRID_INSET = 10.0;
// The bottom row ends 16 above the page's lower edge; the pager and the action buttons share it.
constexpr double BOTTOM_Y = Kit::PAGE_HEIGHT - 16.0 - 58.0;
constexpr double BOTTOM_HEIGHT = 58.0;
constexpr double SIDE_X = 534.0;
constexpr double ACTION_WIDTH = 170.0;
constexpr double ACTION_GAP = 12.0;

// A bare ".svg" is too short to count as a path and is treated as an icon key.
bool is_picture_path(std::string_view icon) { return icon.size() > 4 && icon.substr(icon.size() - 4) == ".svg"; }

// The stacks the current category shows, in stash order.
ItemList filtered(const GameShell& app, const ItemList& stash) {
    // The unfiltered list also keeps stacks whose item the catalog doesn't know; under any other
    // category such stacks are left out.
    if (app.stash_category == StashPage::ALL) return stash;
    ItemList shown;
    for (const ItemStack& stack : stash) {
        const auto item = app.catalog().get_item(stack.item_id);
        if (item && item->category() == app.stash_category) shown.push_back(stack);
    }
    return shown;
}

void tabs(GameShell& app, engine::Control& page) {
    // Six tabs share the 928 between LEFT and RIGHT: less five gaps of 8, each is 148 wide.
    const double width = (RIGHT - LEFT - TAB_GAP * (StashPage::CATEGORIES.size() - 1)) / StashPage::CATEGORIES.size();
    double x = LEFT;
    for (const StashPage::Category& category : StashPage::CATEGORIES) {
        const std::string key(category.key);
        const bool current = app.stash_category == key;
        const bool picture = is_picture_path(category.icon);
        Button* tab = Kit::button(
            &page, "StashTab_" + key, category.caption, {x, TAB_Y, width, TAB_HEIGHT},
            [&app, key] {
                app.stash_category = key;
                // The new category may have fewer pages, so it starts from its first one.
                app.stash_page = 0;
                app.clear_overlays();
                app.refresh_page();
            },
            picture ? std::string_view() : category.icon, current ? "selected" : "dark", 19.0);
        if (picture) tab->set_icon_path(std::string(category.icon));
        x += width + TAB_GAP;
    }
}

// The fifteen cells of the current page. Only the first stack of an equipped item in the whole
// filtered list carries the badge, wherever the page starts.
void cells(GameShell& app, engine::Control& page, const ItemList& shown) {
    const double width = GRID_INSET * 2 + CELL * StashPage::COLUMNS + CELL_GAP * (StashPage::COLUMNS - 1);
    const double height = GRID_INSET * 2 + CELL * StashPage::ROWS + CELL_GAP * (StashPage::ROWS - 1);
    Panel* grid = Kit::panel(&page, {LEFT, GRID_Y, width, height});
    grid->set_name("StashGrid");

    // Relies on build having clamped stash_page: a negative number would wrap to a huge index in
    // this cast.
    const std::size_t first = static_cast<std::size_t>(app.stash_page) * MetaPages::STASH_PAGE_SIZE;
    std::set<std::string, std::less<>> badged;
    std::vector<bool> badge(shown.size(), false);
    // Counts from the start of the list, not of the page. With fifteen cells a page and an
    // equipped item at 3 and 17, the second page must leave 17 without a badge, which it can tell
    // only by having seen 3. Stacks after this page can't change the outcome, so the loop ends
    // with it.
    for (std::size_t i = 0; i < shown.size() && i < first + MetaPages::STASH_PAGE_SIZE; ++i) {
        if (app.is_equipped(shown[i].item_id) && badged.insert(shown[i].item_id).second) badge[i] = true;
    }

    GameSession* session = app.session();
    for (int i = 0; i < MetaPages::STASH_PAGE_SIZE; ++i) {
        const Rect2 rect{GRID_INSET + (CELL + CELL_GAP) * (i % StashPage::COLUMNS),
                         GRID_INSET + (CELL + CELL_GAP) * (i / StashPage::COLUMNS), CELL, CELL};
        const std::size_t at = first + static_cast<std::size_t>(i);
        // Cells past the last stack are still drawn, so the grid keeps its shape; they ignore the
        // pointer.
        if (at >= shown.size()) {
            Kit::slot(grid, "Empty_" + std::to_string(i), rect, "", 0, {})
                ->set_mouse_filter(engine::MouseFilter::IGNORE);
            continue;
        }
        const std::string id = shown[at].item_id;
        // The handler holds its own copy of the id, not an index, so it doesn't depend on the
        // stack's place in the list.
        Button* slot = Kit::slot(grid, "StashItem_" + id, rect, app.item_icon(id), shown[at].count,
                                 [&app, id] { app.open_item(id, ItemContext::STASH); });
        if (badge[at]) Kit::equipped_badge(slot);
        Kit::item_marks(slot, app.catalog(), id, session && session->is_item_locked(id));
    }
}

void pager(GameShell& app, engine::Control& page, std::int64_t pages) {
    if (pages <= 1) return;
    // Makes the handler for one button: step is copied into it, -1 for back and 1 for forward. The
    // buttons are disabled at the two ends, and build clamps the number again in any case.
    const auto turn = [&app](std::int64_t step) {
        return [&app, step] {
            app.stash_page += step;
            app.refresh_page();
        };
    };
    // The pager spans 222 to 578, which leaves 14 before the sell button at 592.
    constexpr double X = 222.0;
    constexpr double BUTTON = 120.0;
    constexpr double NUMBER = 116.0;
    Kit::button(&page, "StashPrev", "上一页", {X, BOTTOM_Y, BUTTON, BOTTOM_HEIGHT}, turn(-1))
        ->set_disabled(app.stash_page <= 0);
    Kit::label(&page, TextFormat::fill("%lld / %lld", app.stash_page + 1, pages),
               {X + BUTTON, BOTTOM_Y, NUMBER, BOTTOM_HEIGHT}, 22.0, Kit::PAPER, HorizontalAlignment::center)
        ->set_name("StashPageNumber");
    Kit::button(&page, "StashNext", "下一页", {X + BUTTON + NUMBER, BOTTOM_Y, BUTTON, BOTTOM_HEIGHT}, turn(1))
        ->set_disabled(app.stash_page >= pages - 1);
}

void side(GameShell& app, engine::Control& page, bool pending) {
    GameSession* session = app.session();
    const auto player = session ? session->selected_player() : nullptr;
    // The portrait is centred in the side column: 589 plus half of 300 is 739, midway between 534
    // and 944.
    if (player) Kit::art(&page, app.player_portrait(*player), {SIDE_X + 55.0, GRID_Y, 300.0, 180.0})->set_name("StashPortrait");
    Kit::label(&page, StashPage::HINT, {SIDE_X, GRID_Y + 186.0, RIGHT - SIDE_X, 30.0}, 18.0, Kit::PAPER,
               HorizontalAlignment::center)
        ->set_name("StashHint");

    const double sort_x = RIGHT - ACTION_WIDTH;
    const double sell_x = sort_x - ACTION_GAP - ACTION_WIDTH;
    Kit::button(&page, "BulkSell", "一键出售", {sell_x, BOTTOM_Y, ACTION_WIDTH, BOTTOM_HEIGHT},
                [&app] { GameWindows::open(app, WindowKind::BULK_SELL); }, "sell");
    Kit::button(&page, "Sort", "一键整理", {sort_x, BOTTOM_Y, ACTION_WIDTH, BOTTOM_HEIGHT}, [&app] {
        GameSession* s = app.session();
        // Without a session the action is given false, the same as for a refused sort.
        app.action(s && s->sort_stash(), std::string(StashPage::SORTED));
    }, "sort", "yellow");
    // The claim button is added last and only while loot is waiting; it sits above the sell and
    // sort buttons and spans both.
    if (!pending) return;
    // Once per page: a second tap before the rebuild would claim an emptied list and report a
    // refusal over the success.
    Kit::button(
        &page, "ClaimPending", "领取暂存战利品",
        {sell_x, BOTTOM_Y - BOTTOM_HEIGHT - ACTION_GAP, RIGHT - sell_x, BOTTOM_HEIGHT},
        [&app, claimed = engine::OnceLatch()]() mutable {
            if (!claimed.take()) return;
            GameSession* s = app.session();
            app.action(s && s->claim_pending(), std::string(StashPage::CLAIMED));
        },
        "bag", "yellow");
}

}  // namespace

void StashPage::build(GameShell& app, engine::Control& page, PageKind /*kind*/) {
    GameSession* session = app.session();
    // A named local, so that stash_json has something lasting to refer to when there is no
    // session; the page then shows an empty stash.
    const engine::Json empty = engine::Json::array();
    const engine::Json& stash_json = session ? ProfileValue::member(session->profile(), "stash") : empty;
    const ItemList stash = InventoryStore::from_json(stash_json);
    // The slot count in the title comes from the whole stash, whatever category is chosen.
    MetaPages::_header(app, page,
                       TextFormat::fill("我的仓库  %lld / %lld", GameSession::inventory_slots(stash_json),
                                        app.stash_capacity()),
                       "stash");
    tabs(app, page);

    const ItemList shown = filtered(app, stash);
    const std::int64_t count = static_cast<std::int64_t>(shown.size());
    // Rounds up and keeps at least one page: with fifteen a page, 0 stacks give 1 page, 15 give 1
    // and 16 give 2.
    const std::int64_t pages = std::max<std::int64_t>(1, (count + MetaPages::STASH_PAGE_SIZE - 1) / MetaPages::STASH_PAGE_SIZE);
    // Selling or claiming can shorten the list between builds; a page number past the end falls
    // back to the last page.
    app.stash_page = std::clamp<std::int64_t>(app.stash_page, 0, pages - 1);
    cells(app, page, shown);
    pager(app, page, pages);
    const bool pending = session && !ProfileValue::member(session->profile(), "pending_loot").empty();
    side(app, page, pending);
}

}  // namespace game

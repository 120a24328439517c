// The two pages around a raid: the loadout before departure and the result after settlement.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "shell/game_shell.h"
#include "engine/core/canvas.h"
#include "features/session/inventory_store.h"
#include "features/session/profile_value.h"
#include "ui/kit/button.h"
#include "ui/kit/drag_scroll.h"
#include "ui/kit/kit.h"
#include "ui/kit/text_format.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/texture_rect.h"
#include "ui/pages/meta_pages.h"
#include "ui/pages/slime_portrait.h"
#include "ui/windows/game_windows.h"
#include "ui/windows/map_select_window.h"

namespace game {

using engine::HorizontalAlignment;
using engine::Rect2;

namespace {

// The header bar ends at 14 + 66 = 80, so the panels begin 16 units below it.
constexpr double PANEL_TOP = 96.0;
constexpr double PANEL_HEIGHT = 300.0;
constexpr double SIDE_WIDTH = 290.0;
constexpr double CARRY_SLOT = 58.0;
constexpr double CARRY_GAP = 8.0;
constexpr int CARRY_COLUMNS = 4;
// Two full rows of four are drawn even for an empty loadout, which fills the visible height of the
// carry list.
constexpr int CARRY_MINIMUM = 8;
constexpr double CELL = 88.0;
constexpr double CELL_GAP = 10.0;
constexpr int CELL_COLUMNS = 4;

// Opens a window from a button of the page unless that kind is already on top.
void open_picker_once(GameShell& app, PickerMode mode, const std::string& category) {
    if (app.top_window_kind() == WindowKind::PICKER) return;
    app.open_picker(mode, category);
}

// Does nothing while a quantity window is on top, so a repeated press does not start a second
// edit.
void edit_once(GameShell& app, const std::string& id) {
    if (app.top_window_kind() == WindowKind::QUANTITY) return;
    app.edit_loadout(id);
}

// Sums the pieces over the stacks, not the number of stacks. A negative count adds 0 and so cannot
// lower the total: counts of 2, -3 and 5 give 7.
std::int64_t total_count(const ItemList& items) {
    std::int64_t total = 0;
    for (const ItemStack& stack : items) total += std::max<std::int64_t>(0, stack.count);
    return total;
}

}  // namespace

// Dividing basis points by 100 gives percent. A negative share is treated as 0, and the caller
// adds the percent sign.
std::string MetaPages::_keep_share(std::int64_t bp) { return TextFormat::decimal(std::max<std::int64_t>(0, bp), 100, 2); }

// ---------------------------------------------------------------- the loadout

void MetaPages::_loadout(GameShell& app, engine::Control& page) {
    _header(app, page, "准备出发", "bag");
    GameSession* session = app.session();
    // Stands in for the profile when there is no session. It is a named local because the profile
    // reference below may be bound to it and is used until the end of the function; the page is
    // then drawn with empty slots and zero stats.
    const engine::Json empty = engine::Json::object();
    const engine::Json& profile = session ? session->profile() : empty;
    const engine::Json& equipment = ProfileValue::member(profile, "equipment");

    Kit::button(&page, "SelectMap", MapSelectWindow::map_name(app, app.selected_map_id) + " ▾",
                {350.0, Kit::PAGE_HEIGHT - 16.0 - 58.0, 260.0, 58.0},
                [&app] { GameWindows::open(app, WindowKind::MAP_SELECT); }, "", "dark", 22.0);

    // The equipment.
    Panel* gear = Kit::panel(&page, {16.0, PANEL_TOP, SIDE_WIDTH, PANEL_HEIGHT});
    gear->set_name("GearPanel");
    Kit::label(gear, "本次装备", {18.0, 10.0, SIDE_WIDTH - 36.0, 36.0}, 22.0)->set_name("GearTitle");
    double y = 56.0;
    // The slot string does several jobs: it is the key in the equipment data, the suffix of the
    // button's name, the picker's category and the icon key. Changing it in one role means
    // separating it in the others.
    for (const char* slot : {"weapon", "armor"}) {
        const std::string worn = ProfileValue::text_or(equipment, slot, "");
        // The callback runs long after this loop, so it captures its own string copy of the
        // category.
        const std::string category = slot;
        Kit::button(gear, std::string("Equip_") + slot, worn.empty() ? "空置 · 选择" : app.item_name(worn),
                    {16.0, y, SIDE_WIDTH - 32.0, 64.0}, [&app, category] { open_picker_once(app, PickerMode::EQUIP, category); },
                    slot, "dark", 20.0);
        y += 76.0;
    }
    const auto player = session ? session->selected_player() : nullptr;
    // Player, stats and basic attack skill can each be missing. Attack is computed when the skill
    // and the stats are both there and is 0 otherwise, and health likewise falls back to 0 without
    // stats.
    const std::optional<PlayerStats> stats = session ? session->player_stats() : std::nullopt;
    const auto basic = player ? app.catalog().get<SkillDef>(player->attack_skill_id()) : nullptr;
    const std::int64_t attack = basic && stats ? session->player_skill_damage(*basic, stats->damage_bonus) : 0;
    // After two slots y is 56 + 2 * 76 = 208, so this line sits at 212 to 246 inside the 300 high
    // panel. A third slot would push it down to 288 to 322, past the panel's bottom.
    Kit::label(gear, TextFormat::fill("生命 %lld  ·  攻击力 %lld", stats ? stats->max_hp : 0, attack),
               {16.0, y + 4.0, SIDE_WIDTH - 32.0, 34.0}, 19.0, Kit::GREEN, HorizontalAlignment::center)
        ->set_name("GearStats");

    // The slime.
    Kit::button(&page, "ChangeSlime", "更换", {420.0, PANEL_TOP, 120.0, 46.0},
                [&app] { GameWindows::open(app, WindowKind::SLIME_SELECT); });
    // This portrait is not interactive, unlike the lobby's, and the change button above it is
    // visible from the start.
    _slime(app, page, {340.0, PANEL_TOP + 56.0, 280.0, 226.0}, false);
    const std::string caption =
        player ? app.player_name() + " · " + app.profession_name(player->profession()) : std::string();
    Panel* plate = Kit::panel(&page, {340.0, PANEL_TOP + 290.0, 280.0, 46.0});
    plate->set_mouse_filter(engine::MouseFilter::IGNORE);
    Kit::label(plate, caption, {0.0, 0.0, 280.0, 46.0}, 22.0, Kit::PAPER, HorizontalAlignment::center)
        ->set_name("SlimeCaption");

    // What is carried.
    const ItemList loadout = InventoryStore::from_json(ProfileValue::member(profile, "loadout"));
    // The occupied slots are counted by the session's own rule and not taken from the number of
    // stacks, so this figure may differ from the number of filled cells below.
    const std::int64_t used = GameSession::inventory_slots(ProfileValue::member(profile, "loadout"));
    Panel* carry = Kit::panel(&page, {Kit::PAGE_WIDTH - 16.0 - SIDE_WIDTH, PANEL_TOP, SIDE_WIDTH, PANEL_HEIGHT});
    carry->set_name("CarryPanel");
    Kit::label(carry, TextFormat::fill("携带占用  %lld / %lld", used, app.raid_capacity()), {18.0, 10.0, SIDE_WIDTH - 36.0, 36.0},
               22.0)
        ->set_name("CarryTitle");
    auto* scroll = carry->add<DragScroll>("CarryScroll");
    scroll->app = &app;
    // 4 * 58 + 3 * 8 = 256. The scroll area is 12 wider and starts 4 units left of the centred
    // grid position, so it spans 13 to 281 in the 290 wide panel. Its height of 124 shows exactly
    // two rows.
    const double grid_width = CARRY_COLUMNS * CARRY_SLOT + (CARRY_COLUMNS - 1) * CARRY_GAP;
    scroll->set_rect({(SIDE_WIDTH - grid_width) / 2.0 - 4.0, 54.0, grid_width + 12.0, 2 * CARRY_SLOT + CARRY_GAP});
    scroll->set_horizontal_scroll_mode(ScrollContainer::ScrollMode::DISABLED);
    auto* grid = scroll->add<engine::Control>("CarryGrid");
    grid->set_mouse_filter(engine::MouseFilter::IGNORE);
    // The grid grows with the loadout but does not shrink below the minimum: 3 stacks give 8
    // cells, 10 stacks give 10.
    const int slots = std::max<int>(CARRY_MINIMUM, static_cast<int>(loadout.size()));
    for (int i = 0; i < slots; ++i) {
        // Cells fill row by row. Index 5 is column 1, row 1, so it lies at (66, 66).
        const Rect2 rect{(i % CARRY_COLUMNS) * (CARRY_SLOT + CARRY_GAP), (i / CARRY_COLUMNS) * (CARRY_SLOT + CARRY_GAP),
                         CARRY_SLOT, CARRY_SLOT};
        const std::string name = "Carry_" + std::to_string(i);
        if (i < static_cast<int>(loadout.size())) {
            const ItemStack& stack = loadout[static_cast<std::size_t>(i)];
            // The id is copied for the callback because the loadout list is a local of this
            // function.
            const std::string id = stack.item_id;
            Button* cell = Kit::slot(grid, name, rect, app.item_icon(id), stack.count, [&app, id] { edit_once(app, id); });
            cell->set_tooltip_text(app.item_name(id));
        } else {
            // An empty cell opens the loadout picker, as the button under the list does, while a
            // filled one edits the quantity of its item.
            Kit::slot(grid, name, rect, "", 0, [&app] { open_picker_once(app, PickerMode::LOADOUT, ""); });
        }
    }
    // Rounds up to whole rows: 8 cells take 2 rows and 9 take 3. Three rows need 3 * 58 + 2 * 8 =
    // 190, more than the 124 visible. The grid's cells are placed by hand, so its minimum height
    // has to be set explicitly for the scroll area to know how far it reaches.
    const int rows = (slots + CARRY_COLUMNS - 1) / CARRY_COLUMNS;
    grid->set_custom_minimum_size({0.0, rows * CARRY_SLOT + (rows - 1) * CARRY_GAP});
    Kit::label(carry, "已装备的武器、护甲不占格", {16.0, 190.0, SIDE_WIDTH - 32.0, 28.0}, 16.0, Kit::MUTED,
               HorizontalAlignment::center)
        ->set_name("CarryNote");
    Kit::button(carry, "ChooseCarry", "从仓库选择", {16.0, 226.0, SIDE_WIDTH - 32.0, 56.0},
                [&app] { open_picker_once(app, PickerMode::LOADOUT, ""); }, "stash", "yellow");

    // The page makes no checks of its own before departure; it hands the request to the shell.
    Kit::button(&page, "Depart", "确认出发", {Kit::PAGE_WIDTH - 16.0 - 236.0, Kit::PAGE_HEIGHT - 16.0 - 66.0, 236.0, 66.0},
                [&app] { app.request_departure(); }, "depart", "primary", 26.0);
}

// ---------------------------------------------------------------- the result

void MetaPages::_result(GameShell& app, engine::Control& page) {
    // Draws whatever result the shell last stored, by reference, so the page can be rebuilt
    // without settling the raid again.
    const RaidResult& result = app.last_result;
    constexpr double W = 580.0;
    constexpr double H = 472.0;
    Panel* panel = Kit::panel(&page, {(Kit::PAGE_WIDTH - W) / 2.0, (Kit::PAGE_HEIGHT - H) / 2.0, W, H});
    panel->set_name("ResultPanel");
    Kit::icon(panel, result.success ? "depart" : "heart", {(W - 60.0) / 2.0, 18.0, 60.0, 60.0})->set_name("ResultIcon");
    Kit::label(panel, result.success ? "成功撤离！" : "远征结束", {0.0, 80.0, W, 48.0}, 36.0,
               result.success ? Kit::GREEN : Kit::RED, HorizontalAlignment::center)
        ->set_name("ResultTitle");

    // A copy, because text is added on both sides while the stored result must stay unchanged for
    // the next rebuild.
    std::string reason = result.reason;
    // The tower prefix is for failed raids with a known floor. Floor 3 with 2 cleared puts "第3层 ·
    // 已通过2层 · " before the reason, and a missing cleared count is shown as 0.
    if (!result.success && result.tower_floor) {
        reason = TextFormat::fill("第%lld层 · 已通过%lld层 · ", *result.tower_floor, result.tower_cleared.value_or(0)) + reason;
    }
    if (result.death_retention) reason += " · 装备全部遗失";
    Kit::label(panel, reason, {20.0, 132.0, W - 40.0, 32.0}, 20.0, Kit::PAPER, HorizontalAlignment::center)
        ->set_name("ResultReason");

    // NaN and infinity become 0 and the rest is clamped before the cast below, because converting
    // a double outside the integer's range is undefined behaviour. The upper bound still fits
    // exactly in a double.
    const double elapsed = std::isfinite(result.elapsed) ? std::clamp(result.elapsed, 0.0, 9.0e15) : 0.0;
    const auto whole = static_cast<long long>(std::floor(elapsed));
    Kit::label(panel,
               TextFormat::fill("击败 %lld  ·  用时 %02lld:%02lld  ·  成长 +%lld", result.kills, whole / 60, whole % 60, result.growth),
               {20.0, 166.0, W - 40.0, 32.0}, 20.0, Kit::PAPER, HorizontalAlignment::center)
        ->set_name("ResultStats");

    // The defaults describe a successful raid: the items brought back, in cyan. The branches below
    // replace what differs for a failed one.
    const ItemList* shown = &result.items;
    std::string heading = "带回物资 · 满仓余量暂存";
    engine::Color colour = Kit::CYAN;
    std::string none = "没有携带物资";
    // This has to be tested before the plain failure. With death retention the list stays on the
    // items that were kept and the heading gives the share and their total, such as 25% for 2500
    // basis points. Other failures switch to the lost items in red.
    if (!result.success && result.death_retention) {
        heading = "随机保留 " + _keep_share(result.death_keep_bp) + "% · " + std::to_string(total_count(result.items)) +
                  " 件 · 满仓余量暂存";
        none = "本次没有保留物资";
    } else if (!result.success) {
        shown = &result.lost_items;
        heading = "遗失物资";
        colour = Kit::RED;
    }
    Kit::label(panel, heading, {20.0, 210.0, W - 40.0, 32.0}, 21.0, colour, HorizontalAlignment::center)
        ->set_name("ResultHeading");

    // 4 * 88 + 3 * 10 = 382, centred from x = 99. The strip is 12 wider than its cells and one
    // cell high, so further rows are reached by scrolling.
    const double strip_width = CELL_COLUMNS * CELL + (CELL_COLUMNS - 1) * CELL_GAP;
    const Rect2 strip_rect{(W - strip_width) / 2.0, 252.0, strip_width + 12.0, CELL};
    // The message takes the same band as the strip, so the rest of the panel does not move when
    // there is nothing to list.
    if (shown->empty()) {
        Kit::label(panel, none, {0.0, strip_rect.position.y, W, CELL}, 21.0, Kit::MUTED, HorizontalAlignment::center)
            ->set_name("ResultEmpty");
    } else {
        auto* strip = panel->add<DragScroll>("ResultItems");
        strip->app = &app;
        strip->set_rect(strip_rect);
        strip->set_horizontal_scroll_mode(ScrollContainer::ScrollMode::DISABLED);
        auto* cells = strip->add<engine::Control>("ResultCells");
        cells->set_mouse_filter(engine::MouseFilter::IGNORE);
        int i = 0;
        for (const ItemStack& stack : *shown) {
            const Rect2 rect{(i % CELL_COLUMNS) * (CELL + CELL_GAP), (i / CELL_COLUMNS) * (CELL + CELL_GAP), CELL, CELL};
            auto* cell = cells->add<Panel>("Item_" + stack.item_id);
            cell->set_rect(rect);
            cell->set_frame(Kit::style("slot", Kit::SLOT_MARGIN));
            cell->set_mouse_filter(engine::MouseFilter::PASS);
            cell->set_tooltip_text(app.item_name(stack.item_id));
            Kit::art(cell, app.item_icon(stack.item_id), {10.0, 8.0, CELL - 20.0, CELL - 20.0});
            Label* count = Kit::label(cell, "×" + std::to_string(stack.count), {6.0, CELL - 30.0, CELL - 14.0, 26.0},
                                      18.0, Kit::PAPER, HorizontalAlignment::right);
            count->set_outline(5.0, Kit::INK);
            count->set_name("Count");
            ++i;
        }
        // The list is not empty here, so there is at least one row and the gap term cannot go
        // negative. Five items make 2 rows and a height of 2 * 88 + 10 = 186.
        const int rows = (i + CELL_COLUMNS - 1) / CELL_COLUMNS;
        cells->set_custom_minimum_size({0.0, rows * CELL + (rows - 1) * CELL_GAP});
    }

    Kit::button(panel, "ResultLobby", "返回营地", {(W - 220.0) / 2.0, H - 28.0 - 62.0, 220.0, 62.0},
                [&app] { app.show_page(PageKind::LOBBY); }, "back", "primary", 24.0);
}

}  // namespace game

// The window dispatcher, the common frame and the three general windows: confirm, quantity and
// the stash picker.
#include "ui/windows/game_windows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/once_latch.h"
#include "shell/game_shell.h"
#include "shell/window_payload.h"
#include "features/session/inventory_store.h"
#include "features/session/profile_value.h"
#include "ui/kit/button.h"
#include "ui/kit/drag_scroll.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/texture_rect.h"
#include "ui/kit/scroll_container.h"
#include "ui/windows/quick_potion_picker.h"
#include "ui/windows/raid_map_window.h"

namespace game {

using engine::HorizontalAlignment;
using engine::Rect2;

namespace {

// Window kinds this builder serves, with the frame of those whose body is not built here.
struct KindFrame {
    // A kind belongs in one row only: find_kind stops at the first match, while kinds() returns
    // one entry per row and would list a duplicate twice.
    WindowKind kind;
    // An empty title stays empty in the frame unless build composes one, as it does for
    // SUMMON_DETAIL when the payload names a player.
    std::string_view title;
    double width;
    double height;
};

// The row order is the order kinds() returns. Kinds that build hands to their own function before
// the lookup need a row too, so that kinds() lists them, but build does not read their title and
// size from here: changing the size of CONFIRM, for example, means changing W and H in _confirm as
// well.
constexpr KindFrame KINDS[] = {
    {WindowKind::PROFILE, "冒险家资料", 560.0, 370.0},
    {WindowKind::SLIME_SELECT, "选择史莱姆", 888.0, 450.0},
    {WindowKind::MAP_SELECT, "选择地图", 888.0, 450.0},
    {WindowKind::RIFT_CHOICE, "", 560.0, 370.0},
    {WindowKind::RIFT_DECK, "", 560.0, 370.0},
    {WindowKind::DAILY, "七日营地补给", 560.0, 370.0},
    {WindowKind::SETTINGS, "设置", 840.0, 500.0},
    {WindowKind::CONTROL_LAYOUT, "自定义布局", 560.0, 370.0},
    {WindowKind::ITEM, "", 560.0, 370.0},
    {WindowKind::BAG, "局内背包", 560.0, 370.0},
    {WindowKind::QUICK_POTION, "选择快捷药水", 800.0, 450.0},
    {WindowKind::BULK_SELL, "按品质一键出售", 520.0, 432.0},
    {WindowKind::PICKER, "", 560.0, 410.0},
    {WindowKind::QUANTITY, "", 480.0, 310.0},
    {WindowKind::CONFIRM, "", 500.0, 290.0},
    {WindowKind::EXCHANGE, "钻石兑换金币", 560.0, 450.0},
    {WindowKind::REWARDED_AD, "观看广告领钻石", 560.0, 370.0},
    {WindowKind::MAP, "", 912.0, 492.0},
    {WindowKind::SUMMON_DETAIL, "", 676.0, 364.0},
    {WindowKind::SUMMON_ODDS, "全部召唤奖品", 720.0, 450.0},
    {WindowKind::SUMMON_EXCHANGE, "召唤兑换", 560.0, 450.0},
    {WindowKind::SUMMON_TEN_RESULT, "十连召唤获得", 864.0, 414.0},
    {WindowKind::SUMMON_RESULT, "召唤获得", 560.0, 370.0},
};

constexpr double TALL_SUMMON_DETAIL = 440.0;
// Left and right inset of a window's body. In the 500 wide confirm window it leaves 500 - 2 * 28 =
// 444 for the message.
constexpr double BODY_MARGIN = 28.0;

// Returns a pointer into the constant table, so it stays valid for the whole run, or null for a
// kind without a row.
const KindFrame* find_kind(WindowKind kind) {
    for (const KindFrame& k : KINDS) {
        if (k.kind == kind) return &k;
    }
    return nullptr;
}

std::string number(std::int64_t value) { return std::to_string(value); }

// The frame of a summon player's detail: taller when its active skill aims on the ground.
std::string summon_detail_title(const GameShell& app, const PlayerDef& player) {
    return app.catalog().text(player.name_key()) + " · " + app.profession_name(player.profession());
}

// Also false when the catalog has no such skill, in which case the detail window keeps the 364
// height of its table row instead of 440. The mode string is the one slime_texts tests for its
// meteor text.
bool aims_on_ground(const GameShell& app, const PlayerDef& player) {
    const auto skill = app.catalog().get<SkillDef>(player.active_skill_id());
    return skill && skill->target_mode() == "meteor_ground";
}

}  // namespace

std::vector<WindowKind> GameWindows::kinds() {
    std::vector<WindowKind> all;
    for (const KindFrame& k : KINDS) all.push_back(k.kind);
    return all;
}

// Half of the leftover space goes on either side. A frame larger than the page gets a negative
// origin and overhangs both edges equally.
Rect2 GameWindows::centred(double width, double height) {
    return {(Kit::PAGE_WIDTH - width) / 2.0, (Kit::PAGE_HEIGHT - height) / 2.0, width, height};
}

// Only the top of the stack is compared, so a kind that lies further down under another window is
// opened again.
void GameWindows::open(GameShell& app, WindowKind kind) {
    if (app.top_window_kind() == kind) return;
    app.open_window(kind);
}

// The returned panel is where callers put the body. The button handlers here and in the other
// builders hold the shell by reference, so the shell has to outlive the windows built for it.
Panel* GameWindows::_shell(GameShell& app, engine::Control& root, std::string_view title, Rect2 rect, bool light) {
    // One side of zero or less is enough to discard the whole rect, its position included; this is
    // how the default argument gives the 560 x 370 frame.
    if (rect.size.x <= 0.0 || rect.size.y <= 0.0) rect = centred(FRAME_WIDTH, FRAME_HEIGHT);
    Panel* panel = Kit::panel(&root, rect, light);
    panel->set_name("Frame");
    // The 104 taken off the width is the 24 on the left plus room for the close button. In a 560
    // wide frame the title ends at 24 + 456 = 480 and the button starts at 560 - 48 - 12 = 500, so
    // a long title stops 20 short of it. The max keeps the width from going negative in a very
    // narrow frame.
    Label* heading = Kit::label(panel, title, {24.0, 14.0, std::max(0.0, rect.size.x - 104.0), 48.0}, TITLE_FONT_SIZE,
                                light ? Kit::INK : Kit::PAPER);
    heading->set_name("Title");
    Kit::button(panel, "CloseWindow", "", {rect.size.x - CLOSE_SIZE - 12.0, 12.0, CLOSE_SIZE, CLOSE_SIZE},
                [&app] { app.close_overlay(); }, "close");
    return panel;
}

// The caller places the cards and then sets the returned control's minimum height, as
// _slime_select does, because nothing here knows how tall the column will be.
engine::Control* GameWindows::_choice_list(GameShell& app, engine::Control& panel, std::string_view scroll_name) {
    auto* scroll = panel.add<DragScroll>(std::string(scroll_name));
    scroll->app = &app;
    scroll->set_rect(CHOICE_LIST);
    scroll->set_horizontal_scroll_mode(ScrollContainer::ScrollMode::DISABLED);
    auto* list = scroll->add<engine::Control>("Cards");
    // The column is only a holder for cards; ignoring the mouse keeps it from taking the pointer
    // in the gaps between them.
    list->set_mouse_filter(engine::MouseFilter::IGNORE);
    return list;
}

// The frame needs its final size before this call, since the notice is measured from it. In a 370
// high frame it runs from 64 to 64 + 274 = 338, which leaves 32 free at the bottom.
void GameWindows::_not_available(engine::Control& frame) {
    const engine::Vector2 size = frame.get_size();
    Label* notice = Kit::label(&frame, NOT_AVAILABLE, {0.0, 64.0, size.x, std::max(0.0, size.y - 96.0)}, 23.0,
                               Kit::MUTED, HorizontalAlignment::center);
    notice->set_name("NotAvailable");
}

// Kinds with a builder of their own return early, and only the three common windows among them
// receive the payload. The rest fall through to the table and get a frame with the notice.
void GameWindows::build(GameShell& app, engine::Control& root, WindowKind kind, WindowPayload& payload) {
    if (kind == WindowKind::CONFIRM) return _confirm(app, root, payload);
    if (kind == WindowKind::QUANTITY) return _quantity(app, root, payload);
    if (kind == WindowKind::PICKER) return _picker(app, root, payload);
    if (kind == WindowKind::PROFILE) return _profile(app, root);
    if (kind == WindowKind::MAP_SELECT) return _map_select(app, root);
    if (kind == WindowKind::SLIME_SELECT) return _slime_select(app, root);
    if (kind == WindowKind::SETTINGS) return _settings(app, root);
    if (kind == WindowKind::MAP) return RaidMapWindow::build(app, root);
    if (kind == WindowKind::QUICK_POTION) return QuickPotionPicker::build(app, root);

    const KindFrame* frame = find_kind(kind);
    // A kind without a row adds nothing to the root.
    if (!frame) return;
    // The kinds below are built by their own windows; until those exist their frame says so.
    std::string title(frame->title);
    double height = frame->height;
    // Without a player in the payload the window keeps the empty title and the lower height of its
    // row.
    if (kind == WindowKind::SUMMON_DETAIL && payload.player) {
        title = summon_detail_title(app, *payload.player);
        if (aims_on_ground(app, *payload.player)) height = TALL_SUMMON_DETAIL;
    }
    // The title carries the fill of the bag, such as "局内背包  5 / 20". With no session the first
    // number is 0.
    if (kind == WindowKind::BAG) {
        title += "  " + number(app.session() ? app.session()->bag_slots() : 0) + " / " + number(app.raid_capacity());
    }
    _not_available(*_shell(app, root, title, centred(frame->width, height)));
}

// ---------------------------------------------------------------- confirm

void GameWindows::_confirm(GameShell& app, engine::Control& root, WindowPayload& payload) {
    constexpr double W = 500.0;
    constexpr double H = 290.0;
    Panel* panel = _shell(app, root, payload.title, centred(W, H));
    Label* message = Kit::paragraph(panel, payload.message, {BODY_MARGIN, 76.0, W - 2 * BODY_MARGIN, 120.0}, 21.0);
    message->set_name("ConfirmMessage");
    // Two equal buttons share the body width with 16 between them: (500 - 56 - 16) / 2 = 214, so
    // cancel spans 28 to 242 and accept 258 to 472.
    const double button_width = (W - 2 * BODY_MARGIN - 16.0) / 2.0;
    constexpr double button_y = H - 24.0 - 56.0;
    Kit::button(panel, "ConfirmCancel", "取消", {BODY_MARGIN, button_y, button_width, 56.0},
                [&app] { app.close_overlay(); }, "back", "dark");
    // Copied now: the payload goes with the window, which leaves the stack before the callback.
    std::function<void()> callback = payload.callback;
    // Once, whatever reaches the button after its window has gone.
    Kit::button(
        panel, "ConfirmAccept", "确认", {W - BODY_MARGIN - button_width, button_y, button_width, 56.0},
        [&app, callback, accepted = engine::OnceLatch()]() mutable {
            // take() changes the latch stored in the closure, which is why the lambda is mutable.
            // A second press returns here before it can close another window.
            if (!accepted.take()) return;
            // Closing comes first so that a window opened by the callback lands on the stack after
            // this one has left it; in the other order this call could close the new window
            // instead.
            app.close_overlay(true);
            if (callback) callback();
        },
        "check", "primary");
}

// ---------------------------------------------------------------- quantity

void GameWindows::_quantity(GameShell& app, engine::Control& root, WindowPayload& payload) {
    constexpr double W = 480.0;
    constexpr double H = 310.0;
    Panel* panel = _shell(app, root, payload.title, centred(W, H));
    const std::int64_t minimum = payload.allow_zero ? 0 : 1;
    // std::clamp needs its lower bound to be no greater than the upper one, so a maximum below the
    // minimum is raised to it. With allow_zero set, a maximum of -3 becomes 0 and the range is
    // just 0.
    const std::int64_t maximum = std::max(minimum, payload.maximum);
    // Shared ownership is needed because the button closures outlive this function. An initial
    // value outside the range is pulled in: 12 with a maximum of 8 starts at 8.
    auto quantity = std::make_shared<std::int64_t>(std::clamp(payload.initial, minimum, maximum));
    const std::function<std::int64_t(std::int64_t)> price = payload.price_for_quantity;

    Label* amount = Kit::label(panel, "", {152.0, 76.0, 176.0, 64.0}, 36.0, Kit::PAPER, HorizontalAlignment::center);
    amount->set_name("QuantityValue");
    Label* total = Kit::label(panel, "", {BODY_MARGIN, 152.0, 300.0, 44.0}, 21.0, Kit::YELLOW);
    total->set_name("QuantityTotal");
    // Captures the two labels as plain pointers, so it may run only while the window's controls
    // exist. The price function is asked again for the whole quantity on each call, so prices need
    // not be linear.
    const auto show = [amount, total, quantity, price, minimum, maximum] {
        amount->set_text(number(*quantity));
        // An empty price function marks a choice without a cost, and the line then shows the
        // allowed range.
        if (price) {
            total->set_text("总价 " + number(price(*quantity)) + " 金币");
        } else {
            total->set_text("可选数量 " + number(minimum) + "–" + number(maximum));
        }
    };
    // Both labels were made with empty text, so this first call fills them before anything is
    // pressed.
    show();
    Kit::button(panel, "QuantityMinus", "", {88.0, 80.0, 56.0, 56.0}, [quantity, minimum, show] {
        *quantity = std::max(minimum, *quantity - 1);
        show();
    }, "minus");
    Kit::button(panel, "QuantityPlus", "", {W - 88.0 - 56.0, 80.0, 56.0, 56.0}, [quantity, maximum, show] {
        *quantity = std::min(maximum, *quantity + 1);
        show();
    }, "plus");
    Kit::button(panel, "QuantityMax", "最大", {W - BODY_MARGIN - 104.0, 152.0, 104.0, 44.0}, [quantity, maximum, show] {
        *quantity = maximum;
        show();
    }, "", "dark", 18.0);
    const std::function<void(std::int64_t)> callback = payload.quantity_callback;
    Kit::button(
        panel, "QuantityConfirm", "确认", {BODY_MARGIN, H - 24.0 - 58.0, W - 2 * BODY_MARGIN, 58.0},
        [&app, quantity, callback, confirmed = engine::OnceLatch()]() mutable {
            if (!confirmed.take()) return;
            // The number is read before the window closes, so the callback receives what was
            // chosen at the press.
            const std::int64_t chosen = *quantity;
            app.close_overlay(true);
            if (callback) callback(chosen);
        },
        "check", "primary", 23.0);
}

// ---------------------------------------------------------------- the stash picker

void GameWindows::_picker(GameShell& app, engine::Control& root, WindowPayload& payload) {
    constexpr double W = 560.0;
    constexpr double H = 410.0;
    constexpr double ROW_WIDTH = 494.0;
    constexpr double ROW_HEIGHT = 64.0;
    constexpr double ROW_GAP = 10.0;
    GameSession* session = app.session();
    const bool equip = payload.mode == PickerMode::EQUIP;
    std::string title = "从仓库选择补给";
    if (equip && payload.category == "armor") {
        // In equip mode any category other than "armor" gets the weapon title, which names the
        // selected player's profession or leaves it out when there is no player.
        title = "选择护甲 · 全职业";
    } else if (equip) {
        const auto player = session ? session->selected_player() : nullptr;
        title = "选择武器 · " + (player ? app.profession_name(player->profession()) : std::string());
    }
    Panel* panel = _shell(app, root, title, centred(W, H));

    auto* scroll = panel->add<ScrollContainer>("PickerScroll");
    scroll->set_rect({BODY_MARGIN, 76.0, W - 2 * BODY_MARGIN, H - 76.0 - 22.0});
    scroll->set_horizontal_scroll_mode(ScrollContainer::ScrollMode::DISABLED);
    auto* list = scroll->add<engine::Control>("PickerList");
    list->set_mouse_filter(engine::MouseFilter::IGNORE);

    // Without a session the stash is empty, so the loop makes no pass and the window ends with the
    // empty notice.
    const ItemList stash =
        session ? InventoryStore::from_json(ProfileValue::member(session->profile(), "stash")) : ItemList{};
    const std::string category = payload.category;
    double y = 0.0;
    int rows = 0;
    // The copy an equipped item keeps in the stash is not offered. Gear that does not stack comes
    // as stacks of one, so only the first such stack is that copy; a spare in another stack is
    // offered.
    std::vector<std::string> reserved;
    for (const ItemStack& stack : stash) {
        const auto item = app.catalog().get_item(stack.item_id);
        if (equip) {
            // An id the catalog does not know has no category to compare and is passed over. In
            // the other mode such an item is still listed.
            if (!item || item->category() != category) continue;
        } else if (stack.count <= 1 && app.is_equipped(stack.item_id) &&
                   std::find(reserved.begin(), reserved.end(), stack.item_id) == reserved.end()) {
            reserved.push_back(stack.item_id);
            continue;
        }
        std::string caption = app.item_name(stack.item_id) + "   ×" + number(stack.count);
        bool usable = true;
        // The session needs no null check here, because a row exists only if a session supplied
        // the stash.
        if (equip && !session->can_equip_item(stack.item_id)) {
            usable = false;
            // Gear the player cannot use stays in the list, muted and disabled, with the
            // profession it is for in the caption. A profession that is not a string is treated as
            // empty.
            const auto equipment = session->equipment_for(stack.item_id);
            const std::string profession =
                equipment && equipment->profession().is_string() ? equipment->profession().get<std::string>() : "";
            caption += "  ·  " + app.profession_name(profession) + "专用";
        }
        // The handlers keep their own copy of the id, since the stash list ends with this
        // function.
        const std::string id = stack.item_id;
        std::function<void()> press;
        if (equip) {
            press = [&app, id] {
                // The session is looked up again at the press, because it may no longer be the one
                // the window was built from.
                GameSession* s = app.session();
                if (!s) return;
                // Success clears the overlays before the action is reported. On failure the picker
                // stays open and the toast gives the session's reason, so another row can be
                // tried.
                if (s->equip(id)) {
                    app.clear_overlays();
                    app.action(true, "装备已更换");
                } else {
                    app.toast(s->last_error());
                }
            };
        } else {
            press = [&app, id] { app.edit_loadout(id); };
        }
        Button* row = Kit::button(list, "Pick_" + id, "", {0.0, y, ROW_WIDTH, ROW_HEIGHT}, std::move(press));
        Kit::art(row, app.item_icon(id), {10.0, 6.0, 52.0, 52.0});
        Kit::label(row, caption, {76.0, 0.0, ROW_WIDTH - 88.0, ROW_HEIGHT}, 20.0, usable ? Kit::PAPER : Kit::MUTED)
            ->set_name("Caption");
        row->set_disabled(!usable);
        y += ROW_HEIGHT + ROW_GAP;
        ++rows;
    }
    // The last row's gap is taken off: three rows leave y at 222 and the list is 212 high. With no
    // rows y - ROW_GAP is -10, which the max turns into 0.
    list->set_custom_minimum_size({0.0, std::max(0.0, y - ROW_GAP)});
    // Counts rows made rather than stacks read, so the notice also appears when the stash holds
    // only items that were filtered out.
    if (rows == 0) {
        scroll->set_visible(false);
        Kit::label(panel, "仓库中暂无可选择的物品", {0.0, 76.0, W, H - 120.0}, 23.0, Kit::PAPER,
                   HorizontalAlignment::center)
            ->set_name("PickerEmpty");
    }
}

// ---------------------------------------------------------------- number texts

}  // namespace game

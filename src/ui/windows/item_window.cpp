/*
 * Builds the window of a single item. `build` looks up the session and the item, picks a layout by
 * context, gathers both into one `Shown` record, lets `common` fill the upper part and then adds
 * the buttons of either the raid bag or the stash. Those buttons are pressed after the record is
 * gone, so their callbacks hold copies of the id and name and ask the shell for the session again.
 * Outcomes go back through the shell as toasts, a refreshed bag or closed overlays, and the labels
 * already shown are left as they are.
 */
#include "ui/windows/item_window.h"

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/once_latch.h"
#include "features/raid/world/raid_world.h"
#include "features/session/collection_rules.h"
#include "features/session/inventory_store.h"
#include "features/session/profile_value.h"
#include "shell/game_shell.h"
#include "shell/window_payload.h"
#include "ui/kit/button.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/text_format.h"
#include "ui/kit/texture_rect.h"
#include "ui/windows/bag_window.h"
#include "ui/windows/game_windows.h"

namespace game {

using engine::Rect2;

namespace {

constexpr double PAD = 16.0;
constexpr double ICON = 52.0;
// 16 + 52 + 8 = 76: rarity, count and title all start 8 to the right of the icon.
constexpr double TEXT_X = PAD + ICON + 8.0;
// The title stops short of the close button.
constexpr double CLOSE_ROOM = 64.0;

// Where the pieces every item window has go, by context. The description has room for the
// longest potion text (six wrapped lines beside the bag, five over the stash).
struct Layout {
    // Placed in the coordinates of the window root, while `lock` is relative to the panel.
    Rect2 frame;
    double description_height;
    Rect2 lock;
    double title_font;  // of a collectible's name
};

// The rows below the description are fixed numbers that depend on its height. It starts at y = 70,
// so in a raid it ends at 220, with the worn gear at 222, the main action at 250 to 290 and the
// lock at 298. Over the stash it ends at 196, with the lock at 200 and the buttons at 238. A
// taller description means moving those rows and the frame height too.
Layout layout_for(bool raid) {
    if (raid) {
        const Rect2 bag = BagWindow::frame_rect();
        // Counted back from the bag: the left edge is 16 + 280 = 296 to the left of the bag's, and
        // the tops line up.
        return {{bag.position.x - ItemWindow::RAID_GAP - ItemWindow::RAID_WIDTH, bag.position.y, ItemWindow::RAID_WIDTH,
                 ItemWindow::RAID_HEIGHT},
                150.0, {PAD, 298.0, 120.0, 34.0}, 18.0};
    }
    return {{Kit::PAGE_WIDTH - ItemWindow::STASH_RIGHT_MARGIN - ItemWindow::STASH_WIDTH, ItemWindow::STASH_TOP,
             ItemWindow::STASH_WIDTH, ItemWindow::STASH_HEIGHT},
            126.0, {ItemWindow::STASH_WIDTH - PAD - 68.0, 200.0, 68.0, 32.0}, 20.0};
}

// The longest start of `text` that fits `width` with an ellipsis after it; the whole text when it
// fits as it is.
std::string with_ellipsis(const std::string& text, double width, const engine::TextStyle& style) {
    if (Kit::measure(text, style).x <= width) return text;
    std::string best = "…";
    // Tries ever longer starts and keeps the last one that fitted. `end` stops short of the full
    // length because the whole text has just been measured as too wide. If not even the first
    // character fits, the bare ellipsis remains.
    for (std::size_t end = 1; end < text.size(); ++end) {
        // A cut is allowed only where the next byte begins a character. With three-byte Chinese
        // characters the ends tried are 3, 6, 9 and so on; cutting at 4 would leave a broken
        // character.
        if ((static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) continue;  // inside one character
        std::string cut = text.substr(0, end) + "…";
        if (Kit::measure(cut, style).x > width) break;
        best = std::move(cut);
    }
    return best;
}

// What one build of the window works with.
struct Shown {
    GameShell& app;
    GameSession& session;
    std::string id;
    std::shared_ptr<const ItemDef> item;
    std::string name;
    std::int64_t count;
    bool raid;
    Panel* panel;
    double width;
};

bool is_collectible(const Shown& s) { return s.item->category() == "collectible"; }
bool is_gear(const Shown& s) { return s.item->category() == "weapon" || s.item->category() == "armor"; }

// Runs a session operation; a refusal shows the session's message.
template <class Operation>
bool attempted(GameShell& app, Operation operation) {
    GameSession* session = app.session();
    // Without a session the operation is not run and nothing is shown; the caller just sees false
    // and stops.
    if (!session) return false;
    if (operation(*session)) return true;
    app.toast(session->last_error());
    return false;
}

void lock_button(const Shown& s, const Layout& at) {
    // Read once per build, and the callback captures it, so a press asks for the opposite of the
    // state the caption showed. That is why a successful press has to rebuild the window: the
    // caption, colour and captured flag would otherwise stay on the old state.
    const bool locked = s.session.is_item_locked(s.id);
    Button* lock = Kit::button(
        s.panel, "LockItem", locked ? "解锁" : "锁定", at.lock,
        [&app = s.app, id = s.id, raid = s.raid, locked] {
            if (!attempted(app, [&](GameSession& session) { return session.set_item_locked(id, !locked); })) return;
            if (raid) {
                app.refresh_bag(id);
            } else {
                // Over the stash the page beneath is refreshed as well, and the same item is then
                // opened anew, so the player ends up in an equivalent window with the new lock
                // state.
                app.clear_overlays();
                app.refresh_page();
                app.open_item(id, ItemContext::STASH);
            }
            app.toast(std::string(locked ? ItemWindow::UNLOCKED : ItemWindow::LOCKED));
        },
        "", locked ? "yellow" : "dark", 18.0);
    lock->set_tooltip_text(std::string(ItemWindow::LOCK_TOOLTIP));
}

// Icon, rarity, name, description, count and the lock: what both contexts show.
void common(const Shown& s, const Layout& at) {
    const ConfigCatalog& catalog = s.app.catalog();
    Kit::art(s.panel, s.app.item_icon(s.id), {PAD, PAD, ICON, ICON})->set_name("ItemIcon");
    const auto rarity = catalog.get<RarityDef>(s.item->rarity_id());
    // Leaves 280 - 76 - 64 = 140 beside the bag and 312 - 76 - 64 = 172 over the stash.
    const double title_width = s.width - TEXT_X - CLOSE_ROOM;
    const Rect2 top_line{TEXT_X, 14.0, title_width, 22.0};
    Kit::label(s.panel, rarity ? catalog.text(rarity->name_key()) : std::string(), top_line, 16.0, Kit::INK)
        ->set_name("ItemRarity");
    // The count shares the rarity's line, so the description keeps its room.
    Kit::label(s.panel, TextFormat::fill("持有 %lld", s.count), top_line, 16.0, Kit::INK,
               engine::HorizontalAlignment::right)
        ->set_name("ItemCount");
    const Rect2 title{TEXT_X, 36.0, title_width, 30.0};
    if (is_collectible(s)) {
        // Created empty first, because the cut has to be measured with the label's own text style.
        // The full name stays reachable as the tooltip. Names in the other branch are not
        // shortened.
        Label* name = Kit::label(s.panel, "", title, at.title_font, Kit::INK);
        name->set_text(with_ellipsis(s.name, title_width, name->text_style()));
        name->set_tooltip_text(s.name);
        name->set_name("CollectionItemTitle");
    } else {
        Kit::label(s.panel, s.name, title, 22.0, Kit::INK)->set_name("ItemName");
    }

    // For a collectible the paragraph holds the general rules about selling and displaying, and
    // this text of its own moves to the tooltip.
    const std::string own = catalog.text(s.item->description_key());
    Label* description =
        Kit::paragraph(s.panel, is_collectible(s) ? std::string(ItemWindow::COLLECTIBLE_TEXT) : s.app.item_description(s.id),
                       {PAD, 70.0, s.width - 2 * PAD, at.description_height}, 17.0, Kit::INK);
    description->set_name("ItemDescription");
    if (is_collectible(s)) description->set_tooltip_text(own);
    lock_button(s, at);
}

// ---------------------------------------------------------------- the raid bag's item

void raid_gear(const Shown& s, const Rect2& action) {
    // The category doubles as the name of the equipment slot, which works because this is called
    // only for "weapon" and "armor".
    const std::string category = s.item->category();
    const std::string* worn = s.session.raid.equipment.slot(category);
    // A missing slot and a slot with no item id are treated alike, and testing the pointer first
    // keeps `*worn` valid further down.
    const bool empty_slot = !worn || worn->empty();
    Kit::label(s.panel,
               TextFormat::fill("当前%s：%s", category == "weapon" ? "武器" : "护甲",
                                empty_slot ? std::string("空") : s.app.item_name(*worn)),
               {PAD, 222.0, s.width - 2 * PAD, 24.0}, 17.0, Kit::INK)
        ->set_name("WornItem");
    const char* caption = "替换";
    bool enabled = s.count > 0;
    // The order of the cases decides the caption. An item that cannot be equipped says so whatever
    // is worn; next comes the same item already worn; only then does an empty slot turn "替换" into
    // "穿戴". The first two also disable the button, while the last leaves it to the count.
    if (!s.session.can_equip_item(s.id)) {
        caption = "职业不符";
        enabled = false;
    } else if (!empty_slot && *worn == s.id) {
        caption = "同款已穿戴";
        enabled = false;
    } else if (empty_slot) {
        caption = "穿戴";
    }
    Kit::button(s.panel, "EquipItem", caption, action, [&app = s.app, id = s.id, name = s.name] {
        if (!attempted(app, [&](GameSession& session) { return session.equip_from_bag(id); })) return;
        app.refresh_bag();
        app.toast("已穿戴" + name);
    }, "", "primary")->set_disabled(!enabled);
}

// Drops the chosen units at the slime's feet. A refusal the world announced itself is already
// on screen; any other is the session's.
void drop(GameShell& app, const std::string& id, std::int64_t quantity) {
    RaidWorld* world = app.world();
    bool dropped = false;
    std::string world_said;
    if (world) {
        // Listens only while the drop runs. The handler writes into a local string by reference,
        // so it must be disconnected before this function returns.
        sigc::connection heard = world->notice.connect([&world_said](const std::string& m) { world_said = m; });
        dropped = world->drop_item(id, quantity);
        heard.disconnect();
    }
    // With no world, `dropped` is false and nothing was heard, so the shell reports that failure
    // too. Only a refusal that came with a notice is passed over, which avoids a second message.
    if (dropped || world_said.empty()) app.action(dropped, std::string(ItemWindow::DROPPED));
    app.refresh_bag();
}

// Gear gets its own action. Everything else shares one use button, enabled just for consumables,
// so a collectible shows it greyed as "不可使用". Discarding is offered for all of them.
void raid_part(const Shown& s) {
    const Rect2 action{PAD, 250.0, s.width - 2 * PAD, 40.0};
    if (is_gear(s)) {
        raid_gear(s, action);
    } else {
        const bool usable = s.item->category() == "consumable";
        Kit::button(s.panel, "UseItem", usable ? "使用" : "不可使用", action, [&app = s.app, id = s.id] {
            if (attempted(app, [&](GameSession& session) { return session.use_item(id); })) app.clear_overlays();
        }, "use", "primary")->set_disabled(!usable);
    }
    const Rect2 lock = layout_for(true).lock;
    // Mirrors the lock button on the right: 280 - 16 - 120 = 144, which leaves 8 after the lock's
    // right edge at 136.
    Kit::button(
        s.panel, "DiscardItem", "丢弃", {s.width - PAD - lock.size.x, lock.position.y, lock.size.x, lock.size.y},
        [&app = s.app, id = s.id, name = s.name, count = s.count] {
            // The latch is made inside the press handler, so each quantity window starts with a
            // fresh one and a repeated confirmation in the same window drops nothing more.
            app.quantity_action("丢弃 " + name, count, 1,
                                [&app, id, once = engine::OnceLatch()](std::int64_t quantity) mutable {
                                    if (once.take()) drop(app, id, quantity);
                                });
        },
        "discard", "yellow", 18.0);
}

// ---------------------------------------------------------------- the stash's item

void sell_button(const Shown& s, const Rect2& rect) {
    // Taken when the window is built; it is the amount handed to the quantity window and also
    // disables the button at zero or below.
    const std::int64_t sellable = s.session.sellable_count(s.id);
    Kit::button(
        s.panel, "SellItem", "出售", rect,
        [&app = s.app, id = s.id, name = s.name, sellable, collectible = is_collectible(s)] {
            // One sale per quantity window; a collectible's window stays after a failed one, to try again.
            const auto sold = [&app, id, collectible, once = engine::OnceLatch()](std::int64_t quantity) mutable {
                if (!once.take()) return;
                // Priced before the sale moves the carried remainder.
                const std::int64_t coins = app.sell_price(id, quantity);
                GameSession* session = app.session();
                const bool ok = session && session->sell(id, quantity);
                app.action(ok, TextFormat::fill("已出售 %lld 件，获得 %lld 金币", quantity, coins));
                if (ok || !collectible) app.clear_overlays();
            };
            // The quantity window is given the same price function that the sale message uses,
            // applied to the full quantity rather than multiplied up from one unit.
            app.quantity_action("出售 " + name, sellable, 1, sold,
                                [&app, id](std::int64_t quantity) { return app.sell_price(id, quantity); });
        },
        "sell", "yellow")
        ->set_disabled(sellable <= 0);
}

void stash_part(const Shown& s) {
    const Rect2 lock = layout_for(false).lock;
    Kit::label(s.panel, TextFormat::fill("出售 1 件可得 %lld 金币", s.app.sell_price(s.id, 1)),
               {PAD, lock.position.y, lock.position.x - PAD - 4.0, lock.size.y}, 16.0, Kit::INK)
        ->set_name("SalePrice");
    constexpr double Y = 238.0;
    constexpr double H = 40.0;
    // Two equal columns with 8 between them: (312 - 32 - 8) / 2 = 136, so they span 16 to 152 and
    // 160 to 296.
    const double half = (s.width - 2 * PAD - 8.0) / 2.0;
    const Rect2 left{PAD, Y, half, H};
    const Rect2 right{PAD + half + 8.0, Y, half, H};
    if (is_gear(s)) {
        const bool fits = s.session.can_equip_item(s.id);
        Kit::button(s.panel, "EquipItem", fits ? "更换装备" : "职业不符", left, [&app = s.app, id = s.id] {
            if (!attempted(app, [&](GameSession& session) { return session.equip(id); })) return;
            app.clear_overlays();
            app.action(true, std::string(ItemWindow::GEAR_CHANGED));
        }, s.item->category(), "primary")->set_disabled(!fits);
        sell_button(s, right);
    } else if (is_collectible(s)) {
        Kit::button(s.panel, "OpenItemCollection", "前往收藏室", left, [&app = s.app, id = s.id] {
            const auto entry = CollectionRules::entry_for_item(app.catalog(), id);
            if (!entry) return;
            // The chosen entry and the scroll position are stored in the shell before the page is
            // shown, so that they are already in place when it opens. An item with no entry leaves
            // the window open.
            app.collection_selected = entry->id();
            app.collection_scroll = 0;
            app.clear_overlays();
            app.show_page(PageKind::COLLECTION);
        }, "", "primary");
        sell_button(s, right);
    } else {
        sell_button(s, {PAD, Y, s.width - 2 * PAD, H});
    }
}

}  // namespace

void ItemWindow::build(GameShell& app, engine::Control& root, WindowKind /*kind*/, WindowPayload& payload) {
    GameSession* session = app.session();
    const auto item = app.catalog().get_item(payload.item_id);
    // Nothing has been added to `root` yet, so a missing session or an unknown id produces no
    // window at all.
    if (!session || !item) return;
    const bool raid = payload.context == ItemContext::RAID;
    // Units in the place the context is about: the bag in a raid, otherwise the profile's "stash"
    // list.
    const std::int64_t count =
        raid ? InventoryStore::count_of(session->bag_items(), payload.item_id)
             : GameSession::item_count(ProfileValue::member(session->profile(), "stash"), payload.item_id);
    const Layout at = layout_for(raid);
    Panel* panel = GameWindows::_shell(app, root, "", at.frame, true);
    const Shown shown{app, *session, payload.item_id, item, app.item_name(payload.item_id), count, raid, panel,
                      at.frame.size.x};
    common(shown, at);
    if (raid) {
        raid_part(shown);
    } else {
        stash_part(shown);
    }
}

}  // namespace game

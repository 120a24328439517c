/*
 * Builds the shell's shortcuts and look-ups on the virtual primitives that a concrete shell
 * supplies. A window shortcut packs its texts, limits and callbacks into a payload and hands it to
 * `open_window`; operations on the profile end in `action`, which shows the outcome and rebuilds
 * the page. Look-ups combine catalog rows with the session's profile. The session can be null, so
 * it is tested before use, and the shop fields are set before the page that follows them is shown
 * or rebuilt.
 */
#include "shell/game_shell.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "features/session/game_session.h"
#include "features/session/inventory_store.h"
#include "features/session/profile_value.h"
#include "features/session/summon_rules.h"

namespace game {

namespace {

// The path of an asset row, or empty.
std::string asset_path(const ConfigCatalog& catalog, std::string_view asset_id) {
    if (asset_id.empty()) return {};
    const auto asset = catalog.get<AssetDef>(asset_id);
    return asset ? asset->path() : std::string();
}

// Null or any other non-string value gives empty text; calling `get` on it directly would throw.
std::string json_text(const nlohmann::json& value) { return value.is_string() ? value.get<std::string>() : std::string(); }

}  // namespace

const engine::Json& GameShell::audio_defaults() { return GameSession::AUDIO_DEFAULTS; }

// ---------------------------------------------------------------- windows

WindowKind GameShell::top_window_kind() const {
    const std::vector<OverlayEntry>& stack = overlays();
    return stack.empty() ? WindowKind::NONE : stack.back().kind;
}

bool GameShell::has_window(WindowKind kind) const {
    const std::vector<OverlayEntry>& stack = overlays();
    return std::any_of(stack.begin(), stack.end(), [kind](const OverlayEntry& e) { return e.kind == kind; });
}

// The back of the stack is the top window, and its root takes the place of the page for as long as
// a window is open.
engine::Control* GameShell::active_root() const {
    const std::vector<OverlayEntry>& stack = overlays();
    if (!stack.empty()) return stack.back().root.get();
    return page();
}

void GameShell::open_bag() {
    if (page_kind() == PageKind::RAID && overlays().empty()) open_window(WindowKind::BAG);
}

void GameShell::open_item(const std::string& id, ItemContext context) {
    if (top_window_kind() == WindowKind::ITEM) {
        // `same` is worked out before the close, because `shown` refers into the window stack that
        // closing changes. When another item was shown, its window is closed and the new one takes
        // its place instead of piling up.
        const std::shared_ptr<WindowPayload>& shown = overlays().back().payload;
        const bool same = shown && shown->item_id == id;
        close_overlay(true);
        if (same) return;
    }
    WindowPayload payload;
    payload.item_id = id;
    payload.context = context;
    open_window(WindowKind::ITEM, std::move(payload));
}

void GameShell::refresh_bag(const std::string& selected) {
    // The stack has to be emptied first, since `open_bag` does nothing while a window is open.
    clear_overlays();
    open_bag();
    GameSession* s = session();
    if (selected.empty() || !s) return;
    // Once the last piece of the selected item has left the bag, only the bag window returns.
    if (InventoryStore::count_of(s->bag_items(), selected) > 0) open_item(selected, ItemContext::RAID);
}

void GameShell::open_picker(PickerMode mode, const std::string& category) {
    WindowPayload payload;
    payload.mode = mode;
    payload.category = category;
    open_window(WindowKind::PICKER, std::move(payload));
}

void GameShell::edit_loadout(const std::string& id) {
    GameSession* s = session();
    if (!s) return;
    // Both counts come from the profile: the stash count sets the upper limit, the loadout count
    // the starting quantity.
    const auto count_in = [&](const char* list) { return GameSession::item_count(ProfileValue::member(s->profile(), list), id); };
    std::int64_t maximum = count_in("stash");
    // The worn piece cannot be carried as well: with 3 in the stash and one of them worn, at most
    // 2 can be chosen. With a single worn piece the maximum is 0 and `quantity_action` shows its
    // notice instead of a window.
    if (is_equipped(id)) maximum -= 1;
    const std::int64_t current = count_in("loadout");
    quantity_action(
        "携带 " + item_name(id), maximum, current,
        [this, id](std::int64_t quantity) {
            // The session is looked up when the quantity is confirmed, not held from the time the
            // window opened; without one the operation counts as failed.
            GameSession* now = session();
            action(now && now->set_loadout(id, quantity), std::string(LOADOUT_UPDATED));
            clear_overlays();
        },
        {}, true);
}

void GameShell::quantity_action(const std::string& title, std::int64_t maximum, std::int64_t initial,
                                std::function<void(std::int64_t)> callback,
                                std::function<std::int64_t(std::int64_t)> price_for_quantity, bool allow_zero) {
    if (maximum <= 0) {
        toast(std::string(NOTHING_TO_CHOOSE));
        return;
    }
    WindowPayload payload;
    payload.title = title;
    payload.maximum = maximum;
    payload.initial = initial;
    payload.quantity_callback = std::move(callback);
    payload.price_for_quantity = std::move(price_for_quantity);
    payload.allow_zero = allow_zero;
    open_window(WindowKind::QUANTITY, std::move(payload));
}

void GameShell::confirm_action(const std::string& title, const std::string& message, std::function<void()> callback) {
    WindowPayload payload;
    payload.title = title;
    payload.message = message;
    payload.callback = std::move(callback);
    open_window(WindowKind::CONFIRM, std::move(payload));
}

void GameShell::action(bool ok, const std::string& success_message) {
    GameSession* s = session();
    // Without a session a failure has no error text, so the notice is empty. The page is rebuilt
    // after a failure as well.
    toast(ok ? success_message : (s ? s->last_error() : std::string()));
    refresh_page();
}

// ---------------------------------------------------------------- look-ups

bool GameShell::reduced_motion() const {
    GameSession* s = session();
    if (!s) return false;
    return ProfileValue::flag_or(ProfileValue::member(s->profile(), "settings"), "reduced_motion", false);
}

std::string GameShell::item_name(std::string_view id) const {
    // An empty id skips the catalog; like an id the catalog doesn't know, it yields the empty-slot
    // text.
    const auto item = id.empty() ? nullptr : catalog().get_item(id);
    return item ? catalog().text(item->name_key()) : std::string(EMPTY_SLOT);
}

std::string GameShell::item_icon(std::string_view id) const {
    const auto item = id.empty() ? nullptr : catalog().get_item(id);
    return item ? asset_path(catalog(), item->icon_asset_id()) : std::string();
}

std::string GameShell::item_description(std::string_view id) const {
    const auto item = id.empty() ? nullptr : catalog().get_item(id);
    if (!item) return {};
    GameSession* s = session();
    if (item->category() == "consumable") return s ? s->potion_description(id) : std::string();
    // Items that are neither consumables nor known to the session as equipment fall through to the
    // catalog's description at the end.
    if (const auto equipment = s ? s->equipment_for(id) : nullptr) {
        char line[256];
        if (equipment->slot() == "weapon") {
            const std::string profession = profession_name(json_text(equipment->profession()));
            // The casts make the argument match `%lld` whatever type `std::int64_t` stands for. A
            // damage bonus of 12 gives "专用", a line break and "伤害 +12". The profession name is
            // joined outside the buffer, so its length cannot cut the line short.
            std::snprintf(line, sizeof line, "专用\n伤害 +%lld", static_cast<long long>(equipment->damage_bonus()));
            return profession + line;
        }
        std::snprintf(line, sizeof line, "全职业通用\n生命 +%lld  ·  减伤 %lld", static_cast<long long>(equipment->hp_bonus()),
                      static_cast<long long>(equipment->damage_reduction()));
        return line;
    }
    return catalog().text(item->description_key());
}

std::int64_t GameShell::sell_price(std::string_view id, std::int64_t quantity) const {
    GameSession* s = session();
    if (!s) return 0;
    const std::optional<SaleQuote> quote = s->item_sale_quote(id, quantity);
    // A missing quote gives 0, the same as a missing session, so callers cannot tell a refused
    // sale from a price of zero.
    return quote ? quote->coins : 0;
}

bool GameShell::is_equipped(std::string_view id) const {
    GameSession* s = session();
    if (!s || id.empty()) return false;
    const engine::Json& equipment = ProfileValue::member(s->profile(), "equipment");
    for (const auto& [slot, value] : equipment.items()) {
        // The type is tested first because a slot may hold something other than a string, on which
        // `get` would throw.
        if (value.is_string() && value.get<std::string>() == id) return true;
    }
    return false;
}

std::string GameShell::player_name() const {
    GameSession* s = session();
    const auto player = s ? s->selected_player() : nullptr;
    return player ? catalog().text(player->name_key()) : std::string();
}

std::string GameShell::profession_name(std::string_view profession) const {
    return catalog().text("text_profession_" + std::string(profession));
}

std::string GameShell::player_portrait(const PlayerDef& player) const {
    return asset_path(catalog(), player.portrait_asset_id());
}

std::shared_ptr<const ShopOfferDef> GameShell::slime_offer(std::string_view player_id) const {
    for (const auto& offer : catalog().rows<ShopOfferDef>()) {
        // An offer whose `player_id` is not a string reads as empty text, so it matches only an
        // empty `player_id` argument.
        if (offer->category() == "slime" && json_text(offer->player_id()) == player_id) return offer;
    }
    return nullptr;
}

void GameShell::open_shop_slime(const std::string& player_id) {
    // Returning before the fields change keeps a tap during a page switch from altering the shop's
    // tab or selection.
    if (transitioning()) return;
    selected_offer.clear();
    shop_player_id = player_id;
    // An exchange offer takes precedence: such a player leads to the summon tab of the shop, any
    // other to the slime's detail page.
    if (SummonRules::exchange_for_player(catalog(), player_id)) {
        shop_category = "summon";
        show_page(PageKind::SHOP);
    } else {
        shop_category = "slime";
        show_page(PageKind::SLIME_DETAIL);
    }
}

void GameShell::select_player(const std::string& player_id) {
    GameSession* s = session();
    if (!s) return;
    const auto worn_weapon = [s] { return ProfileValue::text_or(ProfileValue::member(s->profile(), "equipment"), "weapon", ""); };
    // Read before the switch, because selecting a player can take off the weapon and its id would
    // then be gone from the profile.
    const std::string before = worn_weapon();
    if (!s->select_player(player_id)) {
        toast(s->last_error());
        return;
    }
    clear_overlays();
    // The old profession filter and offer are dropped before `action` rebuilds the page, so the
    // rebuilt page does not start from them.
    shop_profession.clear();
    selected_offer.clear();
    std::string message = "已选择" + player_name() + "出战";
    // The extra text appears only if a weapon was worn before and the slot is empty now; a slot
    // that was empty all along adds nothing.
    if (!before.empty() && worn_weapon().empty()) message += "，" + item_name(before) + "已卸下";
    action(true, message);
}

std::int64_t GameShell::stash_capacity() const {
    // The first profile default row names the stash rule; without a row or a matching rule the
    // capacity is 0.
    const auto defaults = catalog().rows<ProfileDefaultDef>();
    if (defaults.empty()) return 0;
    const auto rule = catalog().get<InventoryRuleDef>(defaults.front()->stash_rule_id());
    return rule ? rule->slot_count() : 0;
}

std::int64_t GameShell::raid_capacity() const {
    GameSession* s = session();
    return s ? s->raid_capacity() : 0;
}

}  // namespace game

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/config_catalog.h"
#include "core/config/generated/config_types.h"
#include "engine/core/json_reader.h"
#include "features/session/game_session.h"
#include "features/session/raid_result.h"
#include "shell/kit_host.h"
#include "shell/overlay_entry.h"
#include "shell/page_kind.h"
#include "shell/window_kind.h"
#include "shell/window_payload.h"

namespace engine {
class Control;
}

namespace game {

class AudioDirector;
class RaidWorld;
class RewardedAdService;
class ShellPlatform;

// What the pages, windows, the title screen and the HUD reach of the running game: what it runs on
// (catalog, session, raid world, audio, ads, pictures and fonts), the router, the window stack and
// its notices, the input lock and the settings, look-ups that turn ids into names and pictures,
// and the screen state that carries a tab or a scroll offset from one rebuild of a page to the
// next. The shell (GameApp) implements the primitives; the shortcuts and look-ups here are built on
// them, so a test of a UI piece can stand on a small fake.
//
// Every builder is handed it as `app`.
class GameShell : public KitHost {
public:
    static constexpr std::string_view WINDOW_PREFIX = "Window_";
    static constexpr std::string_view EMPTY_SLOT = "空置";
    static constexpr std::string_view TOWER_NEXT_TITLE = "进入下一层？";
    static constexpr std::string_view TOWER_NEXT_MESSAGE = "地面还有未拾取的物品。\n进入下一层后，这些物品将遗失。";
    static constexpr std::string_view NOTHING_TO_CHOOSE = "没有可操作的物品";
    static constexpr std::string_view LOADOUT_UPDATED = "携带清单已更新";

    ~GameShell() override = default;

    // ---- what the game runs on
    virtual const ConfigCatalog& catalog() const = 0;
    // None when start-up stopped before the profile.
    virtual GameSession* session() const = 0;
    // The running raid's simulation; none outside a raid.
    virtual RaidWorld* world() const = 0;
    virtual AudioDirector* audio() const = 0;
    virtual RewardedAdService* ads() const = 0;
    // Pictures, text metrics and the sound device; none when the game runs without a platform.
    virtual ShellPlatform* platform() const = 0;

    // ---- pages
    virtual PageKind page_kind() const = 0;
    // A page switch is running: no page or window reacts.
    virtual bool transitioning() const = 0;
    // Holds the page as a switch does while a page plays its own animation (a summon): no page
    // switch, window or rebuild until released; a page asked for meanwhile is shown then.
    virtual void set_transitioning(bool on) = 0;
    // The page's root control.
    virtual engine::Control* page() const = 0;
    virtual void show_page(PageKind kind, bool immediate = false) = 0;
    // Rebuilds the camp page shown, so it reads the profile anew.
    virtual void refresh_page() = 0;
    // Asks for the fee, then starts the raid on the chosen map.
    virtual void request_departure() = 0;
    virtual void start_raid(const std::string& map_id) = 0;
    // A card pick from the top card choice window; false (with a notice) when refused.
    virtual bool choose_rift_card(std::int64_t floor_number, const std::string& id, std::int64_t token = -1) = 0;

    // ---- windows and notices
    virtual const std::vector<OverlayEntry>& overlays() const = 0;
    virtual engine::Control* overlay_root() const = 0;
    virtual void open_window(WindowKind kind, WindowPayload payload = {}) = 0;
    virtual void close_overlay(bool immediate = false) = 0;
    virtual void clear_overlays() = 0;
    // A short notice at the top of the screen; a new one replaces the old.
    virtual void toast(const std::string& message) = 0;

    // The top window's kind, NONE without one.
    WindowKind top_window_kind() const;
    bool has_window(WindowKind kind) const;
    // The bag window, on the raid page with no other window open.
    void open_bag();
    // The item window; a second tap on the item shown closes it instead.
    void open_item(const std::string& id, ItemContext context);
    // The bag window anew, with the item window of `selected` over it while the bag still holds it.
    void refresh_bag(const std::string& selected = {});
    void open_picker(PickerMode mode, const std::string& category);
    // How many of a stash item to carry.
    void edit_loadout(const std::string& id);
    // The quantity window; a notice instead when there is nothing to choose.
    void quantity_action(const std::string& title, std::int64_t maximum, std::int64_t initial,
                         std::function<void(std::int64_t)> callback,
                         std::function<std::int64_t(std::int64_t)> price_for_quantity = {}, bool allow_zero = false);
    void confirm_action(const std::string& title, const std::string& message, std::function<void()> callback);
    // The outcome of an operation that changed the profile: the success text or the session's
    // error as a notice, then the page rebuilt.
    void action(bool ok, const std::string& success_message);

    // ---- input and settings
    // Set when input was released; held keys count again only after each was let go once.
    virtual bool key_release_gate() const = 0;
    virtual void release_inputs() = 0;
    // The profile's volumes and control scale, applied to the audio and the HUD.
    virtual void apply_settings() = 0;
    // Saves one setting, applies it and rebuilds the settings window.
    virtual void change_setting(const std::string& key, const engine::Json& value) = 0;
    // The channel defaults of the session (the volume slider's defaults).
    static const engine::Json& audio_defaults();

    // ---- look-ups
    std::string item_name(std::string_view id) const;
    std::string item_icon(std::string_view id) const;
    std::string item_description(std::string_view id) const;
    std::int64_t sell_price(std::string_view id, std::int64_t quantity = 1) const;
    bool is_equipped(std::string_view id) const;
    std::string player_name() const;
    std::string profession_name(std::string_view profession) const;
    std::string player_portrait(const PlayerDef& player) const;
    std::shared_ptr<const ShopOfferDef> slime_offer(std::string_view player_id) const;
    void open_shop_slime(const std::string& player_id);
    void select_player(const std::string& player_id);
    std::int64_t stash_capacity() const;
    std::int64_t raid_capacity() const;

    // ---- KitHost
    bool reduced_motion() const override;
    bool is_transitioning() const override { return transitioning(); }
    engine::Control* active_root() const override;

    // ---- screen state, carried across rebuilds of the pages that keep it
    std::string shop_category = "weapon";
    std::string shop_profession;
    std::string shop_player_id;
    std::string selected_offer;
    std::string selected_upgrade;
    std::int64_t upgrade_scroll_x = 0;
    std::string potion_filter = "all";
    std::int64_t potion_scroll_y = 0;
    std::int64_t stash_page = 0;
    std::string stash_category = "all";
    std::string bestiary_selected;
    std::int64_t bestiary_scroll = 0;
    std::int64_t bestiary_reward_scroll = 0;
    std::string collection_selected;
    std::int64_t collection_scroll = 0;
    std::string selected_map_id = "map_forest";
    // The settlement the result page shows.
    RaidResult last_result;
};

}  // namespace game

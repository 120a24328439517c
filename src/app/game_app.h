#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/no_textures.h"
#include "app/overlay_entry.h"
#include "app/raid_hud_port.h"
#include "app/shell_platform.h"
#include "app/window_payload.h"
#include "core/config/config_catalog.h"
#include "core/config/file_resource_inspector.h"
#include "engine/core/control.h"
#include "engine/core/input_event.h"
#include "engine/core/json_reader.h"
#include "engine/core/node_ref.h"
#include "engine/sdl/sdl_image_decoder.h"
#include "features/session/game_session.h"
#include "features/session/raid_result.h"
#include "ui/kit/kit_host.h"

namespace engine {
class CanvasLayer;
}

namespace game {

class AudioDirector;
class Backdrop;
class KeyState;
class RaidWorld;
class RaidWorldNode;
class RewardedAdService;

// The running game and the composition root of the whole system: it owns the configuration
// catalog, the game session, the audio director, the rewarded-ad service, the UI roots and, during
// a raid, the raid world and its HUD. Every page, window and HUD builder is handed it as `app`.
//
// Its implementation is split by family: game_app.cpp (start-up, theme, layout, screenshot mode),
// game_app_router.cpp (pages and the road of a raid), game_app_windows.cpp (the window stack and
// notices), game_app_input.cpp (keys, the input lock, lifecycle and settings) and
// game_app_services.cpp (look-ups and actions for pages and windows).
//
// Pages, windows, the title and intro screens and the HUD are built by builders registered by
// kind before the app enters the tree; a kind without a builder shows an empty page or an empty
// window (which a tap closes), never fails.
class GameApp : public engine::Control, public KitHost {
public:
    static constexpr std::string_view NODE_NAME = "GameApp";
    static constexpr int UI_LAYER = 5;

    // Start-up.
    static constexpr std::string_view PACKAGED_FONT = "assets/fonts/NotoSansSC.ttf";
    static constexpr int FONT_WEIGHT = 650;
    static constexpr std::string_view BACKDROP_PICTURE = "assets/art/camp.png";
    static constexpr std::string_view CONFIG_FAILED = "配置读取失败";
    static constexpr std::string_view PROFILE_FAILED = "档案读取失败";
    static constexpr std::string_view PROFILE_PATH_EMPTY = "档案路径为空";
    static constexpr std::string_view BESTIARY_DISCOVERED = "图鉴点亮：";
    static constexpr std::string_view BESTIARY_NOT_SAVED = "图鉴进度尚未保存，将重试：";
    static constexpr double CAPTURE_WIDE_WIDTH = 1440.0;
    static constexpr double CAPTURE_WIDE_HEIGHT = 648.0;

    // Pages.
    static constexpr double PAGE_FADE_OUT_SECONDS = 0.14;
    static constexpr double PAGE_FADE_IN_SECONDS = 0.18;
    static constexpr double TITLE_FADE_SECONDS = 0.2;
    static constexpr std::string_view DEPART_TITLE = "确认远征？";
    static constexpr std::string_view TOWER_NEXT_TITLE = "进入下一层？";
    static constexpr std::string_view TOWER_NEXT_MESSAGE = "地面还有未拾取的物品。\n进入下一层后，这些物品将遗失。";
    static constexpr std::string_view AD_BUSY = "请先完成广告或领取奖励";
    static constexpr std::string_view REFUND_PENDING = "准备失败，退款保存未完成；请重试出发：";
    static constexpr std::string_view REFUND_FAILED = "；退款保存失败，请点击出发重试";
    static constexpr std::string_view RIFT_CHOICE_EXPIRED = "本次强化已失效";

    // Windows and notices.
    static constexpr double WINDOW_FADE_IN_SECONDS = 0.18;
    static constexpr double WINDOW_FADE_OUT_SECONDS = 0.14;
    static constexpr double WINDOW_RISE = 12.0;
    static constexpr double WINDOW_DROP = 10.0;
    static constexpr std::string_view WINDOW_PREFIX = "Window_";
    static constexpr std::string_view SHADE_PICTURE = "assets/ui/controls/overlay.svg";
    static constexpr double NOTICE_SECONDS = 3.0;
    static constexpr double NOTICE_FADE_SECONDS = 0.45;
    static constexpr double NOTICE_TOP = 76.0;
    static constexpr std::string_view NOTHING_TO_CHOOSE = "没有可操作的物品";

    // Keys, lifecycle and settings.
    static constexpr std::string_view QUIT_SAVE_FAILED = "图鉴进度保存失败，请稍后重试退出";
    static constexpr std::string_view SETTING_SAVED = "设置已保存";

    // Services.
    static constexpr std::string_view EMPTY_SLOT = "空置";

    // Builders. `page` and `root` are the controls to fill; the builders keep no state.
    using PageBuilder = std::function<void(GameApp& app, engine::Control& page, const std::string& kind)>;
    using WindowBuilder =
        std::function<void(GameApp& app, engine::Control& root, const std::string& kind, WindowPayload& payload)>;
    // A new HUD for a viewport of `size`.
    using HudBuilder = std::function<RaidHudParts(GameApp& app, engine::Vector2 size)>;
    // One step of a screenshot kind of the screenshot mode.
    using CaptureStep = std::function<void(GameApp& app)>;
    // Where the console lines go: standard output, or the error output when `error`.
    using ConsoleSink = std::function<void(bool error, std::string_view line)>;

    // The pack is read from `package_root` (the default package when empty).
    explicit GameApp(CommandLine command_line, std::filesystem::path package_root = {});
    ~GameApp() override;

    std::string_view get_class_name() const override { return "GameApp"; }

    // ---- before entering the tree
    // Serves the kit and the audio director; must outlive the app. Without one the app runs with
    // no pictures, text metrics, sound or screenshots.
    void set_platform(ShellPlatform* platform) { platform_ = platform; }
    // Builders by kind: camp pages ("lobby", "shop", ...), windows ("settings", "confirm", ...).
    void register_page(std::string kind, PageBuilder builder);
    void register_window(std::string kind, WindowBuilder builder);
    void set_hud_builder(HudBuilder builder) { hud_builder_ = std::move(builder); }
    // A screenshot kind beyond the shell's own: `prepare` runs where the shell prepares its kinds,
    // `after_wait` (may be empty) once the first wait has passed, before the last one.
    void register_capture(std::string kind, CaptureStep prepare, CaptureStep after_wait = {});
    void set_console(ConsoleSink sink) { console_ = std::move(sink); }
    // The file system the session keeps the profile on; the real one when none is given.
    void set_save_files(std::shared_ptr<SaveFileSystem> files) { save_files_ = std::move(files); }

    // Start-up steps 1 and 2, which run before any device opens: loads the pack once (later calls
    // keep the first status), and with "--verify-config" prints the check's line and returns the
    // exit status.
    ConfigCatalog::LoadStatus load_pack();
    int verify_config();

    // ---- owned objects and state
    const CommandLine& command_line() const { return command_line_; }
    const ConfigCatalog& catalog() const { return catalog_; }
    // The platform given before start-up, or null.
    ShellPlatform* platform() const { return platform_; }
    // None when start-up stopped before the profile.
    GameSession* session() const { return session_.get(); }
    AudioDirector* audio() const;
    RewardedAdService* ads() const;
    engine::Control* ui_root() const { return ui_root_.get(); }
    engine::Control* page() const { return page_.get(); }
    engine::Control* overlay_root() const { return overlay_root_.get(); }
    engine::Control* notice_root() const { return notice_root_.get(); }
    engine::Control* backdrop() const;
    bool initialized() const { return initialized_; }
    std::string startup_page = "studio";

    // ---- router
    const std::string& page_name() const { return page_name_; }
    bool transitioning() const { return transitioning_; }
    // The raid world node "RaidWorld" and its simulation; null outside a raid.
    RaidWorldNode* world_node() const;
    RaidWorld* world() const;
    engine::Control* hud() const { return hud_.get(); }
    RaidHudPort* hud_port() const { return hud_ ? hud_port_.get() : nullptr; }
    engine::Control* title_screen() const { return title_screen_.get(); }
    engine::Control* studio_intro() const { return studio_intro_.get(); }
    RaidResult last_result;
    bool preparing_refund_pending() const { return preparing_refund_pending_; }
    bool pause_after_transition() const { return pause_after_transition_; }

    void show_page(const std::string& kind, bool immediate = false);
    void refresh_page();
    void request_departure();
    void start_raid(const std::string& map_id = "map_forest");
    // A rift card pick from the top "rift_choice" window: the floor controller takes it, then the
    // window closes, or is rebuilt in place for a bonus pick. False (with a notice) when refused.
    bool choose_rift_card(std::int64_t floor_number, const std::string& id, std::int64_t token = -1);
    // Runs on every new raid world before its set-up (tests replace its seams here).
    std::function<void(RaidWorld&)> configure_world;
    void _enter_from_studio();
    void _enter_from_title();
    void _resize();

    // ---- window stack and notices
    const std::vector<OverlayEntry>& overlays() const { return overlays_; }
    // The top window's kind, or empty.
    std::string top_window_kind() const;
    bool has_window(std::string_view kind) const;
    engine::Control* toast_node() const { return toast_node_.get(); }
    double toast_timer() const { return toast_timer_; }
    const std::string& inventory_signature() const { return inventory_signature_; }

    void open_window(const std::string& kind, WindowPayload payload = {});
    void close_overlay(bool immediate = false);
    void clear_overlays();
    void open_bag();
    void open_item(const std::string& id, const std::string& context);
    void refresh_bag(const std::string& selected = {});
    void open_picker(const std::string& mode, const std::string& category);
    void edit_loadout(const std::string& id);
    void quantity_action(const std::string& title, std::int64_t maximum, std::int64_t initial,
                         std::function<void(std::int64_t)> callback,
                         std::function<std::int64_t(std::int64_t)> price_for_quantity = {}, bool allow_zero = false);
    void confirm_action(const std::string& title, const std::string& message, std::function<void()> callback);
    void action(bool ok, const std::string& success_message);
    void toast(const std::string& message);

    // ---- keys, input lock, lifecycle, settings
    bool key_release_gate() const { return key_release_gate_; }
    // Whether a key is held now, by its physical position.
    bool is_key_held(engine::Key key) const;
    void release_inputs();
    void _sync_input_lock();
    void apply_settings();
    void change_setting(const std::string& key, const engine::Json& value);
    // The channel defaults of the session (the volume slider's defaults).
    static const engine::Json& audio_defaults() { return GameSession::AUDIO_DEFAULTS; }

    // ---- services for pages and windows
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
    bool is_transitioning() const override { return transitioning_; }
    engine::Control* active_root() const override;

    // ---- quitting
    // SIGINT or SIGTERM: the pending refund and the bestiary are saved when they can be, then the
    // game quits whatever happens.
    void forced_quit(int signal_number);

protected:
    void _enter_tree() override;
    void _exit_tree() override;
    void _ready() override;
    void _process(double delta) override;
    void _physics_process(double delta) override;
    void _unhandled_input(const engine::InputEvent& event) override;

private:
    // ---- start-up (game_app.cpp)
    void _start_up();
    bool _guarded_profile_path(std::string& path, std::string& error) const;
    void _install_theme();
    void _show_failure(std::string_view heading, std::string_view message);
    void _connect_session();
    void _connect_tree();
    void _disconnect_tree();
    void _capture_requested();
    void _capture_prepare(const std::string& kind, const std::string& target);
    bool _capture_result_raid();
    void _capture_after_wait(const std::string& kind, const std::string& target);
    void _capture_save(const std::string& target);
    // Runs `task` once `frames` more frames have been processed (0: at the next frame).
    void _after_frames(int frames, std::function<void()> task);
    // Runs `task` after `seconds` of frame time, on a timer of the app's own.
    void _after_seconds(double seconds, std::function<void()> task);
    // Runs `task` at the end of the current frame; false outside a tree.
    bool _at_end_of_frame(std::function<void()> task);
    void _print(bool error, std::string_view line) const;

    // ---- router (game_app_router.cpp)
    // The item's own opacity (its modulate's alpha), which its children take too.
    static void _set_opacity(engine::CanvasItem* item, double alpha);
    void _switch_page(const std::string& kind, bool immediate);
    void _finish_switch();
    void _clear_page();
    void _build_page(const std::string& kind);
    void _free_world();
    void _free_hud();
    void _make_hud();
    void _open_rift_choice();
    // The tower asks before a floor change loses the drops on the ground.
    void _confirm_tower_next();
    void _on_settled(const RaidResult& result);
    void _on_world_notice(const std::string& message);
    std::string _raid_map(const std::string& chosen) const;
    // Detaches a node from its parent now and frees it at the end of the frame, so a callback of
    // the node that caused it can still return through it.
    void _retire(engine::Node* node);
    // The raid page's world and HUD rebuilt on a resize.
    void _rebuild_hud();

    // ---- windows (game_app_windows.cpp)
    void _make_inert(engine::Node* node);
    void _age_notice(double delta);
    void _center_notice();
    void _watch_bag();
    void _remove_notice();

    // ---- input (game_app_input.cpp)
    void _map_inputs();
    void _handle_escape();
    void _on_focus_lost();
    void _on_focus_regained();
    void _on_close_request();
    void _on_go_back_request();
    // Saves what must not be lost before quitting; false (with its notice) when a save failed.
    bool _save_before_quit();
    bool _window_open(std::initializer_list<std::string_view> kinds) const;
    // Keeps the key state the first node to see input.
    void _keep_keys_last();

    CommandLine command_line_;
    // Decodes the pack's pictures as they will be drawn; before the catalog, which checks with it.
    engine::SdlImageDecoder images_;
    ConfigCatalog catalog_;
    std::optional<ConfigCatalog::LoadStatus> pack_status_;
    FileResourceInspector resources_;
    NoTextures no_textures_;
    ShellPlatform* platform_ = nullptr;
    ConsoleSink console_;
    bool kit_installed_ = false;
    bool started_ = false;

    std::shared_ptr<SaveFileSystem> save_files_;
    std::unique_ptr<GameSession> session_;
    engine::NodeRef<AudioDirector> audio_;
    engine::NodeRef<RewardedAdService> ads_;
    engine::NodeRef<engine::CanvasLayer> ui_layer_;
    engine::NodeRef<engine::Control> ui_root_;
    engine::NodeRef<Backdrop> backdrop_;
    engine::NodeRef<engine::Control> page_;
    engine::NodeRef<engine::Control> overlay_root_;
    engine::NodeRef<engine::Control> notice_root_;
    bool initialized_ = false;

    std::map<std::string, PageBuilder, std::less<>> page_builders_;
    std::map<std::string, WindowBuilder, std::less<>> window_builders_;
    HudBuilder hud_builder_;
    std::map<std::string, std::pair<CaptureStep, CaptureStep>, std::less<>> capture_steps_;

    std::string page_name_;
    bool transitioning_ = false;
    std::optional<std::pair<std::string, bool>> queued_page_;
    // The RaidWorldNode; kept as a node so that only the router needs its type.
    engine::NodeRef<engine::Node> world_;
    engine::NodeRef<engine::Control> hud_;
    std::unique_ptr<RaidHudPort> hud_port_;
    engine::NodeRef<engine::Control> title_screen_;
    engine::NodeRef<engine::Control> studio_intro_;
    bool preparing_refund_pending_ = false;
    bool pause_after_transition_ = false;
    std::vector<std::unique_ptr<engine::Node>> retired_;
    bool retire_scheduled_ = false;

    std::vector<OverlayEntry> overlays_;
    engine::NodeRef<engine::Control> toast_node_;
    double toast_timer_ = 0.0;
    std::string inventory_signature_;

    bool key_release_gate_ = false;
    engine::NodeRef<KeyState> keys_;
    // The page a running switch goes to.
    std::string switch_target_;

    struct FrameTask {
        int frames = 0;
        std::function<void()> task;
    };
    std::vector<FrameTask> frame_tasks_;
    bool capture_done_ = false;

    std::vector<sigc::connection> tree_connections_;
    sigc::connection settled_connection_;
};

}  // namespace game

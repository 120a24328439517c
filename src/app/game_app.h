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
#include "shell/builder_types.h"
#include "shell/game_shell.h"
#include "shell/shell_platform.h"
#include "core/config/config_catalog.h"
#include "core/config/file_resource_inspector.h"
#include "engine/core/control.h"
#include "engine/core/input_event.h"
#include "engine/core/json_reader.h"
#include "engine/core/node_ref.h"
#include "engine/sdl/sdl_image_decoder.h"
#include "features/session/game_session.h"
#include "features/session/raid_result.h"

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
// a raid, the raid world and its HUD. It is the shell the UI reaches through `GameShell`.
//
// Its implementation is split by family: game_app.cpp (start-up, theme, layout, screenshot mode),
// game_app_router.cpp (pages and the road of a raid), game_app_windows.cpp (the window stack and
// notices) and game_app_input.cpp (keys, the input lock, lifecycle and settings).
//
// Pages, windows, the title and intro screens and the HUD are built by builders registered by
// kind before the app enters the tree; a kind without a builder shows an empty page or an empty
// window (which a tap closes), never fails.
class GameApp : public engine::Control, public GameShell {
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
    // A capture runs on simulated time: frames of this length from a fixed start, and the
    // session's clocks read that time (from CAPTURE_START_UTC) instead of the wall clock.
    static constexpr double CAPTURE_FRAME_SECONDS = 1.0 / 60.0;
    static constexpr std::int64_t CAPTURE_START_UTC = 1767225600;  // 2026-01-01 00:00 UTC

    // Pages.
    static constexpr double PAGE_FADE_OUT_SECONDS = 0.14;
    static constexpr double PAGE_FADE_IN_SECONDS = 0.18;
    static constexpr double TITLE_FADE_SECONDS = 0.2;
    // The title is built this many frames into the intro, drawn once beneath it (so its fonts,
    // glyphs and picture are loaded then) and kept hidden for the switch.
    static constexpr int TITLE_PREPARE_FRAMES = 2;
    static constexpr std::string_view DEPART_TITLE = "确认远征？";
    static constexpr std::string_view AD_BUSY = "请先完成广告或领取奖励";
    static constexpr std::string_view REFUND_PENDING = "准备失败，退款保存未完成；请重试出发：";
    static constexpr std::string_view REFUND_FAILED = "；退款保存失败，请点击出发重试";
    static constexpr std::string_view RIFT_CHOICE_EXPIRED = "本次强化已失效";

    // Windows and notices.
    static constexpr double WINDOW_FADE_IN_SECONDS = 0.18;
    static constexpr double WINDOW_FADE_OUT_SECONDS = 0.14;
    static constexpr double WINDOW_RISE = 12.0;
    static constexpr double WINDOW_DROP = 10.0;
    static constexpr std::string_view SHADE_PICTURE = "assets/ui/controls/overlay.svg";
    static constexpr double NOTICE_SECONDS = 3.0;
    static constexpr double NOTICE_FADE_SECONDS = 0.45;
    static constexpr double NOTICE_TOP = 76.0;

    // Keys, lifecycle and settings.
    static constexpr std::string_view QUIT_SAVE_FAILED = "图鉴进度保存失败，请稍后重试退出";
    static constexpr std::string_view SETTING_SAVED = "设置已保存";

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
    // Builders by kind: camp pages, windows, the HUD, screenshot kinds beyond the shell's own.
    void register_page(PageKind kind, PageBuilder builder);
    void register_window(WindowKind kind, WindowBuilder builder);
    void set_hud_builder(HudBuilder builder) { hud_builder_ = std::move(builder); }
    void register_capture(CaptureKind kind);
    void set_console(ConsoleSink sink) { console_ = std::move(sink); }
    // The file system the session keeps the profile on; the real one when none is given.
    void set_save_files(std::shared_ptr<SaveFileSystem> files) { save_files_ = std::move(files); }
    // The first page shown (the studio intro unless a test starts elsewhere).
    PageKind startup_page = PageKind::STUDIO;
    // Runs on every new raid world before its set-up (tests replace its seams here).
    std::function<void(RaidWorld&)> configure_world;

    // Start-up steps 1 and 2, which run before any device opens: loads the pack once (later calls
    // keep the first status), and with "--verify-config" prints the check's line and returns the
    // exit status.
    ConfigCatalog::LoadStatus load_pack();
    int verify_config();

    // ---- GameShell
    const ConfigCatalog& catalog() const override { return catalog_; }
    GameSession* session() const override { return session_.get(); }
    RaidWorld* world() const override;
    AudioDirector* audio() const override;
    RewardedAdService* ads() const override;
    ShellPlatform* platform() const override { return platform_; }
    PageKind page_kind() const override { return page_kind_; }
    bool transitioning() const override { return transitioning_; }
    void set_transitioning(bool on) override;
    engine::Control* page() const override { return page_.get(); }
    void show_page(PageKind kind, bool immediate = false) override;
    void refresh_page() override;
    void request_departure() override;
    void start_raid(const std::string& map_id = "map_forest") override;
    // The floor controller takes the pick, then the window closes, or is rebuilt in place for a
    // bonus pick.
    bool choose_rift_card(std::int64_t floor_number, const std::string& id, std::int64_t token = -1) override;
    const std::vector<OverlayEntry>& overlays() const override { return overlays_; }
    engine::Control* overlay_root() const override { return overlay_root_.get(); }
    void open_window(WindowKind kind, WindowPayload payload = {}) override;
    void close_overlay(bool immediate = false) override;
    void clear_overlays() override;
    void toast(const std::string& message) override;
    bool key_release_gate() const override { return key_release_gate_; }
    void release_inputs() override;
    void apply_settings() override;
    void change_setting(const std::string& key, const engine::Json& value) override;

    // ---- what the game binary and the tests read of the running shell
    const CommandLine& command_line() const { return command_line_; }
    bool initialized() const { return initialized_; }
    engine::Control* ui_root() const { return ui_root_.get(); }
    engine::Control* notice_root() const { return notice_root_.get(); }
    engine::Control* backdrop() const;
    engine::Control* title_screen() const { return title_screen_.get(); }
    engine::Control* studio_intro() const { return studio_intro_.get(); }
    // The raid world node "RaidWorld" (which owns the simulation) and the HUD; null outside a raid.
    RaidWorldNode* world_node() const;
    engine::Control* hud() const { return hud_.get(); }
    RaidHudPort* hud_port() const { return hud_ ? hud_port_.get() : nullptr; }
    engine::Control* toast_node() const { return toast_node_.get(); }
    double toast_timer() const { return toast_timer_; }
    bool preparing_refund_pending() const { return preparing_refund_pending_; }
    bool pause_after_transition() const { return pause_after_transition_; }
    // Whether a key is held now, by its physical position.
    bool is_key_held(engine::Key key) const;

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
    // The profile's failure screen, with the file's line on the error output.
    void _show_profile_failure(std::string_view message, const std::string& path);
    // A new profile's write, made while the intro played, failed: the start ends on the failure
    // screen as if the set-up had failed.
    void _first_save_failed();
    void _connect_session();
    void _connect_tree();
    void _disconnect_tree();
    // A capture's clocks and random bytes: simulated time and a fixed stream.
    void _use_capture_time();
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
    void _switch_page(PageKind kind, bool immediate);
    void _finish_switch();
    void _clear_page();
    void _build_page(PageKind kind);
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
    // Builds the title beneath the intro; the switch to it shows this one.
    void _prepare_title();
    void _enter_from_studio();
    void _enter_from_title();
    void _resize();

    // ---- windows (game_app_windows.cpp)
    void _make_inert(engine::Node* node);
    void _age_notice(double delta);
    void _center_notice();
    // A window's shade covers the whole viewport, beyond the page's sides on wide screens.
    void _fit_shade(engine::Control& window_root) const;
    // The notice's place (x, y and width) on the raid page, clear of the HUD; none elsewhere, where
    // it stays centred at NOTICE_TOP.
    std::optional<engine::Rect2> _notice_place() const;
    // Wraps the notice's text at `width` and gives the panel the height it needs.
    void _fit_notice(double width);
    void _watch_bag();
    void _remove_notice();
    // Blocks or frees the world's input and pauses or silences it by the windows open.
    void _sync_input_lock();

    // ---- input (game_app_input.cpp)
    void _map_inputs();
    void _handle_escape();
    void _on_focus_lost();
    void _on_focus_regained();
    void _on_close_request();
    void _on_go_back_request();
    // Saves what must not be lost before quitting; false (with its notice) when a save failed.
    bool _save_before_quit();
    bool _window_open(std::initializer_list<WindowKind> kinds) const;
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

    std::map<PageKind, PageBuilder> page_builders_;
    std::map<WindowKind, WindowBuilder> window_builders_;
    HudBuilder hud_builder_;
    std::map<std::string, CaptureKind, std::less<>> capture_steps_;

    PageKind page_kind_ = PageKind::NONE;
    bool transitioning_ = false;
    std::optional<std::pair<PageKind, bool>> queued_page_;
    // The RaidWorldNode; kept as a node so that only the router needs its type.
    engine::NodeRef<engine::Node> world_;
    engine::NodeRef<engine::Control> hud_;
    std::unique_ptr<RaidHudPort> hud_port_;
    engine::NodeRef<engine::Control> title_screen_;
    engine::NodeRef<engine::Control> studio_intro_;
    engine::NodeRef<engine::Control> prepared_title_;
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
    PageKind switch_target_ = PageKind::NONE;

    struct FrameTask {
        int frames = 0;
        std::function<void()> task;
    };
    std::vector<FrameTask> frame_tasks_;
    bool capture_done_ = false;
    // Frame time since start-up: the clock of a capture.
    double capture_elapsed_ = 0.0;

    std::vector<sigc::connection> tree_connections_;
    sigc::connection settled_connection_;
};

}  // namespace game

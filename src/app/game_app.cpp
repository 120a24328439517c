// Start-up, theme, layout and the screenshot mode of the shell.
#include "app/game_app.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "app/backdrop.h"
#include "app/key_state.h"
#include "app/page_layout.h"
#include "app/quit_signals.h"
#include "app/startup_log.h"
#include "audio/audio_director.h"
#include "engine/core/canvas_layer.h"
#include "engine/core/package_files.h"
#include "engine/core/printable_text.h"
#include "engine/core/scene_tree.h"
#include "engine/core/scene_tree_timer.h"
#include "engine/core/seeded_stream.h"
#include "engine/core/tween.h"
#include "features/raid/world/raid_world.h"
#include "platform/ads/rewarded_ad_service.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"

namespace game {

namespace {

constexpr std::string_view NO_PROFILE_FOLDER = "无法确定档案目录";
// Under a profile failure on the error output, so one started from a terminal learns where.
constexpr std::string_view PROFILE_FILE_LINE = "档案文件：";
constexpr std::string_view CAPTURE_LOADOUT_ITEM = "item_heal_small";
constexpr std::int64_t CAPTURE_LOADOUT_COUNT = 2;
constexpr double CAPTURE_PREPARE_SECONDS = 0.6;
constexpr double CAPTURE_SETTLE_SECONDS = 0.3;
constexpr int CAPTURE_RESIZE_FRAMES = 2;
// The "random" bytes of a capture come from this stream, so its raid ids, seeds and loot repeat.
constexpr std::string_view CAPTURE_RANDOM_SEED = "capture";

// Hex of `bytes` bytes drawn from `stream`.
std::string stream_hex(engine::SeededStream& stream, std::size_t bytes) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes * 2);
    for (std::size_t i = 0; i < bytes; ++i) {
        const std::uint32_t byte = stream.next_u32() & 0xffu;
        hex += DIGITS[byte >> 4];
        hex += DIGITS[byte & 0xfu];
    }
    return hex;
}

// A logical size as the capture line shows it: whole numbers without a fraction.
std::string size_text(double value) {
    char buffer[64];
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
    } else {
        std::snprintf(buffer, sizeof buffer, "%.2f", value);
    }
    return buffer;
}

std::filesystem::path package_or_default(std::filesystem::path root) {
    return root.empty() ? engine::PackageFiles::default_root() : std::move(root);
}

}  // namespace

GameApp::GameApp(CommandLine command_line, std::filesystem::path package_root)
    : engine::Control(std::string(NODE_NAME)),
      command_line_(std::move(command_line)),
      catalog_(package_or_default(std::move(package_root)), images_),
      resources_(catalog_.package_root(), images_) {
    set_mouse_filter(engine::MouseFilter::IGNORE);
    // The shell keeps running (notices, captures, lifecycle) whatever is paused below it.
    set_process_mode(engine::ProcessMode::ALWAYS);
}

GameApp::~GameApp() {
    _disconnect_tree();
    settled_connection_.disconnect();
    // The kit's services belong to the platform, which may go before the kit's next user.
    if (kit_installed_) Kit::install(KitServices{});
}

void GameApp::register_page(PageKind kind, PageBuilder builder) { page_builders_[kind] = std::move(builder); }

void GameApp::register_window(WindowKind kind, WindowBuilder builder) { window_builders_[kind] = std::move(builder); }

void GameApp::register_capture(CaptureKind kind) {
    std::string name = kind.name;
    capture_steps_[std::move(name)] = std::move(kind);
}

engine::Control* GameApp::backdrop() const { return backdrop_.get(); }

AudioDirector* GameApp::audio() const { return audio_.get(); }

RewardedAdService* GameApp::ads() const { return ads_.get(); }

void GameApp::_print(bool error, std::string_view line) const {
    if (console_) {
        console_(error, line);
        return;
    }
    std::FILE* stream = error ? stderr : stdout;
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// ---------------------------------------------------------------- start-up

ConfigCatalog::LoadStatus GameApp::load_pack() {
    if (!pack_status_) pack_status_ = catalog_.load_pack();
    return *pack_status_;
}

int GameApp::verify_config() {
    if (load_pack() != ConfigCatalog::LoadStatus::ok) {
        _print(true, "PACKAGED_CONFIG_FAILED: " + engine::PrintableText::of(catalog_.last_error()));
        return 1;
    }
    char line[256];
    std::snprintf(line, sizeof line, "PACKAGED_CONFIG_OK tables=%lld rows=%lld version=",
                  static_cast<long long>(catalog_.table_count()), static_cast<long long>(catalog_.row_count()));
    _print(false, std::string(line) + catalog_.config_version());
    return 0;
}

void GameApp::_enter_tree() {
    set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
}

void GameApp::_exit_tree() { _disconnect_tree(); }

void GameApp::_ready() {
    if (started_) return;
    started_ = true;
    _start_up();
}

void GameApp::_start_up() {
    engine::SceneTree* tree = get_tree();
    // The pack, and the check that stops before anything else is made.
    load_pack();
    if (command_line_.verify_config()) {
        tree->quit(verify_config());
        return;
    }

    // The UI layer and its root, with the theme.
    auto* layer = add<engine::CanvasLayer>("UI", UI_LAYER);
    ui_layer_ = layer;
    auto* root = layer->add<engine::Control>("UIRoot");
    root->set_mouse_filter(engine::MouseFilter::IGNORE);
    root->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    ui_root_ = root;
    _install_theme();

    // A pack that failed leaves only its message.
    if (*pack_status_ != ConfigCatalog::LoadStatus::ok) {
        _show_failure(CONFIG_FAILED, catalog_.last_error());
        return;
    }

    // The profile.
    std::string path;
    std::string path_error;
    if (!_guarded_profile_path(path, path_error)) {
        _show_failure(PROFILE_FAILED, path_error);
        return;
    }
    session_ = std::make_unique<GameSession>(save_files_);
    // A new profile goes to disk while the intro plays; a failed write still ends the start
    // (`_first_save_failed`).
    session_->write_new_profile_in_background = true;
    if (command_line_.capture_target()) _use_capture_time();
    if (!session_->setup(catalog_, path)) {
        const std::string message = session_->last_error();
        session_.reset();
        _show_profile_failure(message, path);
        return;
    }

    StartupLog::mark("profile");

    // The map of the next departure, and what the session reports.
    selected_map_id = session_->selected_map();
    _connect_session();

    // Close and back requests are decided by the shell from now on.
    tree->set_auto_accept_quit(false);
    tree->set_quit_on_go_back(false);

    // Music and sounds, with the session's purchase and reward cues.
    auto* audio = add<AudioDirector>(platform_ ? platform_->audio() : nullptr);
    audio_ = audio;
    // The clips decode while the intro plays (it has its own sound), not before the first frame.
    audio->decode_in_background = true;
    audio->setup(catalog_);
    session_->purchase_completed.connect(sigc::mem_fun(*audio, &AudioDirector::play_purchase));
    session_->reward_claimed.connect(sigc::mem_fun(*audio, &AudioDirector::play_reward));
    StartupLog::mark("audio");

    // Rewarded ads: every status is a notice, then the page shows the new state.
    auto* ads = add<RewardedAdService>();
    ads_ = ads;
    ads->set_session(session_.get());
    ads->updated.connect(sigc::track_object(
        [this](const std::string& message) {
            toast(message);
            refresh_page();
        },
        *this));

    // The saved volumes and control scale.
    apply_settings();

    // Backdrop, page, windows, notices, bottom to top.
    auto* backdrop = root->add<Backdrop>("Backdrop", std::string(BACKDROP_PICTURE));
    backdrop_ = backdrop;
    for (auto* slot : {&page_, &overlay_root_, &notice_root_}) {
        const char* name = slot == &page_ ? "Page" : slot == &overlay_root_ ? "OverlayRoot" : "NoticeRoot";
        auto* control = root->add<engine::Control>(name);
        control->set_mouse_filter(engine::MouseFilter::IGNORE);
        *slot = control;
    }

    // Keys are read by the node that sees input first.
    keys_ = add<KeyState>();
    _connect_tree();
    _resize();
    initialized_ = true;

    // The first page, and a screenshot when one was asked for.
    show_page(startup_page, true);
    StartupLog::mark("first_page");
    // A main profile that failed its check was kept aside and the backup loaded: say so at once.
    if (const std::string& notice = session_->repository()->restore_notice(); !notice.empty()) toast(notice);
    _at_end_of_frame([this] { _capture_requested(); });
}

void GameApp::_first_save_failed() {
    const std::string message = session_->last_error();
    // Everything made on the session goes, as when its set-up fails.
    initialized_ = false;
    page_kind_ = PageKind::NONE;
    transitioning_ = false;
    switch_target_ = PageKind::NONE;
    queued_page_.reset();
    frame_tasks_.clear();
    overlays_.clear();
    _free_world();
    _free_hud();
    _disconnect_tree();
    settled_connection_.disconnect();
    prepared_title_.reset();
    for (engine::Node* child : ui_root_->get_children()) _retire(child);
    for (engine::Node* node : std::initializer_list<engine::Node*>{audio_.get(), ads_.get(), keys_.get()}) _retire(node);
    session_.reset();
    if (engine::SceneTree* tree = get_tree()) {
        tree->set_auto_accept_quit(true);
        tree->set_quit_on_go_back(true);
    }
    std::string path;
    std::string ignored;
    _guarded_profile_path(path, ignored);
    _show_profile_failure(message, path);
}

void GameApp::_show_profile_failure(std::string_view message, const std::string& path) {
    _show_failure(PROFILE_FAILED, message);
    _print(true, std::string(PROFILE_FILE_LINE) + engine::PrintableText::of(path));
}

void GameApp::_use_capture_time() {
    // The session's clocks read the frames' simulated time from a fixed start, and its random
    // bytes, and every raid world's, come from a fixed stream: nothing a capture shows depends on
    // when or how fast it ran.
    const double* elapsed = &capture_elapsed_;
    session_->utc_clock = [elapsed] { return CAPTURE_START_UTC + static_cast<std::int64_t>(std::floor(*elapsed)); };
    session_->precise_clock = [elapsed] { return static_cast<double>(CAPTURE_START_UTC) + *elapsed; };
    session_->monotonic_clock = [elapsed] { return static_cast<std::int64_t>(std::llround(*elapsed * 1e6)); };
    auto stream = std::make_shared<engine::SeededStream>(engine::SeededStream::from_text(CAPTURE_RANDOM_SEED, "bytes"));
    const auto hex = [stream](std::size_t bytes) { return stream_hex(*stream, bytes); };
    session_->random_hex = hex;
    session_->seed_generators(stream->next_u32(), stream->next_u32());
    configure_world = [hex, then = std::move(configure_world)](RaidWorld& world) {
        world.set_random_hex(hex);
        if (then) then(world);
    };
}

bool GameApp::_guarded_profile_path(std::string& path, std::string& error) const {
    if (const std::optional<std::string> given = command_line_.profile_path()) {
        // An empty value is a path that fails here: the session would otherwise write its
        // temporary file into the working folder.
        if (given->empty()) {
            error = std::string(PROFILE_PATH_EMPTY);
            return false;
        }
        path = *given;
        return true;
    }
    if (engine::PackageFiles::user_data_dir().empty()) {
        error = std::string(NO_PROFILE_FOLDER);
        return false;
    }
    path = GameSession::default_profile_path();
    return true;
}

void GameApp::_install_theme() {
    KitServices services;
    if (platform_) {
        services.textures = platform_->textures();
        services.text = platform_->text();
    }
    services.font.families = {"Microsoft YaHei", "Noto Sans CJK SC", "sans-serif"};
    services.font.weight = FONT_WEIGHT;
    services.font.size = Kit::DEFAULT_FONT_SIZE;
    services.font.file = resources_.exists(PACKAGED_FONT) ? std::string(PACKAGED_FONT) : std::string();
    Kit::install(std::move(services));
    kit_installed_ = true;
}

void GameApp::_show_failure(std::string_view heading, std::string_view message) {
    // Pack and profile text may hold any bytes; the screen and the error output get them escaped.
    const std::string printable = engine::PrintableText::of(message);
    _print(true, heading);
    _print(true, printable);
    std::string text(heading);
    text += "\n";
    text += printable;
    Label* label = Kit::paragraph(ui_root_.get(), text, {{50.0, 50.0}, {860.0, 430.0}}, 24.0, Kit::PAPER);
    if (label) label->set_name("StartupFailure");
}

void GameApp::_connect_session() {
    settled_connection_ = session_->settled.connect(sigc::mem_fun(*this, &GameApp::_on_settled));
    session_->bestiary_discovered.connect(sigc::track_object(
        [this](const std::string& monster_id) {
            const auto monster = catalog_.get_monster(monster_id);
            toast(std::string(BESTIARY_DISCOVERED) + (monster ? catalog_.text(monster->name_key()) : monster_id));
        },
        *this));
    session_->bestiary_save_failed.connect(sigc::track_object(
        [this](const std::string& message) { toast(std::string(BESTIARY_NOT_SAVED) + message); }, *this));
}

void GameApp::_connect_tree() {
    engine::SceneTree* tree = get_tree();
    if (!tree) return;
    _disconnect_tree();
    tree_connections_.push_back(tree->size_changed.connect(sigc::mem_fun(*this, &GameApp::_resize)));
    tree_connections_.push_back(tree->focus_out.connect(sigc::mem_fun(*this, &GameApp::_on_focus_lost)));
    tree_connections_.push_back(tree->app_paused.connect(sigc::mem_fun(*this, &GameApp::_on_focus_lost)));
    tree_connections_.push_back(tree->focus_in.connect(sigc::mem_fun(*this, &GameApp::_on_focus_regained)));
    tree_connections_.push_back(tree->app_resumed.connect(sigc::mem_fun(*this, &GameApp::_on_focus_regained)));
    tree_connections_.push_back(tree->close_request.connect(sigc::mem_fun(*this, &GameApp::_on_close_request)));
    tree_connections_.push_back(tree->go_back_request.connect(sigc::mem_fun(*this, &GameApp::_on_go_back_request)));
}

void GameApp::_disconnect_tree() {
    for (sigc::connection& c : tree_connections_) c.disconnect();
    tree_connections_.clear();
}

// ---------------------------------------------------------------- layout

void GameApp::_resize() {
    if (!page_) return;
    engine::SceneTree* tree = get_tree();
    if (!tree) return;
    const PageLayout layout = PageLayout::for_viewport(tree->get_viewport_size());
    if (Backdrop* backdrop = backdrop_.get()) backdrop->set_rect(layout.viewport);
    page_->set_rect(layout.page);
    overlay_root_->set_rect(layout.page);
    notice_root_->set_rect(layout.viewport);
    for (const OverlayEntry& entry : overlays_) {
        if (engine::Control* root = entry.root.get()) _fit_shade(*root);
    }
    if (engine::Control* intro = studio_intro_.get()) intro->set_rect(layout.full_screen_child);
    if (engine::Control* title = title_screen_.get()) {
        // Lifted onto the UI root for its fade out, it covers the viewport from the origin.
        title->set_rect(title->get_parent() == ui_root_.get() ? layout.viewport : layout.full_screen_child);
    }
    if (page_kind_ == PageKind::RAID && hud_) _rebuild_hud();
}

// ---------------------------------------------------------------- frames

void GameApp::_process(double delta) {
    if (const int signal_number = QuitSignals::pending()) {
        QuitSignals::clear();
        forced_quit(signal_number);
        return;
    }
    if (!frame_tasks_.empty()) {
        std::vector<FrameTask> due;
        std::vector<FrameTask> waiting;
        for (FrameTask& task : frame_tasks_) {
            if (task.frames <= 0) {
                due.push_back(std::move(task));
            } else {
                --task.frames;
                waiting.push_back(std::move(task));
            }
        }
        frame_tasks_ = std::move(waiting);
        for (FrameTask& task : due) task.task();
    }
    if (std::isfinite(delta) && delta > 0.0) capture_elapsed_ += delta;
    if (!initialized_ || !session_) return;
    if (session_->first_save_pending() && session_->first_save_done() && !session_->finish_first_save()) {
        _first_save_failed();
        return;
    }
    session_->tick_bestiary(delta);
    _age_notice(delta);
    _watch_bag();
}

void GameApp::_physics_process(double /*delta*/) {
    if (initialized_) _map_inputs();
}

void GameApp::_after_frames(int frames, std::function<void()> task) {
    frame_tasks_.push_back({frames, std::move(task)});
}

void GameApp::_after_seconds(double seconds, std::function<void()> task) {
    // Bound to the app, so it ends with it.
    auto tween = create_tween();
    tween->tween_interval(seconds);
    tween->tween_callback(std::move(task));
}

bool GameApp::_at_end_of_frame(std::function<void()> task) {
    engine::SceneTree* tree = get_tree();
    if (!tree) return false;
    auto timer = tree->create_timer(0.0, true);
    timer->timeout.connect(sigc::track_object([task = std::move(task)] { task(); }, *this));
    return true;
}

// ---------------------------------------------------------------- screenshot mode

void GameApp::_capture_requested() {
    const std::optional<std::string> target = command_line_.capture_target();
    if (!target) return;
    const std::string kind = command_line_.capture_page();
    // Each wide switch widens the window, then the given size sets it; after each, two frames
    // pass for the viewport to follow.
    std::vector<CommandLine::WindowSize> sizes(
        command_line_.capture_wide_count(),
        {static_cast<int>(CAPTURE_WIDE_WIDTH), static_cast<int>(CAPTURE_WIDE_HEIGHT)});
    if (const std::optional<CommandLine::WindowSize> size = command_line_.capture_size()) sizes.push_back(*size);
    std::function<void()> prepare = [this, kind, target = *target] { _capture_prepare(kind, target); };
    for (auto size = sizes.rbegin(); size != sizes.rend(); ++size) {
        prepare = [this, size = *size, next = std::move(prepare)] {
            if (platform_) platform_->set_window_size(size.width, size.height);
            _after_frames(CAPTURE_RESIZE_FRAMES - 1, next);
        };
    }
    prepare();
}

void GameApp::_capture_prepare(const std::string& kind, const std::string& target) {
    if (kind == "raid" || kind == "bag" || kind == "bag_item" || kind == "map") {
        if (!session_->set_loadout(CAPTURE_LOADOUT_ITEM, CAPTURE_LOADOUT_COUNT)) toast(session_->last_error());
        start_raid("map_forest");
    } else if (kind == "settings" || kind == "profile" || kind == "daily") {
        show_page(PageKind::LOBBY, true);
        open_window(window_kind_named(kind).value_or(WindowKind::NONE));
    } else if (kind == "stash_item") {
        show_page(PageKind::STASH, true);
        open_item(std::string(CAPTURE_LOADOUT_ITEM), ItemContext::STASH);
    } else if (kind == "result") {
        if (!_capture_result_raid()) return;
    } else if (const auto steps = capture_steps_.find(kind); steps != capture_steps_.end()) {
        if (steps->second.prepare) steps->second.prepare(*this);
    } else if (const std::optional<PageKind> page = page_kind_named(kind)) {
        show_page(*page, true);
    }
    _after_seconds(CAPTURE_PREPARE_SECONDS, [this, kind, target] { _capture_after_wait(kind, target); });
}

bool GameApp::_capture_result_raid() {
    // A synthetic raid settled here, shown without the router's own switch to the result page.
    settled_connection_.disconnect();
    GameSession& session = *session_;
    if (!session.set_loadout(CAPTURE_LOADOUT_ITEM, CAPTURE_LOADOUT_COUNT)) toast(session.last_error());
    if (!session.begin_raid("map_test")) {
        get_tree()->quit(1);
        return false;
    }
    session.add_loot("item_gel", 3);
    session.record_kill();
    session.raid.elapsed = 45.0;
    if (!session.settle(true, "平安返回营地") || !session.raid.result) {
        get_tree()->quit(1);
        return false;
    }
    last_result = *session.raid.result;
    show_page(PageKind::RESULT, true);
    return true;
}

void GameApp::_capture_after_wait(const std::string& kind, const std::string& target) {
    // A slow first raid frame can outlast the wait while the page still fades in, and windows
    // do not open during a page switch.
    if (transitioning_) {
        _after_frames(1, [this, kind, target] { _capture_after_wait(kind, target); });
        return;
    }
    if (kind == "map") {
        open_window(WindowKind::MAP);
    } else if (kind == "bag" || kind == "bag_item") {
        clear_overlays();
        open_bag();
        if (kind == "bag_item") open_item(std::string(CAPTURE_LOADOUT_ITEM), ItemContext::RAID);
    } else if (const auto steps = capture_steps_.find(kind); steps != capture_steps_.end()) {
        if (steps->second.after_wait) steps->second.after_wait(*this);
    }
    _after_seconds(CAPTURE_SETTLE_SECONDS, [this, target] { _capture_save(target); });
}

void GameApp::_capture_save(const std::string& target) {
    auto report = [this, target](const ShellPlatform::Capture& capture) {
        if (capture_done_) return;
        capture_done_ = true;
        const engine::Vector2 logical = get_tree() ? get_tree()->get_viewport_size() : engine::Vector2{};
        char head[64];
        std::snprintf(head, sizeof head, "UI_CAPTURE %d ", capture.ok ? 0 : 1);
        char pixels[96];
        std::snprintf(pixels, sizeof pixels, " pixels=(%d, %d) logical=(", capture.width, capture.height);
        _print(false, head + target + pixels + size_text(logical.x) + ", " + size_text(logical.y) + ")");
        if (engine::SceneTree* tree = get_tree()) tree->quit(capture.ok ? 0 : 1);
    };
    if (!platform_) {
        ShellPlatform::Capture none;
        none.error = "no platform";
        report(none);
        return;
    }
    platform_->capture_next_frame(target, report);
}

}  // namespace game

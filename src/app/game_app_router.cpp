// The page router and the road of a raid through the shell.
#include <cstdio>
#include <utility>

#include "app/backdrop.h"
#include "app/forest_audio_map.h"
#include "app/game_app.h"
#include "app/page_layout.h"
#include "app/startup_log.h"
#include "audio/audio_director.h"
#include "engine/core/once_latch.h"
#include "engine/core/scene_tree.h"
#include "engine/core/tween.h"
#include "platform/ads/rewarded_ad_service.h"
#include "ui/kit/kit.h"
#include "ui/kit/panel.h"
#include "ui/start/studio_intro.h"
#include "ui/start/privacy_reader.h"
#include "ui/start/title_screen.h"

#include "features/raid/tower/tower_map.h"
#include "features/raid/views/raid_world_node.h"
#include "features/session/profile_value.h"

namespace game {

namespace {

// Takes the map's name, the fee and the coins held, in that order; the numbers must be passed as
// `long long` to match.
constexpr std::string_view CONFIRM_DEPARTURE = "%s · 本次消耗 %lld 金币\n当前持有 %lld 金币，是否确认出发？";

bool shows_backdrop(PageKind kind) { return kind != PageKind::RAID && kind != PageKind::TITLE && kind != PageKind::STUDIO; }

// What the music follows of the page shown.
AudioDirector::Scene audio_scene(PageKind kind) {
    // Pages other than the raid and the result, the title among them, share the camp's music.
    if (kind == PageKind::RAID) return AudioDirector::Scene::RAID;
    if (kind == PageKind::RESULT) return AudioDirector::Scene::RESULT;
    return AudioDirector::Scene::CAMP;
}

}  // namespace

// The cast is unchecked, so `world_` may hold nothing but a RaidWorldNode; start_raid is where it
// is filled.
RaidWorldNode* GameApp::world_node() const { return static_cast<RaidWorldNode*>(world_.get()); }
RaidWorld* GameApp::world() const { return world_ ? &world_node()->world() : nullptr; }

// ---------------------------------------------------------------- switching pages

void GameApp::_set_opacity(engine::CanvasItem* item, double alpha) {
    if (!item) return;
    engine::Color color = item->get_modulate();
    color.a = static_cast<float>(alpha);
    item->set_modulate(color);
}

// A switch passes through show_page, _switch_page and _finish_switch. When immediate, or with
// reduced motion, all three run before this returns; otherwise tweens call the later ones. The
// very first page has nothing to fade out and goes straight to _switch_page, but may still fade
// in.
void GameApp::show_page(PageKind kind, bool immediate) {
    if (!initialized_ || kind == PageKind::NONE) return;
    if (transitioning_) {
        // Shown once the running switch ends; a later request replaces an earlier one.
        queued_page_ = std::make_pair(kind, immediate);
        return;
    }
    // Raised before the windows are cleared, so a page asked for by anything that clearing sets
    // off is queued instead of starting a second switch inside this one.
    transitioning_ = true;
    switch_target_ = kind;
    release_inputs();
    clear_overlays();
    if (!immediate && !reduced_motion() && page_kind_ != PageKind::NONE) {
        auto tween = page_->create_tween();
        // The raw pointer holds because a switch replaces the children of `page_`, not the control
        // itself, which also carries the tween.
        engine::Control* page = page_.get();
        tween->tween_method([page](double alpha) { _set_opacity(page, alpha); }, page->get_modulate().a, 0.0,
                            PAGE_FADE_OUT_SECONDS);
        tween->tween_callback([this, kind, immediate] { _switch_page(kind, immediate); });
        return;
    }
    _switch_page(kind, immediate);
}

// For transitions other than a page switch. A target other than NONE means the router owns the
// flag and a call from outside is ignored. Lowering the flag also starts the page that was queued
// meanwhile.
void GameApp::set_transitioning(bool on) {
    // A page switch of its own sets and clears the flag itself.
    if (on == transitioning_ || switch_target_ != PageKind::NONE) return;
    transitioning_ = on;
    _sync_input_lock();
    if (on || !queued_page_) return;
    const auto [kind, immediate] = std::move(*queued_page_);
    queued_page_.reset();
    show_page(kind, immediate);
}

void GameApp::_switch_page(PageKind kind, bool immediate) {
    // Set before anything is built, so the builders called from _build_page already see the new
    // kind.
    page_kind_ = kind;
    // The studio intro plays its own sound.
    if (kind != PageKind::STUDIO && audio_) {
        // Comes before _free_world, so on leaving a raid the audio is handed a null world while
        // the old one still exists.
        audio_->set_scene(audio_scene(kind), kind == PageKind::RAID ? world() : nullptr, last_result);
    }
    // On the way into a raid the world is the one start_raid has just made and must stay. The HUD
    // below is dropped for every kind and made again by _build_page.
    if (kind != PageKind::RAID) _free_world();
    _free_hud();
    // A title prepared during the intro is kept out of the clearing when it is the page shown.
    std::unique_ptr<engine::Node> prepared;
    engine::Control* title = prepared_title_.get();
    if (kind == PageKind::TITLE && title && title->get_parent() == page_.get()) prepared = page_->remove_child(title);
    prepared_title_.reset();
    _clear_page();
    // Put back only after the clearing. If the page does not take it, `prepared_title_` stays
    // empty and _build_page makes a new title.
    if (prepared && page_->add_child(std::move(prepared))) prepared_title_ = title;
    if (Backdrop* backdrop = backdrop_.get()) backdrop->set_visible(shows_backdrop(kind));
    // A title lifted by _enter_from_title is no child of the page, so the clearing misses it; that
    // function's own handle retires it later.
    title_screen_.reset();
    studio_intro_.reset();
    _build_page(kind);

    if (!immediate && !reduced_motion()) {
        // Hidden before the tween's first step, or the new page could flash at full opacity.
        _set_opacity(page_.get(), 0.0);
        auto tween = page_->create_tween();
        engine::Control* page = page_.get();
        tween->tween_method([page](double alpha) { _set_opacity(page, alpha); }, 0.0, 1.0, PAGE_FADE_IN_SECONDS);
        tween->tween_callback([this] { _finish_switch(); });
        return;
    }
    _set_opacity(page_.get(), 1.0);
    _finish_switch();
}

void GameApp::_finish_switch() {
    // The flag and target drop first, because the windows opened below are refused while a switch
    // runs.
    transitioning_ = false;
    switch_target_ = PageKind::NONE;
    _sync_input_lock();
    const bool raid = page_kind_ == PageKind::RAID;
    if (raid && world_) {
        RaidWorld& w = world_node()->world();
        // A choice requested during the switch could not open its window, so the floor's state is
        // looked at again here.
        if (w.is_rift() && w.random_map() && w.random_map()->state() == FloorState::choosing) _open_rift_choice();
    }
    // Only the raid page takes up a focus loss from its own switch; anywhere else it is stale.
    const bool reopen_settings = pause_after_transition_ && raid;
    pause_after_transition_ = false;
    if (reopen_settings && !has_window(WindowKind::SETTINGS)) open_window(WindowKind::SETTINGS);

    if (queued_page_) {
        const auto [kind, immediate] = std::move(*queued_page_);
        // Emptied before the call: an immediate show_page comes back into this function before
        // returning, and would find the same request again without end.
        queued_page_.reset();
        show_page(kind, immediate);
    }
}

void GameApp::_clear_page() {
    if (!page_) return;
    for (engine::Node* child : page_->get_children()) _retire(child);
}

void GameApp::_retire(engine::Node* node) {
    if (!node) return;
    engine::Node* parent = node->get_parent();
    if (!parent) return;
    std::unique_ptr<engine::Node> detached = parent->remove_child(node);
    if (!detached) return;
    retired_.push_back(std::move(detached));
    if (retire_scheduled_) return;
    // One pass frees all nodes retired in a frame. Outside a tree the scheduling fails and the
    // flag stays false, so the nodes wait in `retired_` and the next _retire tries again.
    retire_scheduled_ = _at_end_of_frame([this] {
        retire_scheduled_ = false;
        // Moved to a local that is destroyed last, with the flag already lowered: a destructor
        // that retires more nodes fills `retired_` and schedules a new pass, instead of changing
        // the list being destroyed.
        std::vector<std::unique_ptr<engine::Node>> doomed = std::move(retired_);
        retired_.clear();
    });
}

void GameApp::_build_page(PageKind kind) {
    engine::Control& page = *page_;
    if (kind == PageKind::STUDIO) {
        auto* intro = page.add<StudioIntro>(platform_ ? platform_->textures() : nullptr,
                                            platform_ ? platform_->videos() : nullptr);
        studio_intro_ = intro;
        intro->completed.connect(sigc::mem_fun(*this, &GameApp::_enter_from_studio));
        _resize();
        intro->setup(reduced_motion());
        _after_frames(TITLE_PREPARE_FRAMES, [this] { _prepare_title(); });
    } else if (kind == PageKind::TITLE) {
        // Set-up and the start signal were done in _prepare_title; repeating them here would
        // connect _enter_from_title twice. Only what was switched off is turned on again.
        if (auto* ready = dynamic_cast<TitleScreen*>(prepared_title_.get())) {
            prepared_title_.reset();
            title_screen_ = ready;
            ready->set_visible(true);
            ready->set_process(true);
            _resize();
            return;
        }
        auto* title = page.add<TitleScreen>();
        title_screen_ = title;
        if (command_line_.title_large_copy()) title->set_copy_scale(TitleScreen::MAX_COPY_SCALE);
        title->setup(catalog_, reduced_motion(), this);
        _resize();
        title->start_requested.connect(sigc::mem_fun(*this, &GameApp::_enter_from_title));
    } else if (kind == PageKind::RAID) {
        _make_hud();
        // The switch flag is still up here, so the new HUD starts locked until _finish_switch
        // syncs again.
        _sync_input_lock();
    } else {
        const auto builder = page_builders_.find(kind);
        if (builder != page_builders_.end() && builder->second) builder->second(*this, page, kind);
    }
}

// Rebuilds the content in place: no fade, and windows and music stay as they are. The raid, title
// and intro pages are left alone.
void GameApp::refresh_page() {
    if (!initialized_ || transitioning_) return;
    if (page_kind_ == PageKind::RAID || page_kind_ == PageKind::TITLE || page_kind_ == PageKind::STUDIO ||
        page_kind_ == PageKind::NONE) {
        return;
    }
    _clear_page();
    _build_page(page_kind_);
}

void GameApp::_prepare_title() {
    // A preparation that cannot run now is dropped, not retried; the title is then built when its
    // page is shown.
    if (page_kind_ != PageKind::STUDIO || transitioning_ || prepared_title_ || !studio_intro_) return;
    // Beneath the intro, whose opaque background hides it; standing still until it is shown.
    auto* title = page_->add<TitleScreen>();
    page_->move_child(title, 0);
    prepared_title_ = title;
    if (command_line_.title_large_copy()) title->set_copy_scale(TitleScreen::MAX_COPY_SCALE);
    title->setup(catalog_, reduced_motion(), this);
    title->set_rect(PageLayout::for_viewport(get_tree()->get_viewport_size()).full_screen_child);
    title->set_process(false);
    title->start_requested.connect(sigc::mem_fun(*this, &GameApp::_enter_from_title));
    // Drawn in this one frame, then hidden: the pictures and glyphs stay in their caches.
    _after_frames(0, [this] {
        // If the title page has taken the prepared title meanwhile, the handle is empty and the
        // title on show is not hidden.
        if (engine::Control* prepared = prepared_title_.get()) prepared->set_visible(false);
    });
}

void GameApp::_enter_from_studio() {
    if (page_kind_ != PageKind::STUDIO || transitioning_) return;
    StartupLog::mark("intro_end");
    show_page(PageKind::TITLE, true);
}

void GameApp::_enter_from_title() {
    if (page_kind_ != PageKind::TITLE || transitioning_) return;
    engine::Control* title = title_screen_.get();
    // Already lifted and on its way out.
    if (title && title->get_parent() != page_.get()) return;
    // Carries its own handle to the title, because show_page clears `title_screen_` on the way to
    // the lobby. The handle is tested again a frame later, when the title may already be gone.
    auto go_to_lobby = [this](engine::NodeRef<engine::Control> lifted) {
        show_page(PageKind::LOBBY, true);
        // One frame later, so the lobby is drawn before the title goes.
        _after_frames(0, [this, lifted] {
            if (lifted) _retire(lifted.get());
        });
    };
    if (!title) {
        go_to_lobby({});
        return;
    }
    // Lifted above everything for its fade, so the lobby builds beneath it.
    std::unique_ptr<engine::Node> detached = page_->remove_child(title);
    ui_root_->add_child(std::move(detached));
    title_screen_ = title;
    _resize();
    engine::NodeRef<engine::Control> lifted = title;
    if (reduced_motion()) {
        go_to_lobby(lifted);
        return;
    }
    auto tween = title->create_tween();
    tween->tween_method([title](double alpha) { _set_opacity(title, alpha); }, title->get_modulate().a, 0.0,
                        TITLE_FADE_SECONDS);
    tween->tween_callback([go_to_lobby, lifted] { go_to_lobby(lifted); });
}

// ---------------------------------------------------------------- the HUD

void GameApp::_make_hud() {
    // Without a builder the raid runs with no HUD, and _map_inputs then sends nothing to the
    // world.
    if (!hud_builder_ || !ui_root_ || !overlay_root_) return;
    engine::SceneTree* tree = get_tree();
    const engine::Vector2 size = tree ? tree->get_viewport_size() : engine::Vector2{};
    RaidHudParts parts = hud_builder_(*this, size);
    if (!parts.node) return;
    engine::Control* node = parts.node.get();
    ui_root_->add_child(std::move(parts.node));
    // Takes the overlay root's place and pushes it up by one, so windows draw over the HUD: with
    // the overlay root at index 1, the HUD gets 1 and the overlay root 2.
    ui_root_->move_child(node, overlay_root_->get_index());
    node->set_rect({{}, size});
    hud_ = node;
    hud_port_ = std::move(parts.port);
}

void GameApp::_free_hud() {
    if (engine::Control* node = hud_.get()) {
        // Let go before the port is destroyed, so no stick or attack stays held. The port goes at
        // once, the node at the end of the frame.
        if (hud_port_) hud_port_->release_inputs();
        _retire(node);
    }
    hud_.reset();
    hud_port_.reset();
}

void GameApp::_rebuild_hud() {
    // A touch held on the old HUD means nothing to the new one, so the input is released before
    // the exchange.
    release_inputs();
    _free_hud();
    _make_hud();
    _sync_input_lock();
}

// ---------------------------------------------------------------- the raid

std::string GameApp::_raid_map(const std::string& chosen) const {
    // A map given on the command line wins over the chosen one. Both request_departure and
    // start_raid ask here, so the fee shown belongs to the map that is begun.
    return command_line_.raid_map().value_or(chosen);
}

void GameApp::request_departure() {
    if (!session_ || transitioning_ || !overlays_.empty() || world_) return;
    const std::string map_id = _raid_map(selected_map_id);
    const std::int64_t fee = session_->raid_entry_cost(map_id);
    const auto map = catalog_.get<MapDef>(map_id);
    const std::string map_name = map ? catalog_.text(map->name_key()) : map_id;
    const std::int64_t coins = ProfileValue::whole_or(session_->profile(), "coins", 0);
    // The fixed text takes about 70 bytes in UTF-8 and each number at most 20 characters, so 256
    // beyond the name is enough.
    std::vector<char> message(map_name.size() + 256);
    std::snprintf(message.data(), message.size(), std::string(CONFIRM_DEPARTURE).c_str(), map_name.c_str(),
                  static_cast<long long>(fee), static_cast<long long>(coins));
    // The map is captured by value, so a later selection does not change what was confirmed. The
    // latch keeps a repeated confirmation from starting a second raid.
    confirm_action(std::string(DEPART_TITLE), message.data(), [this, map_id, started = engine::OnceLatch()]() mutable {
        if (started.take()) start_raid(map_id);
    });
}

// Refusals come first, then an unsaved refund of an earlier attempt, then begin_raid. Once that
// has succeeded, the start has to end either on the raid page or in cancel_preparing.
void GameApp::start_raid(const std::string& map_id) {
    if (!session_ || transitioning_ || world_) return;
    if (ads_ && ads_->stage() != RewardedAdService::Stage::idle) {
        toast(std::string(AD_BUSY));
        return;
    }
    if (preparing_refund_pending_) {
        if (!session_->cancel_preparing()) {
            toast(std::string(REFUND_PENDING) + session_->last_error());
            return;
        }
        preparing_refund_pending_ = false;
    }
    const std::string map = _raid_map(map_id);
    const std::string seed = command_line_.map_seed();
    if (!session_->begin_raid(map)) {
        toast(session_->last_error());
        return;
    }
    engine::TextureSource* textures = platform_ ? platform_->textures() : nullptr;
    auto* node = add<RaidWorldNode>(resources_, textures ? *textures : no_textures_);
    world_ = node;
    _keep_keys_last();
    RaidWorld& w = node->world();
    if (configure_world) configure_world(w);
    // Connected before the set-up, so notices and requests raised during it are heard.
    w.notice.connect(sigc::mem_fun(*this, &GameApp::_on_world_notice));
    w.rift_choice_requested.connect(sigc::mem_fun(*this, &GameApp::_open_rift_choice));
    w.tower_next_requested.connect(sigc::mem_fun(*this, &GameApp::_confirm_tower_next));
    node->setup(*session_, map, seed);
    if (!w.is_ready()) {
        // Copied first, since `w` belongs to the node that _free_world gives up.
        std::string message = w.last_error();
        _free_world();
        if (!session_->cancel_preparing()) {
            // Remembered so that the next start_raid or the save before quitting tries the refund
            // again.
            preparing_refund_pending_ = true;
            message += REFUND_FAILED;
        }
        toast(message);
        return;
    }
    // The audio reads the forest's map once, when the raid page binds this world.
    if (AudioDirector* audio = audio_.get()) audio->probe().map_reader = ForestAudioMap::reader(node);
    show_page(PageKind::RAID);
}

void GameApp::_free_world() {
    if (RaidWorldNode* node = world_node()) {
        // The simulation must not reach the shell or the session once it is gone.
        node->world().notice.clear();
        node->world().rift_choice_requested.clear();
        node->world().tower_next_requested.clear();
        // The node lives on until the queue is worked off, but the handle is reset now, so world()
        // is null at once.
        node->queue_free();
    }
    world_.reset();
}

void GameApp::_on_world_notice(const std::string& message) { toast(message); }

void GameApp::_open_rift_choice() {
    // Both the world's signal and _finish_switch can ask for the same choice; the last test keeps
    // it to one window.
    if (!world_ || !world_node()->world().is_rift() || has_window(WindowKind::RIFT_CHOICE)) return;
    open_window(WindowKind::RIFT_CHOICE);
}

void GameApp::_confirm_tower_next() {
    RaidWorldNode* node = world_node();
    if (!node || !node->world().is_tower()) return;
    auto* tower = dynamic_cast<TowerMap*>(node->world().random_map());
    if (!tower) return;
    // The window answers later: it holds the world by a weak handle and the floor it was asked
    // on, and does nothing once either has changed.
    const engine::NodeRef<RaidWorldNode> asked(node);
    const std::int64_t floor = tower->floor_number;
    const auto same_floor = [asked, floor]() -> TowerMap* {
        RaidWorldNode* held = asked.get();
        if (!held) return nullptr;
        auto* map = dynamic_cast<TowerMap*>(held->world().random_map());
        return map && map->floor_number == floor ? map : nullptr;
    };
    if (!overlays_.empty()) {
        tower->confirmation_pending = false;
        return;
    }
    WindowPayload payload;
    payload.title = std::string(TOWER_NEXT_TITLE);
    payload.message = std::string(TOWER_NEXT_MESSAGE);
    payload.callback = [this, asked, same_floor] {
        TowerMap* map = same_floor();
        // A world queued for freeing can still answer through the weak handle, so it must also be
        // the current one before its floor advances.
        if (map && asked.get() == world_node()) map->advance_floor(asked->world());
    };
    payload.on_close = [same_floor] {
        // Runs however the window closes. If the question was asked on floor 3 and the tower is
        // now on 4, the lookup gives null and the new floor's flag is untouched.
        if (TowerMap* map = same_floor()) map->confirmation_pending = false;
    };
    // open_window returns nothing, so an unchanged stack size is how a refusal shows.
    const std::size_t before = overlays_.size();
    open_window(WindowKind::CONFIRM, std::move(payload));
    // A stack that refuses the window (during a page switch) leaves the portal usable again.
    if (overlays_.size() == before) tower->confirmation_pending = false;
}

// True means the pick was taken. The choice must be the top window, so with the settings over it a
// pick is refused without a notice.
bool GameApp::choose_rift_card(std::int64_t floor_number, const std::string& id, std::int64_t token) {
    RaidWorldNode* node = world_node();
    if (!node || overlays_.empty() || overlays_.back().kind != WindowKind::RIFT_CHOICE) return false;
    RaidWorld& w = node->world();
    if (!w.is_rift() || !w.random_map()) return false;
    if (!w.random_map()->choose(w, floor_number, id, token)) {
        const std::string why = session_ ? session_->rift_cards().last_error() : std::string();
        toast(why.empty() ? std::string(RIFT_CHOICE_EXPIRED) : why);
        return false;
    }
    // A floor that is still choosing after a successful pick has a further offer to show.
    if (w.random_map()->state() != FloorState::choosing) {
        close_overlay(true);
        return true;
    }
    // A bonus pick on the same floor: the same stack entry gets a fresh window for the new offer.
    const WindowKind kind = overlays_.back().kind;
    // Held by a shared pointer of its own, so the payload outlives any change the builder makes to
    // the stack.
    const std::shared_ptr<WindowPayload> payload = overlays_.back().payload;
    engine::Control* root = overlays_.back().root.get();
    // The pick has already counted, so a window that cannot be rebuilt still reports success.
    if (!root || !payload) return true;
    // Retired rather than freed on the spot, because the card whose tap led here may be among
    // them. The shade is added next, so the builder's content lies above it.
    for (engine::Node* child : root->get_children()) _retire(child);
    auto* shade = root->add<Panel>("Shade");
    shade->set_frame(Kit::style("overlay", 0.0));
    shade->set_mouse_filter(engine::MouseFilter::IGNORE);
    shade->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    const auto builder = window_builders_.find(kind);
    if (builder != window_builders_.end() && builder->second) builder->second(*this, *root, kind, *payload);
    return true;
}

void GameApp::_on_settled(const RaidResult& result) {
    // Stored first, since both the music below and later the switch to the result page read it.
    last_result = result;
    if (audio_) audio_->set_scene(AudioDirector::Scene::RESULT, nullptr, last_result);
    // Put off to the end of the frame: switching now would give up the world while the code that
    // reported the result may still be running in it.
    _at_end_of_frame([this] { show_page(PageKind::RESULT); });
}

}  // namespace game

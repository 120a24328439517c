// Keys and the HUD's controls into the raid world, the input lock, lifecycle and settings.
#include <cmath>
#include <initializer_list>

#include "app/game_app.h"
#include "app/key_state.h"
#include "audio/audio_director.h"
#include "engine/core/scene_tree.h"
#include "engine/sdl/audio_device.h"
#include "features/session/profile_value.h"

#include "features/raid/views/raid_world_node.h"

namespace game {

namespace {

using engine::Key;

// The keys whose release lowers the gate.
constexpr Key GATE_KEYS[] = {Key::SPACE, Key::W, Key::A, Key::S, Key::D, Key::UP, Key::DOWN, Key::LEFT, Key::RIGHT};

bool is_volume(std::string_view key) { return key == "volume" || key == "music_volume" || key == "sfx_volume"; }

// An entry that is absent or not a number yields `fallback`. A stored number comes back unclamped,
// so its range is the caller's matter.
double setting_number(const engine::Json& profile, std::string_view key, double fallback) {
    const engine::Json& value = ProfileValue::member(ProfileValue::member(profile, "settings"), key);
    return value.is_number() ? value.get<double>() : fallback;
}

}  // namespace

bool GameApp::is_key_held(Key key) const { return keys_ && keys_->is_held(key); }

bool GameApp::_window_open(std::initializer_list<WindowKind> kinds) const {
    for (WindowKind kind : kinds) {
        if (has_window(kind)) return true;
    }
    return false;
}

void GameApp::_keep_keys_last() {
    // Index -1 is the last place. A child added later would come after the key state, so this has
    // to run again after such an add, as start_raid does once the world node is in.
    if (KeyState* keys = keys_.get()) move_child(keys, -1);
}

// ---------------------------------------------------------------- the fixed-rate mapping

void GameApp::_map_inputs() {
    RaidWorld* w = world();
    RaidHudPort* port = hud_port();
    if (!w || !port) return;
    // While the gate is up nothing reaches the world, and the call that finds all of GATE_KEYS up
    // only lowers it; mapping resumes on the next call. So a direction held while a window opened
    // does not move the player again until it has been let go. The test comes before the window
    // check, so the gate can drop while a window is still open.
    if (key_release_gate_) {
        bool any_held = false;
        for (Key key : GATE_KEYS) any_held = any_held || is_key_held(key);
        if (!any_held) key_release_gate_ = false;
        return;
    }
    if (transitioning_ || !overlays_.empty()) return;
    // Two keys for one direction count once and opposite ones cancel: D with RIGHT gives 1, D with
    // A gives 0.
    const auto held = [this](Key a, Key b) { return is_key_held(a) || is_key_held(b) ? 1.0 : 0.0; };
    const engine::Vector2 keyboard{held(Key::D, Key::RIGHT) - held(Key::A, Key::LEFT),
                                   held(Key::S, Key::DOWN) - held(Key::W, Key::UP)};
    // Keyboard and stick add up, then the sum is cut to length 1. D with S gives (1, 1), length
    // 1.41, sent as (0.71, 0.71), so diagonals are no faster. A stick at (0.5, 0) alone is under 1
    // and keeps its half speed.
    engine::Vector2 move = keyboard + port->stick_direction();
    const double length = std::sqrt(move.x * move.x + move.y * move.y);
    // Tested first because NaN would fail the `> 1.0` test and go on to the world as it is; the
    // keyboard alone counts then.
    if (!std::isfinite(length)) {
        move = keyboard;
    } else if (length > 1.0) {
        move = move / length;
    }
    w->set_move_input(move);
    w->set_attack_held(is_key_held(Key::SPACE) || port->attack_held());
    // Asked apart from the held state, which by itself would miss a tap that ends before this call
    // reads it.
    if (port->consume_attack_press()) w->request_basic_attack();
}

// ---------------------------------------------------------------- key presses

void GameApp::_unhandled_input(const engine::InputEvent& event) {
    if (!initialized_ || !event.is_key() || !event.pressed || event.echo) return;
    if (event.key == Key::ESCAPE) {
        // Returns without marking the event handled, so Escape stays open to other nodes here.
        if (page_kind_ == PageKind::TITLE || page_kind_ == PageKind::STUDIO || transitioning_) return;
        _handle_escape();
        if (engine::SceneTree* tree = get_tree()) tree->set_input_as_handled();
        return;
    }
    if (page_kind_ != PageKind::RAID || transitioning_ || !overlays_.empty()) return;
    RaidWorld* w = world();
    bool handled = true;
    switch (event.key) {
        case Key::SPACE:
            // The gate holds back single presses too, so Space cannot strike while a key from
            // before the lock is still down.
            if (w && !key_release_gate_) w->request_basic_attack();
            break;
        case Key::B: open_bag(); break;
        case Key::Q:
            // With a ground skill on the HUD the key does nothing here, yet it still counts as
            // handled.
            if (w && !(hud_port() && hud_port()->has_ground_skill())) w->request_skill();
            break;
        case Key::E:
            if (w) w->request_interact();
            break;
        case Key::M: open_window(WindowKind::MAP); break;
        default: handled = false; break;
    }
    if (handled) {
        if (engine::SceneTree* tree = get_tree()) tree->set_input_as_handled();
    }
}

// One step back per press. The rift choice is tested before the general window case because
// closing it would drop the offer without a pick; the settings open over it instead. From
// SLIME_DETAIL two presses lead by SHOP to LOBBY, where a press without windows does nothing.
void GameApp::_handle_escape() {
    if (top_window_kind() == WindowKind::RIFT_CHOICE) {
        open_window(WindowKind::SETTINGS);
    } else if (!overlays_.empty()) {
        close_overlay();
    } else if (page_kind_ == PageKind::RAID) {
        open_window(WindowKind::SETTINGS);
    } else if (page_kind_ == PageKind::SLIME_DETAIL) {
        show_page(PageKind::SHOP);
    } else if (page_kind_ != PageKind::LOBBY) {
        show_page(PageKind::LOBBY);
    }
}

// ---------------------------------------------------------------- the input lock

void GameApp::release_inputs() {
    // Clearing the world and HUD is not enough: keys still physically down would be read as held
    // by the next _map_inputs. The gate makes it wait for their release.
    key_release_gate_ = true;
    if (RaidWorld* w = world()) w->release_inputs();
    if (RaidHudPort* port = hud_port()) port->release_inputs();
}

// Works the whole lock out anew from the window stack and the switch flag, so it can be called
// after any change of either. A page switch blocks input without pausing; the rift windows pause
// the fight but leave its sound on; the settings windows do both.
void GameApp::_sync_input_lock() {
    RaidWorld* w = world();
    if (!w) return;
    const bool blocked = transitioning_ || !overlays_.empty();
    w->set_input_blocked(blocked);
    // The bag only blocks input: the fight goes on while it is open.
    w->set_paused(_window_open({WindowKind::RIFT_CHOICE, WindowKind::RIFT_DECK, WindowKind::SETTINGS, WindowKind::CONTROL_LAYOUT}));
    const bool silence = _window_open({WindowKind::SETTINGS, WindowKind::CONTROL_LAYOUT});
    if (audio_) audio_->set_raid_paused(silence);
    if (RaidHudPort* port = hud_port()) port->set_locked(blocked);
    // Unblocking does not lower the gate; that is left to _map_inputs once the keys are up.
    if (blocked) release_inputs();
}

// ---------------------------------------------------------------- lifecycle

void GameApp::_on_focus_lost() {
    if (session_) session_->flush_bestiary();
    if (audio_) audio_->set_background(true);
    // A key let go while another program has the focus may never report its release here, so it
    // would stay stuck as held.
    if (KeyState* keys = keys_.get()) keys->clear();
    release_inputs();
    if (!initialized_) return;
    // During the fade-out `page_kind_` is still the old page, so the target tells whether a raid
    // is coming.
    const bool switching_to_raid = transitioning_ && switch_target_ == PageKind::RAID;
    if (page_kind_ != PageKind::RAID && !switching_to_raid) return;
    RaidWorld* w = world();
    if (transitioning_) {
        // Taken up when the switch ends.
        pause_after_transition_ = true;
        if (w) w->set_paused(true);
        return;
    }
    if (has_window(WindowKind::SETTINGS)) return;
    open_window(WindowKind::SETTINGS);
    if (w) w->set_paused(true);
}

void GameApp::_on_focus_regained() {
    if (audio_) audio_->set_background(false);
}

// The pending flag drops only after the refund is saved, so a failed attempt can be repeated by
// quitting again. Without a session there is nothing to save.
bool GameApp::_save_before_quit() {
    if (!session_) return true;
    // A refund that failed to save would leave the profile marked as in a raid.
    if (preparing_refund_pending_) {
        if (!session_->cancel_preparing()) {
            toast(std::string(REFUND_PENDING) + session_->last_error());
            return false;
        }
        preparing_refund_pending_ = false;
    }
    if (!session_->flush_bestiary()) {
        toast(std::string(QUIT_SAVE_FAILED));
        return false;
    }
    return true;
}

void GameApp::_on_close_request() {
    if (_save_before_quit()) get_tree()->quit(0);
}

void GameApp::_on_go_back_request() {
    if (initialized_ && _window_open({WindowKind::RIFT_CHOICE, WindowKind::RIFT_DECK})) {
        // With the settings lying over a rift choice the top window is not the choice, so a back
        // press goes to close_overlay() and leads back to the offer.
        if (top_window_kind() == WindowKind::RIFT_CHOICE) {
            open_window(WindowKind::SETTINGS);
        } else {
            close_overlay();
        }
        return;
    }
    _on_close_request();
}

void GameApp::forced_quit(int signal_number) {
    if (session_) {
        // Results of the saves are not waited on for the quit. The exit status follows the shell
        // convention: SIGINT (2) gives 130, SIGTERM (15) gives 143.
        if (preparing_refund_pending_ && session_->cancel_preparing()) preparing_refund_pending_ = false;
        session_->flush_bestiary();
    }
    if (engine::SceneTree* tree = get_tree()) tree->quit(128 + signal_number);
}

// ---------------------------------------------------------------- settings

void GameApp::apply_settings() {
    if (!session_) return;
    const engine::Json& profile = session_->profile();
    const double master = setting_number(profile, "volume", 1.0);
    if (platform_) {
        if (const std::shared_ptr<engine::AudioDevice> device = platform_->audio()) {
            device->set_bus_volume_db(engine::AudioDevice::MASTER, AudioDirector::volume_db(master));
            // Written as a negated comparison so that zero, a negative number and NaN all mute.
            device->set_bus_mute(engine::AudioDevice::MASTER, !(master > 0.0));
        }
    }
    if (AudioDirector* audio = audio_.get()) {
        for (const char* key : {"music_volume", "sfx_volume"}) {
            const double fallback = GameSession::AUDIO_DEFAULTS.value(key, 1.0);
            audio->set_channel_volume(key, setting_number(profile, key, fallback));
        }
    }
    if (RaidHudPort* port = hud_port()) port->apply_control_scale();
}

void GameApp::change_setting(const std::string& key, const engine::Json& value) {
    if (!session_) return;
    engine::Json stored = value;
    // Slider steps arrive as binary fractions; the profile keeps the step the player chose.
    if (is_volume(key) && value.is_number()) {
        const double v = value.get<double>();
        // 0.1 + 0.2 arrives as 0.30000000000000004, becomes 30 after scaling and rounding, and is
        // stored as 0.3. A value that is not finite is passed on unrounded.
        if (std::isfinite(v)) stored = std::round(v * 100.0) / 100.0;
    }
    action(session_->set_setting(key, stored), std::string(SETTING_SAVED));
    // Reads the profile rather than `value`, so what is heard follows what the session holds.
    apply_settings();
    // Closes the top window, which is taken to be the settings, and opens it anew so that its
    // builder runs after the change.
    close_overlay(true);
    open_window(WindowKind::SETTINGS);
}

}  // namespace game

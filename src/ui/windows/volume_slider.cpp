/*
 * Turns presses and drags on a track into a whole percentage and carries it to the readout, the
 * audio channel and the profile. _gui_input follows one pointer at a time and feeds value_at into
 * _preview, which leaves the saving to _commit. The profile holds a fraction from 0 to 1 while
 * value_ counts whole percents, so the two are converted on each read and write. setup must run
 * first, because the other methods rely on its shell and key.
 */
#include "ui/windows/volume_slider.h"

#include <algorithm>
#include <cmath>

#include "shell/game_shell.h"
#include "audio/audio_director.h"
#include "engine/core/canvas.h"
#include "engine/core/input_event.h"
#include "engine/core/numbers.h"
#include "engine/core/scene_tree.h"
#include "features/session/profile_value.h"
#include "ui/kit/frame.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"

namespace game {

using engine::InputEvent;
using engine::InputEventType;

namespace {

// pointer_ starts at this same -2 in the header, so the two must change together.
constexpr int NO_POINTER = -2;
constexpr int MOUSE_POINTER = -1;

std::string percent_text(int value) { return std::to_string(value) + "%"; }

}  // namespace

void VolumeSlider::setup(GameShell& owner_app, std::string key, Label* readout) {
    app_ = ShellRef(owner_app);
    setting_key_ = std::move(key);
    percentage_ = readout;
    set_mouse_filter(engine::MouseFilter::STOP);
    _restore();
}

// A missing shell, session or numeric setting falls back to the shell's default for the key, and
// to 1.0 when that is no number either.
double VolumeSlider::_saved_value() const {
    GameShell* app = app_.get();
    const engine::Json& defaults = GameShell::audio_defaults();
    const double fallback = defaults.contains(setting_key_) && defaults[setting_key_].is_number()
                                ? defaults[setting_key_].get<double>()
                                : 1.0;
    if (!app || !app->session()) return fallback;
    const engine::Json& value =
        ProfileValue::member(ProfileValue::member(app->session()->profile(), "settings"), setting_key_);
    return value.is_number() ? value.get<double>() : fallback;
}

void VolumeSlider::_show(int value) {
    value_ = std::clamp(value, 0, 100);
    if (Label* readout = percentage_.get()) readout->set_text(percent_text(value_));
}

void VolumeSlider::_restore() {
    const double saved = _saved_value();
    // Clamping lets NaN through and casting it to int is undefined, so finiteness is tested first.
    _show(std::isfinite(saved) ? static_cast<int>(engine::Numbers::round_half_away(std::clamp(saved, 0.0, 1.0) * 100.0))
                               : 100);
}

void VolumeSlider::_preview(int value) {
    value = std::clamp(value, 0, 100);
    // Motion within one percent stops here, so the channel is not set again.
    if (value == value_) return;
    _show(value);
    GameShell* app = app_.get();
    if (app && app->audio()) app->audio()->set_channel_volume(setting_key_, value_ / 100.0);
    if (!dragging_) _commit();
}

void VolumeSlider::_commit() {
    GameShell* app = app_.get();
    if (!app || !app->session()) return;
    const double chosen = value_ / 100.0;
    // Neighbouring steps differ by 0.01, so this tolerance absorbs floating-point noise without
    // swallowing a real change.
    if (std::fabs(chosen - _saved_value()) < SAME_VALUE) return;
    GameSession& session = *app->session();
    if (!session.set_setting(setting_key_, chosen)) {
        app->toast(session.last_error());
        // Runs on into apply_settings below, which takes the refused preview off the channel too.
        _restore();
    }
    app->apply_settings();
}

void VolumeSlider::_end_drag_unsaved() {
    // Focus loss or a pause with no gesture under way changes nothing.
    if (!dragging_ && pointer_ == NO_POINTER) return;
    dragging_ = false;
    pointer_ = NO_POINTER;
    _restore();
    if (GameShell* app = app_.get()) app->apply_settings();
}

// Half a grabber is kept free at each end, so the knob stays inside the control at 0 and 100.
double VolumeSlider::_track_left() const { return GRABBER_SIZE / 2.0; }

// The floor of 1 keeps value_at from dividing by zero in a control no wider than the grabber.
double VolumeSlider::_track_width() const { return std::max(1.0, get_size().x - GRABBER_SIZE); }

// At a width of 228 the track runs from 14 to 214, so x = 114 gives 50; positions beyond the ends
// give 0 or 100.
int VolumeSlider::value_at(double local_x) const {
    if (!std::isfinite(local_x)) return value_;
    const double ratio = std::clamp((local_x - _track_left()) / _track_width(), 0.0, 1.0);
    return static_cast<int>(engine::Numbers::round_half_away(ratio * 100.0));
}

void VolumeSlider::_gui_input(const InputEvent& event) {
    if (event.emulated) return;
    const bool mouse_button = event.type == InputEventType::MOUSE_BUTTON && event.button == engine::MouseButton::LEFT;
    const bool touch = event.type == InputEventType::TOUCH;
    const int id = touch || event.type == InputEventType::TOUCH_DRAG ? event.index : MOUSE_POINTER;
    const double x = screen_to_local(event.position).x;
    if ((mouse_button || touch) && event.pressed) {
        // A second finger or button cannot take over a gesture already held.
        if (pointer_ != NO_POINTER) return;
        accept_event();
        pointer_ = id;
        const double grabber = _track_left() + value_ / 100.0 * _track_width();
        if (std::fabs(x - grabber) <= GRABBER_SIZE / 2.0) {
            // With the grabber at 114, a press at 120 stores 6; dragging to 140 then reads 134,
            // which is 60.
            grab_offset_ = x - grabber;
        } else {
            // A tap on the track takes its value at once, before the drag begins.
            grab_offset_ = 0.0;
            _preview(value_at(x));
        }
        // Set after the tap's _preview, which would otherwise skip its _commit.
        dragging_ = true;
        return;
    }
    if ((mouse_button || touch) && !event.pressed) {
        if (pointer_ != id) return;
        accept_event();
        if (touch && event.canceled) {
            _end_drag_unsaved();
            return;
        }
        dragging_ = false;
        pointer_ = NO_POINTER;
        _commit();
        return;
    }
    const bool moving = event.type == InputEventType::MOUSE_MOTION || event.type == InputEventType::TOUCH_DRAG;
    if (moving && pointer_ == id && dragging_) {
        accept_event();
        _preview(value_at(x - grab_offset_));
    }
}

bool VolumeSlider::_app_alive() const {
    GameShell* app = app_.get();
    if (!app || !app_.running()) return false;
    // The shell's own children leave before its interface when the whole shell goes.
    AudioDirector* audio = app->audio();
    // A shell without an audio director still counts as alive.
    return !audio || audio->is_inside_tree();
}

void VolumeSlider::_enter_tree() {
    engine::SceneTree* tree = get_tree();
    focus_out_ = tree->focus_out.connect(sigc::mem_fun(*this, &VolumeSlider::_end_drag_unsaved));
    paused_ = tree->app_paused.connect(sigc::mem_fun(*this, &VolumeSlider::_end_drag_unsaved));
}

void VolumeSlider::_exit_tree() {
    focus_out_.disconnect();
    paused_.disconnect();
    dragging_ = false;
    pointer_ = NO_POINTER;
    // A preview that was never saved goes back to the saved settings.
    if (_app_alive()) app_->apply_settings();
}

void VolumeSlider::_draw(engine::Canvas& canvas) {
    const engine::Vector2 size = get_size();
    const double top = (size.y - TRACK_HEIGHT) / 2.0;
    Frame track;
    track.bg_color = Kit::INK;
    track.border_width = BORDER_WIDTH;
    track.border_color = Kit::MUTED;
    track.corner_radius = CORNER_RADIUS;
    // The bar reaches half its height past both ends of the track, so its rounded caps lie outside
    // the value range.
    track.draw(canvas, {_track_left() - TRACK_HEIGHT / 2.0, top, _track_width() + TRACK_HEIGHT, TRACK_HEIGHT});
    const double grabber_x = _track_left() + value_ / 100.0 * _track_width();
    Frame fill;
    fill.bg_color = Kit::CYAN;
    fill.corner_radius = CORNER_RADIUS;
    const double fill_width = grabber_x - (_track_left() - TRACK_HEIGHT / 2.0);
    if (fill_width > 0.0) fill.draw(canvas, {_track_left() - TRACK_HEIGHT / 2.0, top, fill_width, TRACK_HEIGHT});
    const engine::Rect2 knob{grabber_x - GRABBER_SIZE / 2.0, (size.y - GRABBER_SIZE) / 2.0, GRABBER_SIZE, GRABBER_SIZE};
    if (const auto picture = grabber_.get()) {
        canvas.draw_texture(picture, knob, {}, engine::Color{});
    } else {
        canvas.draw_circle(knob.position + knob.size * 0.5, GRABBER_SIZE / 2.0, Kit::PAPER);
    }
}

}  // namespace game

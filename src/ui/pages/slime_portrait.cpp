/*
 * Draws a slime picture on a child node that pivots near the slime's base, and animates that node
 * as time passes. _ready builds the node and, for an interactive portrait, loads the tap sound. A
 * press on the portrait reaches react through _gui_input and starts two countdowns, one for the
 * wobble and one for the change button, which _process runs down; _input renews the button's time
 * on presses elsewhere. The pose is computed afresh from elapsed_, reaction_ and taps_, so no
 * drift builds up between frames.
 */
#include "ui/pages/slime_portrait.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "shell/game_shell.h"
#include "shell/shell_platform.h"
#include "audio/audio_director.h"
#include "engine/core/canvas.h"
#include "engine/core/input_event.h"
#include "engine/core/node2d.h"
#include "engine/core/package_files.h"
#include "engine/core/texture.h"
#include "engine/sdl/audio_clip.h"
#include "engine/sdl/audio_player.h"
#include "ui/kit/kit_picture.h"

namespace game {

namespace {

constexpr double TAU = 2.0 * std::numbers::pi;
constexpr double SQUASH = 0.12;
constexpr double TILT = 0.12;
constexpr double TILT_SQUASH = 0.04;
constexpr double BREATH_WIDTH = 0.6;
constexpr engine::Color FLASH{1.0f, 1.0f, 0.82f, 1.0f};

// Emulated events are refused, so a press that also arrives as an emulated twin counts once.
bool is_tap_press(const engine::InputEvent& event) {
    if (event.emulated) return false;
    if (event.type == engine::InputEventType::TOUCH) return event.pressed;
    return event.type == engine::InputEventType::MOUSE_BUTTON && event.pressed &&
           event.button == engine::MouseButton::LEFT;
}

void set_alpha(engine::CanvasItem& item, double alpha) {
    engine::Color color = item.get_modulate();
    color.a = static_cast<float>(std::clamp(alpha, 0.0, 1.0));
    item.set_modulate(color);
}

}  // namespace

SlimePortrait::SlimePortrait() : engine::Control("SlimePortrait") {}

SlimePortrait::~SlimePortrait() = default;

bool SlimePortrait::_reduced_motion() const { return app && app->reduced_motion(); }

void SlimePortrait::_ready() {
    set_mouse_filter(interactive ? engine::MouseFilter::STOP : engine::MouseFilter::IGNORE);
    auto* art = add<engine::Node2D>("Art");
    art_ = art;
    auto picture = std::make_shared<KitPicture>(portrait_path);
    art->draw_callback = [this, picture](engine::Canvas& canvas) {
        const auto texture = picture->get();
        if (!texture) return;
        const engine::Vector2 own = texture->size();
        const engine::Vector2 size = get_size();
        if (own.x <= 0.0 || own.y <= 0.0) return;
        // The smaller ratio fits the whole picture undistorted. In a 200 by 100 portrait, a 100 by
        // 100 texture keeps scale 1 and gets the corner (-50, -84) from the art node at (100, 84),
        // so it lands at (50, 0).
        const double scale = std::min(size.x / own.x, size.y / own.y);
        const engine::Vector2 drawn = own * scale;
        // Centred in the portrait, drawn about the pivot near its base.
        const engine::Vector2 corner{(size.x - drawn.x) / 2.0 - size.x / 2.0,
                                     (size.y - drawn.y) / 2.0 - size.y * PIVOT_HEIGHT};
        canvas.draw_texture(texture, {corner, drawn}, {}, engine::Color{});
    };
    _place_art();
    // The rest concerns the tap sound alone: without a platform, an audio device or a loadable
    // clip, tap_sound_ stays null and react works silently.
    if (!interactive || !app || !app->platform()) return;
    const std::shared_ptr<engine::AudioDevice> device = app->platform()->audio();
    if (!device) return;
    engine::PackageFiles files(app->catalog().package_root());
    std::string error;
    if (auto clip = engine::AudioClip::load(device, files, TAP_SOUND, error)) {
        tap_sound_ = std::make_unique<engine::AudioPlayer>(device);
        tap_sound_->set_clip(std::move(clip));
        tap_sound_->set_bus(AudioDirector::ENVIRONMENT_BUS);
    }
}

void SlimePortrait::_resized() { _place_art(); }

void SlimePortrait::_place_art() {
    // A resize before _ready finds no art node and does nothing; _ready places the node once it
    // exists.
    if (engine::Node2D* art = art_.get()) art->set_position({get_size().x / 2.0, get_size().y * PIVOT_HEIGHT});
}

void SlimePortrait::react() {
    if (!interactive || !app || app->transitioning() || !app->overlays().empty()) return;
    if (engine::Control* button = change_button.get()) {
        // This comes before the wobble check, so a tap during a wobble still renews the 15 seconds
        // and brings a fading button back to full strength.
        idle_remaining_ = CHANGE_IDLE_SECONDS;
        button->set_mouse_filter(engine::MouseFilter::STOP);
        set_alpha(*button, 1.0);
        button->show();
    }
    // A running wobble is not restarted: further taps within its 0.8 s neither count nor sound.
    if (reaction_ > 0.0) return;
    ++taps_;
    reaction_ = REACTION_SECONDS;
    if (tap_sound_) tap_sound_->play();
}

void SlimePortrait::dismiss_change_button() {
    idle_remaining_ = 0.0;
    engine::Control* button = change_button.get();
    if (!button || !button->is_visible()) return;
    // A fading button cannot be pressed.
    button->set_mouse_filter(engine::MouseFilter::IGNORE);
    if (_reduced_motion()) button->hide();
}

void SlimePortrait::_advance_change_button(double delta) {
    engine::Control* button = change_button.get();
    // Time beyond the end of the wait already counts towards the fade: with 0.1 s left and a 0.25
    // s frame, past is 0.15 and alpha falls from 1 to 0.75.
    const double past = std::max(0.0, delta - idle_remaining_);
    idle_remaining_ = std::max(0.0, idle_remaining_ - delta);
    if (idle_remaining_ > 0.0) return;
    dismiss_change_button();
    if (!button->is_visible()) return;
    const double alpha = std::max(0.0, button->get_modulate().a - past / CHANGE_FADE_SECONDS);
    set_alpha(*button, alpha);
    if (alpha <= 0.0) button->hide();
}

void SlimePortrait::_process(double delta) {
    // A NaN added to elapsed_ would stay there and spoil every later pose.
    if (!std::isfinite(delta) || delta < 0.0) delta = 0.0;
    if (engine::Control* button = change_button.get(); button && button->is_visible()) _advance_change_button(delta);
    elapsed_ += delta;
    reaction_ = std::max(0.0, reaction_ - delta);
    engine::Node2D* art = art_.get();
    if (!art) return;
    art->set_self_modulate(engine::Color{});
    if (_reduced_motion()) {
        art->set_scale({1.0, 1.0});
        art->set_rotation(0.0);
        // The reaction runs down from 0.8, so the flash lasts about 0.25 s.
        if (reaction_ > FLASH_UNTIL) art->set_self_modulate(FLASH);
        return;
    }
    const double b = std::sin(elapsed_ * TAU / BREATH_SECONDS) * BREATH_DEPTH;
    double sx = 1.0 - BREATH_WIDTH * b;
    double sy = 1.0 + b;
    double rotation = 0.0;
    if (reaction_ > 0.0) {
        // p runs from 0 to 1 over the reaction, and w makes two full swings that die away to 0, so
        // the pose joins the breathing without a jump. With 0.7 s left, p is 0.125 and w is 0.875.
        const double p = 1.0 - reaction_ / REACTION_SECONDS;
        const double w = std::sin(p * TAU * 2.0) * (1.0 - p);
        // taps_ was raised before the wobble began, so the first tap squashes, the second tilts,
        // and so on in turn.
        if (taps_ % 2 == 1) {
            sx += SQUASH * w;
            sy -= SQUASH * w;
        } else {
            rotation = TILT * w;
            sx += TILT_SQUASH * std::fabs(w);
            sy -= TILT_SQUASH * std::fabs(w);
        }
    }
    art->set_scale({sx, sy});
    art->set_rotation(rotation);
}

void SlimePortrait::_input(const engine::InputEvent& event) {
    // Any press anywhere keeps a shown change button alive; a fading one fades on.
    if (!is_tap_press(event)) return;
    engine::Control* button = change_button.get();
    if (button && button->is_visible() && idle_remaining_ > 0.0) idle_remaining_ = CHANGE_IDLE_SECONDS;
}

void SlimePortrait::_gui_input(const engine::InputEvent& event) {
    if (!interactive || !is_tap_press(event)) return;
    accept_event();
    react();
}

}  // namespace game

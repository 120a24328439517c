/*
 * Runs a timed opening screen that ends itself once. setup() chooses video or still logo and
 * builds the layers; from then on _process() feeds frame time to the intro's clock and to the
 * video. Either the video's finished signal or the time limit leads to _end(), which emits
 * `completed`. Signals from the tree set two flags that combine into one suspended state, holding
 * both clock and video.
 */
#include "ui/start/studio_intro.h"

#include <algorithm>
#include <cmath>

#include "engine/core/canvas.h"
#include "engine/core/scene_tree.h"

namespace game {

using engine::Canvas;
using engine::Color;
using engine::Control;
using engine::Rect2;
using engine::Vector2;

namespace {

Control* add_layer(Control& parent, const char* name) {
    auto* layer = parent.add<Control>(name);
    // The intro itself takes every pointer event.
    layer->set_mouse_filter(engine::MouseFilter::IGNORE);
    return layer;
}

}  // namespace

StudioIntro::StudioIntro(engine::TextureSource* textures, engine::VideoSource* videos)
    : Control(std::string(NODE_NAME)), videos_(videos) {
    if (textures) logo_texture_ = textures->get(LOGO_PATH);
    set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    set_mouse_filter(engine::MouseFilter::STOP);
}

StudioIntro::~StudioIntro() = default;

void StudioIntro::setup(bool reduce_motion) {
    if (set_up_) return;
    set_up_ = true;

    background_ = add_layer(*this, "Background");
    background_->draw_callback = [this](Canvas& canvas) {
        canvas.draw_rect({{}, background_->get_size()}, BACKGROUND);
    };

    static_mode_ = reduce_motion;
    if (!static_mode_) {
        std::string error;
        video_ = videos_ ? videos_->open(video_path_, error) : nullptr;
        // A missing or unplayable video falls back to the still logo, without a message.
        if (!video_ || !video_->play()) {
            // Later code tests video_ to know whether there is a video, so a stream that failed to
            // play must not remain.
            video_.reset();
            static_mode_ = true;
        }
    }
    if (video_) {
        video_->set_audio_bus(AUDIO_BUS);
        video_->finished.connect(sigc::mem_fun(*this, &StudioIntro::_on_video_finished));
        video_rect_ = add_layer(*this, "Video");
        video_rect_->draw_callback = [this](Canvas& canvas) {
            if (video_) canvas.draw_texture(video_->texture(), {{}, video_rect_->get_size()}, {}, Color());
        };
        // Focus may be lost before setup, when there was no video yet to pause.
        if (suspended_) video_->set_paused(true);
    }

    logo_ = add_layer(*this, "Logo");
    logo_->set_visible(static_mode_);
    logo_->draw_callback = [this](Canvas& canvas) {
        if (!logo_texture_ || logo_texture_->is_empty()) return;
        // Fitted into the square with its own aspect, centred.
        const Vector2 box = logo_->get_size();
        const Vector2 size = logo_texture_->size();
        // The smaller ratio keeps the whole logo inside: 400 by 200 in a box of 600 gives 1.5,
        // drawn 600 by 300 with 150 free above and below.
        const double fit = std::min(box.x / size.x, box.y / size.y);
        const Vector2 drawn{size.x * fit, size.y * fit};
        canvas.draw_texture(logo_texture_, {(box - drawn) * 0.5, drawn}, {}, Color());
    };
    _layout();
}

void StudioIntro::_layout() {
    // A resize can come before setup, when no layer exists.
    if (!background_) return;
    const Vector2 size = get_size();
    const double w = std::max(size.x, 0.0), h = std::max(size.y, 0.0);
    background_->set_rect({{}, {w, h}});
    if (video_rect_) {
        // On a 1600 by 720 screen the scale is min(1.25, 1) = 1, leaving 160 of background on each
        // side.
        const double scale = std::min(w / VIDEO_FRAME.x, h / VIDEO_FRAME.y);
        const Vector2 frame{VIDEO_FRAME.x * scale, VIDEO_FRAME.y * scale};
        video_rect_->set_rect({{(w - frame.x) / 2.0, (h - frame.y) / 2.0}, frame});
    }
    const double side = LOGO_SHARE * std::min(w, h);
    logo_->set_rect({{(w - side) / 2.0, (h - side) / 2.0}, {side, side}});
}

void StudioIntro::_resized() { _layout(); }

void StudioIntro::_enter_tree() {
    engine::SceneTree* tree = get_tree();
    lifecycle_[0] = tree->focus_in.connect(sigc::mem_fun(*this, &StudioIntro::_on_focus_in));
    lifecycle_[1] = tree->focus_out.connect(sigc::mem_fun(*this, &StudioIntro::_on_focus_out));
    lifecycle_[2] = tree->app_paused.connect(sigc::mem_fun(*this, &StudioIntro::_on_app_paused));
    lifecycle_[3] = tree->app_resumed.connect(sigc::mem_fun(*this, &StudioIntro::_on_app_resumed));
}

void StudioIntro::_exit_tree() {
    // Pairs with _enter_tree(), so the tree's signals no longer reach an intro that has left it.
    for (sigc::connection& c : lifecycle_) c.disconnect();
    if (video_) video_->stop();
}

void StudioIntro::_process(double delta) {
    if (!set_up_ || finished_ || suspended_) return;
    // A NaN added to elapsed_ would stay there and make every comparison with the limit false, so
    // the clock could never end the intro.
    if (!std::isfinite(delta) || delta < 0.0) delta = 0.0;
    elapsed_ += delta;
    // The video may end the intro here by finishing, or by failing on a frame.
    if (video_) video_->advance(delta);
    const double limit = static_mode_ ? DURATION : WATCHDOG;
    // Summed frame times can fall a rounding error short of the limit; the tolerance saves an
    // extra frame. If the video has already ended the intro above, _end() returns at once.
    if (elapsed_ >= limit - engine::SceneTree::TIME_EPSILON) _end();
}

void StudioIntro::_on_video_finished() { _end(); }

void StudioIntro::_end() {
    if (finished_) return;
    // Set before stopping and emitting, so that a call coming back from either finds the intro
    // finished and `completed` goes out once.
    finished_ = true;
    if (video_) video_->stop();
    completed.emit();
}

void StudioIntro::_input(const engine::InputEvent& /*event*/) {
    // Nothing skips the intro, and nothing beneath it sees a tap, click or key.
    if (is_visible_in_tree()) get_tree()->set_input_as_handled();
}

void StudioIntro::_set_focus_lost(bool lost) {
    focus_lost_ = lost;
    _update_suspension();
}

void StudioIntro::_set_application_paused(bool paused) {
    application_paused_ = paused;
    _update_suspension();
}

void StudioIntro::_update_suspension() {
    // Either cause is enough: an application resumed while still out of focus stays suspended.
    suspended_ = focus_lost_ || application_paused_;
    // After the end the video has been stopped, and regained focus must not unpause it.
    if (video_ && !finished_) video_->set_paused(suspended_);
}

}  // namespace game

#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <sigc++/sigc++.h>

#include "engine/core/color.h"
#include "engine/core/control.h"
#include "engine/core/texture.h"
#include "engine/core/texture_source.h"
#include "engine/core/vector2.h"
#include "engine/core/video_source.h"
#include "engine/core/video_stream.h"

namespace game {

// The first page of every launch: the studio's intro video, or its still logo when motion is
// reduced or no video plays, on a plain background for a fixed time. It cannot be skipped:
// while it is visible every input event stops here. Its clock runs on the tree's frame time and
// stands still while the application is out of focus or paused; the video pauses with it.
class StudioIntro : public engine::Control {
public:
    static constexpr std::string_view NODE_NAME = "StudioIntro";
    static constexpr std::string_view VIDEO_PATH = "assets/studio/intro.ogv";
    static constexpr std::string_view LOGO_PATH = "assets/studio/logo.png";
    static constexpr double DURATION = 3.0;  // the still logo
    static constexpr double WATCHDOG = 5.0;  // the longest the video may play
    static constexpr engine::Color BACKGROUND = engine::Color::from_hex("#fef8ef");
    static constexpr std::string_view AUDIO_BUS = "Environment";
    // The video keeps this frame, scaled to fit the screen; the logo is a square of this share
    // of the screen's shorter side.
    static constexpr engine::Vector2 VIDEO_FRAME{1280.0, 720.0};
    static constexpr double LOGO_SHARE = 0.82;

    // The logo is loaded here from `textures`, the video at setup from `videos`. Without
    // textures there is no logo to draw; without videos the still logo always shows.
    StudioIntro(engine::TextureSource* textures, engine::VideoSource* videos);
    ~StudioIntro() override;

    // Builds the screen and starts it; only the first call counts.
    void setup(bool reduce_motion);

    // The video to play: VIDEO_PATH unless changed before setup.
    const std::string& video_path() const { return video_path_; }
    void set_video_path(std::string path) { video_path_ = std::move(path); }

    bool static_mode() const { return static_mode_; }
    // Seconds shown so far, counted only while not suspended.
    double elapsed() const { return elapsed_; }
    // Set once `completed` has been emitted.
    bool finished() const { return finished_; }
    bool focus_lost() const { return focus_lost_; }
    bool application_paused() const { return application_paused_; }
    bool suspended() const { return suspended_; }
    // The video playing (null in still mode), for its position and state.
    engine::VideoStream* video() const { return video_.get(); }

    // Emitted exactly once, when the intro ends.
    sigc::signal<void()> completed;

protected:
    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double delta) override;
    void _input(const engine::InputEvent& event) override;
    void _resized() override;

private:
    void _layout();
    void _end();
    void _on_video_finished();
    void _on_focus_in() { _set_focus_lost(false); }
    void _on_focus_out() { _set_focus_lost(true); }
    void _on_app_paused() { _set_application_paused(true); }
    void _on_app_resumed() { _set_application_paused(false); }
    void _set_focus_lost(bool lost);
    void _set_application_paused(bool paused);
    void _update_suspension();

    engine::VideoSource* videos_ = nullptr;
    std::shared_ptr<engine::Texture> logo_texture_;
    std::unique_ptr<engine::VideoStream> video_;
    engine::Control* background_ = nullptr;
    engine::Control* video_rect_ = nullptr;
    engine::Control* logo_ = nullptr;
    sigc::connection lifecycle_[4];

    std::string video_path_{VIDEO_PATH};
    bool set_up_ = false;
    bool static_mode_ = false;
    double elapsed_ = 0.0;
    bool finished_ = false;
    bool focus_lost_ = false;
    bool application_paused_ = false;
    bool suspended_ = false;
};

}  // namespace game

#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/package_files.h"
#include "engine/sdl/audio_device.h"
#include "engine/sdl/font_library.h"
#include "engine/sdl/frame_loop.h"
#include "engine/sdl/sdl_canvas.h"
#include "engine/sdl/sdl_window.h"
#include "engine/sdl/text_renderer.h"
#include "engine/sdl/texture_cache.h"
#include "engine/sdl/theora_video_source.h"

namespace engine {

class SceneTree;

// Everything the SDL backend runs on, made and torn down in the right order: the window (or an
// offscreen surface), fonts and the text cache, the canvas, the picture cache, the audio device and
// the videos played on them.
class SdlPlatform {
public:
    struct Options {
        std::string title = "slime_raid";
        int width = 960;   // window units
        int height = 540;
        // The window cannot be made smaller: below it the page's text grows too small to read.
        int min_width = 640;
        int min_height = 360;
        bool software = false;  // force the software renderer
        bool offscreen = false; // a memory surface instead of a window
        bool audio = true;      // a device that fails to open leaves audio() null
        std::filesystem::path package_root = PackageFiles::default_root();
    };

    SdlPlatform() = default;
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // False with `last_error` when no window or renderer could be made.
    bool open(const Options& options);
    // Runs the tree until it quits; returns its exit code.
    int run(SceneTree& tree);
    // The loop of the tree given to `run` or `attach`.
    FrameLoop* loop() { return loop_.get(); }
    FrameLoop& attach(SceneTree& tree);

    SdlWindow& window() { return window_; }
    FontLibrary& fonts() { return *fonts_; }
    TextRenderer& text() { return *text_; }
    SdlCanvas& canvas() { return *canvas_; }
    TextureCache& textures() { return *textures_; }
    TheoraVideoSource& videos() { return *videos_; }
    const std::shared_ptr<AudioDevice>& audio() const { return audio_; }
    const std::string& last_error() const { return last_error_; }
    const std::string& audio_error() const { return audio_error_; }

private:
    // Declared in construction order; destroyed in reverse.
    SdlWindow window_;
    std::shared_ptr<AudioDevice> audio_;
    std::unique_ptr<FontLibrary> fonts_;
    std::unique_ptr<TextRenderer> text_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<TheoraVideoSource> videos_;
    std::unique_ptr<SdlCanvas> canvas_;
    std::unique_ptr<FrameLoop> loop_;
    std::string last_error_;
    std::string audio_error_;
};

}  // namespace engine

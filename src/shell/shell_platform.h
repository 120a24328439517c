#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {
class AudioDevice;
class TextMeasure;
class TextureSource;
class VideoSource;
}  // namespace engine

namespace game {

// What the shell needs of the platform it runs on: pictures, text metrics and sound for the
// widget kit and the audio director, the window's size and a screenshot of the next frame. The
// SDL backend serves it in the game; tests serve a fake with a manual clock.
class ShellPlatform {
public:
    struct Capture {
        bool ok = false;
        std::string error;
        int width = 0;  // pixels
        int height = 0;
    };
    using CaptureDone = std::function<void(const Capture&)>;

    virtual ~ShellPlatform() = default;

    // Null when the platform has none (the kit then draws no pictures or measures no text).
    virtual engine::TextureSource* textures() = 0;
    virtual engine::TextMeasure* text() = 0;
    // Null when no sound device is open.
    virtual std::shared_ptr<engine::AudioDevice> audio() = 0;
    // Null when videos cannot play (the studio intro then shows its still logo).
    virtual engine::VideoSource* videos() { return nullptr; }
    // Asks for a new window size in window units; the viewport follows within a frame or two.
    virtual void set_window_size(int width, int height) = 0;
    // Saves the next frame that is drawn as a PNG file and reports how that went.
    virtual void capture_next_frame(std::string path, CaptureDone done) = 0;
};

}  // namespace game

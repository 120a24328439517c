#pragma once

#include <filesystem>
#include <memory>

#include "shell/shell_platform.h"

namespace engine {
class SdlPlatform;
class VideoSource;
}  // namespace engine

namespace game {

// The shell's platform on the SDL backend: the opened platform's picture cache, fonts, sound
// device, videos, window and frame loop. The platform must be open, and attached to the tree
// before a capture.
class SdlShellPlatform : public ShellPlatform {
public:
    SdlShellPlatform(engine::SdlPlatform& platform, std::filesystem::path package_root);
    ~SdlShellPlatform() override;

    engine::TextureSource* textures() override;
    engine::TextMeasure* text() override;
    std::shared_ptr<engine::AudioDevice> audio() override;
    engine::VideoSource* videos() override { return videos_.get(); }
    void set_window_size(int width, int height) override;
    void capture_next_frame(std::string path, CaptureDone done) override;

private:
    engine::SdlPlatform& platform_;
    std::unique_ptr<engine::VideoSource> videos_;
};

}  // namespace game

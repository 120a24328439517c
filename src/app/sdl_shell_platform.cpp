/*
 * Adapts an opened SDL platform to the interface the shell uses. Most calls go straight to the
 * platform, which must outlive this object; only the video source is built and owned here.
 */
#include "app/sdl_shell_platform.h"

#include <utility>

#include "engine/sdl/sdl_platform.h"
#include "engine/sdl/theora_video_source.h"

namespace game {

SdlShellPlatform::SdlShellPlatform(engine::SdlPlatform& platform, std::filesystem::path package_root)
    : platform_(platform),
      videos_(std::make_unique<engine::TheoraVideoSource>(platform.window().device(), platform.audio(),
                                                          engine::PackageFiles(std::move(package_root)))) {}

// Defined here and not in the header, which only forward-declares the video source: unique_ptr
// needs the full type to delete it.
SdlShellPlatform::~SdlShellPlatform() = default;

engine::TextureSource* SdlShellPlatform::textures() { return &platform_.textures(); }

engine::TextMeasure* SdlShellPlatform::text() { return &platform_.fonts(); }

std::shared_ptr<engine::AudioDevice> SdlShellPlatform::audio() { return platform_.audio(); }

void SdlShellPlatform::set_window_size(int width, int height) { platform_.window().set_size(width, height); }

void SdlShellPlatform::capture_next_frame(std::string path, CaptureDone done) {
    engine::FrameLoop* loop = platform_.loop();
    // Without a loop no frame would ever complete the capture, so the callback gets its failure
    // before this call returns.
    if (!loop) {
        Capture failed;
        failed.error = "no frame loop";
        if (done) done(failed);
        return;
    }
    loop->capture_next_frame(std::move(path), [done = std::move(done)](const engine::FrameLoop::Capture& c) {
        Capture result;
        result.ok = c.ok;
        result.error = c.error;
        result.width = c.width;
        result.height = c.height;
        if (done) done(result);
    });
}

}  // namespace game

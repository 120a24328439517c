#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/package_files.h"
#include "engine/core/video_source.h"
#include "engine/sdl/audio_device.h"
#include "engine/sdl/render_device.h"

namespace engine {

// Videos of the game package, played by TheoraPlayer on the platform's renderer and audio
// device (silent when there is none).
class TheoraVideoSource : public VideoSource {
public:
    TheoraVideoSource(std::shared_ptr<RenderDevice> render, std::shared_ptr<AudioDevice> audio, PackageFiles files);

    std::unique_ptr<VideoStream> open(std::string_view path, std::string& error) override;

private:
    std::shared_ptr<RenderDevice> render_;
    std::shared_ptr<AudioDevice> audio_;
    PackageFiles files_;
};

}  // namespace engine

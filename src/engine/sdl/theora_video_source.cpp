/*
 * Opens package videos by path as plain `VideoStream`s, keeping the devices and package files it
 * was given and passing them to `TheoraPlayer::load` at each `open`.
 */
#include "engine/sdl/theora_video_source.h"

#include "engine/sdl/theora_player.h"

namespace engine {

TheoraVideoSource::TheoraVideoSource(std::shared_ptr<RenderDevice> render, std::shared_ptr<AudioDevice> audio,
                                     PackageFiles files)
    : render_(std::move(render)), audio_(std::move(audio)), files_(std::move(files)) {}

std::unique_ptr<VideoStream> TheoraVideoSource::open(std::string_view path, std::string& error) {
    return TheoraPlayer::load(render_, audio_, files_, path, error);
}

}  // namespace engine

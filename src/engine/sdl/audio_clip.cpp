#include "engine/sdl/audio_clip.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace engine {

std::shared_ptr<AudioClip> AudioClip::load(const std::shared_ptr<AudioDevice>& device, PackageFiles& files,
                                           std::string_view path, std::string& error) {
    if (!PackageFiles::is_valid_path(path)) {
        error = "invalid package path: " + std::string(path);
        return nullptr;
    }
    std::string bytes;
    if (!files.read(path, bytes)) {
        error = files.last_error();
        return nullptr;
    }
    auto clip = from_memory(device, bytes, error);
    if (!clip) error = std::string(path) + ": " + error;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::from_memory(const std::shared_ptr<AudioDevice>& device, std::string_view bytes,
                                                  std::string& error) {
    if (!device) {
        error = "no audio device";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        error = std::string("not a sound: ") + Mix_GetError();
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->device_ = device;
    clip->chunk_ = chunk;
    return clip;
}

AudioClip::~AudioClip() {
    // Stops any channel still playing it first.
    if (chunk_) Mix_FreeChunk(chunk_);
}

double AudioClip::length_seconds() const {
    if (!chunk_ || !device_ || device_->frequency() <= 0 || device_->output_channels() <= 0) return 0.0;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&frequency, &format, &channels) || frequency <= 0 || channels <= 0) return 0.0;
    const double bytes_per_frame = (SDL_AUDIO_BITSIZE(format) / 8.0) * channels;
    return chunk_->alen / (bytes_per_frame * frequency);
}

}  // namespace engine

/*
 * Builds playable sounds as SDL_mixer chunks from encoded bytes, from float samples or from the
 * later part of another clip. Package files are read and passed to from_memory, which like
 * from_samples ends in _wrap, where a null chunk becomes an error and a good one is tied to its
 * device and sample buffer. A tail borrows its source clip's samples instead and holds that clip.
 * Chunk data is in the device's output format, so bytes are turned into time, and back, with the
 * figures from Mix_QuerySpec.
 */
#include "engine/sdl/audio_clip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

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
    // The 1 makes the mixer close `rw` whether or not loading succeeds. The sound is decoded in
    // full here, so `bytes` need not outlive the call.
    return _wrap(device, rw ? Mix_LoadWAV_RW(rw, 1) : nullptr, {}, error);
}

std::shared_ptr<AudioClip> AudioClip::_wrap(const std::shared_ptr<AudioDevice>& device, Mix_Chunk* chunk,
                                            std::vector<std::uint8_t> samples, std::string& error) {
    if (!chunk) {
        error = std::string("not a sound: ") + Mix_GetError();
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->device_ = device;
    clip->chunk_ = chunk;
    // A chunk made from samples points into them; moving the vector keeps them in place.
    clip->converted_ = std::move(samples);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::from_samples(const std::shared_ptr<AudioDevice>& device,
                                                   const std::vector<float>& samples, int channels, int rate,
                                                   std::string& error) {
    if (!device) {
        error = "no audio device";
        return nullptr;
    }
    // The upper bound keeps the byte count passed to SDL below within an int: at 4 bytes a sample,
    // 536870911 samples at most.
    if (samples.empty() || channels <= 0 || rate <= 0 ||
        samples.size() > static_cast<std::size_t>(SDL_MAX_SINT32) / sizeof(float)) {
        error = "no samples to play";
        return nullptr;
    }
    int frequency = 0, out_channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&frequency, &format, &out_channels)) {
        error = std::string("audio device closed: ") + Mix_GetError();
        return nullptr;
    }
    // The channel count is capped before the narrowing cast, so that 258, for one, does not wrap
    // to 2 and pass for stereo.
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(std::min(channels, 255)), rate,
                                                 format, static_cast<Uint8>(out_channels), frequency);
    if (!stream) {
        error = std::string("cannot convert the sound: ") + SDL_GetError();
        return nullptr;
    }
    std::vector<std::uint8_t> converted;
    // The flush is needed because the stream holds back input while converting; without it the end
    // of the sound could be missing from the available count.
    if (SDL_AudioStreamPut(stream, samples.data(), static_cast<int>(samples.size() * sizeof(float))) == 0 &&
        SDL_AudioStreamFlush(stream) == 0) {
        converted.resize(static_cast<std::size_t>(std::max(SDL_AudioStreamAvailable(stream), 0)));
        const int got = converted.empty() ? 0 : SDL_AudioStreamGet(stream, converted.data(), static_cast<int>(converted.size()));
        // Cut to the bytes really received; a failed get gives a negative count, which becomes
        // empty and takes the error path below.
        converted.resize(static_cast<std::size_t>(std::max(got, 0)));
    }
    SDL_FreeAudioStream(stream);
    if (converted.empty()) {
        error = std::string("cannot convert the sound: ") + SDL_GetError();
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(converted.data(), static_cast<Uint32>(converted.size()));
    return _wrap(device, chunk, std::move(converted), error);
}

std::shared_ptr<AudioClip> AudioClip::tail_of(const std::shared_ptr<AudioClip>& clip, double seconds) {
    if (!clip || !clip->chunk_) return nullptr;
    // Written as a negation so that NaN also returns the whole clip.
    if (!(seconds > 0.0)) return clip;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&frequency, &format, &channels) || frequency <= 0 || channels <= 0) return nullptr;
    const auto frame_bytes = static_cast<double>(SDL_AUDIO_BITSIZE(format) / 8 * channels);
    // Rounding down to whole frames keeps the cut from landing inside a sample or swapping
    // channels. Half a second at 44100 Hz in 16-bit stereo is 22050 frames of 4 bytes, a skip of
    // 88200.
    const double frames = std::floor(seconds * frequency);
    // Compared as doubles before the cast, so a huge or infinite `seconds` ends here instead of
    // overflowing the 32-bit skip. A cut exactly at the end also leaves nothing.
    if (!(frames * frame_bytes < static_cast<double>(clip->chunk_->alen))) return nullptr;
    const auto skip = static_cast<Uint32>(frames * frame_bytes);
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(clip->chunk_->abuf + skip, clip->chunk_->alen - skip);
    if (!chunk) return nullptr;
    std::shared_ptr<AudioClip> tail(new AudioClip());
    tail->device_ = clip->device_;
    tail->chunk_ = chunk;
    // The tail's chunk points into the source's buffer without owning it, so the source must live
    // as long. A tail of a tail holds its parent, which holds the next in turn.
    tail->whole_ = clip;
    return tail;
}

// This body runs before the members are released, so the chunk goes while its sample buffer, its
// source clip and the open device still exist.
AudioClip::~AudioClip() {
    // Stops any channel still playing it first.
    if (chunk_) Mix_FreeChunk(chunk_);
}

double AudioClip::length_seconds() const {
    if (!chunk_ || !device_ || device_->frequency() <= 0 || device_->output_channels() <= 0) return 0.0;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&frequency, &format, &channels) || frequency <= 0 || channels <= 0) return 0.0;
    // For 16-bit stereo this is 4 bytes, so 176400 bytes at 44100 Hz last one second.
    const double bytes_per_frame = (SDL_AUDIO_BITSIZE(format) / 8.0) * channels;
    return chunk_->alen / (bytes_per_frame * frequency);
}

}  // namespace engine

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/package_files.h"
#include "engine/sdl/audio_device.h"

struct Mix_Chunk;

namespace engine {

// A decoded sound (OGG Vorbis or WAV) ready to play on any channel of its device.
class AudioClip {
public:
    // From a package path; null with `error` when the file is missing or not a sound.
    static std::shared_ptr<AudioClip> load(const std::shared_ptr<AudioDevice>& device, PackageFiles& files,
                                           std::string_view path, std::string& error);
    static std::shared_ptr<AudioClip> from_memory(const std::shared_ptr<AudioDevice>& device, std::string_view bytes,
                                                  std::string& error);
    // Interleaved samples (-1 to 1) with `channels` at `rate`, converted to the device's format;
    // null with `error` when there are none or SDL cannot convert them.
    static std::shared_ptr<AudioClip> from_samples(const std::shared_ptr<AudioDevice>& device,
                                                   const std::vector<float>& samples, int channels, int rate,
                                                   std::string& error);
    // The part of `clip` from `seconds` on, sharing its samples (a sound that joins a picture
    // already under way); `clip` itself at 0 or before, null when nothing is left.
    static std::shared_ptr<AudioClip> tail_of(const std::shared_ptr<AudioClip>& clip, double seconds);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    Mix_Chunk* chunk() const { return chunk_; }
    // Length of the decoded sound at the device's output rate.
    double length_seconds() const;

private:
    AudioClip() = default;
    static std::shared_ptr<AudioClip> _wrap(const std::shared_ptr<AudioDevice>& device, Mix_Chunk* chunk,
                                            std::vector<std::uint8_t> samples, std::string& error);

    std::shared_ptr<AudioDevice> device_;
    Mix_Chunk* chunk_ = nullptr;
    std::vector<std::uint8_t> converted_;  // the chunk's samples when made from samples
    std::shared_ptr<AudioClip> whole_;     // the clip whose samples a tail points into
};

}  // namespace engine

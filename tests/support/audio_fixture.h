#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game::fixture {

// Small audio files built in code, so tests know exactly what the headers say.
class AudioFixture {
public:
    // A minimal Ogg Vorbis stream (mono, silent packets) of `samples` samples at `rate`, with
    // the given Vorbis comments ("LOOP=1", ...). `samples` must be at least 128.
    static std::string ogg(std::int64_t samples, std::uint32_t rate, const std::vector<std::string>& comments);
    // A 16-bit PCM WAV of `frames` frames at `rate` with `channels`; with `loops` > 0 a smpl
    // chunk carrying that many loops is added.
    static std::string wav(std::uint32_t frames, std::uint32_t rate, std::uint16_t channels, std::uint32_t loops);
};

}  // namespace game::fixture

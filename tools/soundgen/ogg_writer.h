#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

// Mono Ogg Vorbis bytes at a VBR quality (-0.1 smallest .. 1 best); a looping sound carries
// the Vorbis comment LOOP=1, which is where the game reads an OGG stream's loop flag.
class OggWriter {
public:
    // `serial` names the logical stream; a fixed one keeps the bytes reproducible.
    bool encode(const std::vector<float>& samples, int rate, bool loop, double quality, std::uint32_t serial,
                std::string& out);
    // Decodes back to samples (for the staleness check); false when the bytes are no stream.
    static bool decode(const std::string& bytes, std::vector<float>& samples, bool& loop);
    // Encoders and maths libraries may round differently from build to build; two renderings
    // sound alike when they have the same length and differ by no more than a whisper.
    static bool sounds_alike(const std::vector<float>& a, const std::vector<float>& b);

    const std::string& last_error() const { return last_error_; }

private:
    std::string last_error_;
};

}  // namespace game

#pragma once

#include <string>
#include <vector>

namespace game {

// 16-bit mono PCM WAV bytes; a looping sound carries a sampler (smpl) chunk with one forward
// loop over the whole stream, which is where the game reads a WAV's loop flag.
class WavWriter {
public:
    static std::string encode(const std::vector<float>& samples, int rate, bool loop);
};

}  // namespace game

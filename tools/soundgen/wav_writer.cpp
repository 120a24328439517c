/*
 * Builds a whole WAV file in memory as a byte string: the RIFF header, the format, a sampler chunk
 * if the sound loops, then the samples. Chunk sizes precede the bytes they count, so they are
 * worked out first, and numbers go out low byte first whatever the host's byte order.
 */
#include "wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace game {

namespace {

void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

void put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}

}  // namespace

std::string WavWriter::encode(const std::vector<float>& samples, int rate, bool loop) {
    const auto frames = static_cast<std::uint32_t>(samples.size());
    const std::uint32_t data_bytes = frames * 2;
    // 36 bytes are the nine fixed fields and 24 the six fields of one loop; this must match the
    // put32 calls below.
    const std::uint32_t smpl_bytes = loop ? 36 + 24 : 0;
    std::string out;
    out += "RIFF";
    // Counts everything after this field, with 8 bytes of header per chunk: 100 frames without a
    // loop give 4 + 24 + 208 = 236.
    put32(out, 4 + (8 + 16) + (8 + data_bytes) + (loop ? 8 + smpl_bytes : 0));
    out += "WAVE";
    out += "fmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<std::uint32_t>(rate));
    put32(out, static_cast<std::uint32_t>(rate) * 2);
    put16(out, 2);
    put16(out, 16);
    if (loop) {
        out += "smpl";
        put32(out, smpl_bytes);
        put32(out, 0);                                              // manufacturer
        put32(out, 0);                                              // product
        put32(out, static_cast<std::uint32_t>(1000000000.0 / rate));  // sample period, ns
        put32(out, 60);                                             // MIDI unity note
        put32(out, 0);                                              // pitch fraction
        put32(out, 0);                                              // SMPTE format
        put32(out, 0);                                              // SMPTE offset
        put32(out, 1);                                              // one loop
        put32(out, 0);                                              // sampler data
        put32(out, 0);                                              // cue point id
        put32(out, 0);                                              // forward loop
        put32(out, 0);                                              // first frame
        // The end is inclusive, so 100 frames loop from 0 to 99.
        put32(out, frames > 0 ? frames - 1 : 0);                    // last frame
        put32(out, 0);                                              // fraction
        put32(out, 0);                                              // endless
    }
    out += "data";
    put32(out, data_bytes);
    for (const float s : samples) {
        // Both signs scale by 32767, so -1.0 becomes -32767, and the clamp keeps the result within
        // 16 bits.
        const long v = std::lround(std::clamp(static_cast<double>(s), -1.0, 1.0) * 32767.0);
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    return out;
}

}  // namespace game

#pragma once

#include <cstdint>
#include <pcg_random.hpp>
#include <string>
#include <string_view>

namespace engine {

// A reproducible random stream: PCG32 and the draws built on it. FROZEN: the generator, the
// seeding and every draw below are part of what a seed text reproduces.
class SeededStream {
public:
    // pcg32 seeded with `seed` on its default stream.
    explicit SeededStream(std::uint32_t seed);

    // Seeded with TextHash::hash32(seed_text + ":" + purpose).
    static SeededStream from_text(std::string_view seed_text, std::string_view purpose);

    std::uint32_t next_u32();

    // Uniform whole number in [a, b], both ends included, without bias (draws outside the
    // largest multiple of the range are rejected). Ranges up to 2^32 values take one u32 per
    // attempt, wider ones two (high word first). a == b still takes one draw, so every call over
    // a non-empty range consumes the stream alike; a > b gives a without drawing.
    std::int64_t range_int(std::int64_t a, std::int64_t b);

    // Uniform in [0, 1) with 53 random bits: 27 from a first draw, 26 from a second.
    double next_unit();

    // Uniform in [a, b], both ends possible: the same 53 random bits as next_unit(), spread over
    // 2^53 - 1 steps from a to b. Stays within the two ends, also when b - a exceeds a double.
    double range_real(double a, double b);

    // The whole generator state as text ("<multiplier> <increment> <state>" in decimal), for
    // generators a saved session must resume.
    std::string state_text() const;

    // Restores a state_text(); false (and the stream unchanged) for any other text.
    bool set_state_text(std::string_view text);

private:
    // 27 bits of a first draw above 26 of a second.
    std::uint64_t _bits53();

    pcg32 engine_;
};

}  // namespace engine

#pragma once

#include <cstdint>

#include "engine/core/seeded_stream.h"

namespace engine {

// The number rules every game rule shares: rounding, caps, chances, whole-number tests,
// overflow-checked arithmetic and time comparison.
class Numbers {
public:
    static constexpr std::int64_t INT32_CAP = 2147483647;
    static constexpr std::int64_t MAX_SAFE_INTEGER = 9007199254740991;  // 2^53 - 1
    static constexpr double TIME_EPSILON = 0.0000001;
    static constexpr std::int64_t BASIS_POINTS = 10000;

    // Nearest whole number, halves away from zero; saturates at the int64 range; NaN gives 0.
    static std::int64_t round_half_away(double value);

    // min(value, 2147483647).
    static std::int64_t cap_int32(std::int64_t value);

    // One draw from 1 to 10000; succeeds when it is at most the chance. Always draws, so the
    // stream advances the same whatever the chance.
    static bool chance_bp(std::int64_t chance_bp, SeededStream& stream);

    // Finite and equal to its floor.
    static bool is_whole(double value);

    // False on overflow, leaving `out` untouched.
    static bool checked_add(std::int64_t a, std::int64_t b, std::int64_t& out);
    static bool checked_mul(std::int64_t a, std::int64_t b, std::int64_t& out);

    // value >= target - TIME_EPSILON.
    static bool time_reached(double value, double target);

    // A duration in milliseconds (the pack's unit) as seconds (the simulation's).
    static double seconds(std::int64_t ms);
};

}  // namespace engine

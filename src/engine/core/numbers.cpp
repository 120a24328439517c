/*
 * Small number helpers that turn the edge cases of floating-point and 64-bit arithmetic into
 * defined results: saturation, a false return, or a tolerance. They hold no state; only the chance
 * roll touches something outside, by advancing the caller's stream.
 */
#include "engine/core/numbers.h"

#include <cmath>
#include <limits>

namespace engine {

std::int64_t Numbers::round_half_away(double value) {
    if (std::isnan(value)) return 0;
    // std::round takes 2.5 to 3 and -2.5 to -3. The range is tested before the cast, because
    // casting an out-of-range double to an integer is undefined.
    const double rounded = std::round(value);
    // 2^63 is exact as a double; anything at or above it does not fit.
    if (rounded >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    if (rounded <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(rounded);
}

std::int64_t Numbers::cap_int32(std::int64_t value) { return value < INT32_CAP ? value : INT32_CAP; }

// A chance of 2500 wins on draws 1 to 2500, so 25%; zero or less never wins, 10000 or more always
// does.
bool Numbers::chance_bp(std::int64_t chance_bp, SeededStream& stream) {
    return stream.range_int(1, BASIS_POINTS) <= chance_bp;
}

// The finite test is needed because infinity equals its own floor.
bool Numbers::is_whole(double value) { return std::isfinite(value) && std::floor(value) == value; }

bool Numbers::checked_add(std::int64_t a, std::int64_t b, std::int64_t& out) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return false;
    out = sum;
    return true;
}

bool Numbers::checked_mul(std::int64_t a, std::int64_t b, std::int64_t& out) {
    std::int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product)) return false;
    out = product;
    return true;
}

bool Numbers::time_reached(double value, double target) { return value >= target - TIME_EPSILON; }

double Numbers::seconds(std::int64_t ms) { return static_cast<double>(ms) / 1000.0; }

}  // namespace engine

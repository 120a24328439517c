/*
 * Adds and subtracts with the compiler's overflow checks, picking the limit from the sign of the
 * second operand.
 */
#include "features/session/saturating_math.h"

#include <limits>

namespace game {

std::int64_t SaturatingMath::add(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (!__builtin_add_overflow(a, b, &out)) return out;
    // A sum can overflow downwards only when b is negative.
    return b < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

std::int64_t SaturatingMath::sub(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (!__builtin_sub_overflow(a, b, &out)) return out;
    // Subtracting a negative b raises the result, so 0 minus the int64 minimum gives the maximum.
    return b > 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

}  // namespace game

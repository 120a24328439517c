#pragma once

#include <cstdint>

namespace game {

// Sums of counts, hit points and bonuses that stop at the ends of int64 instead of wrapping.
class SaturatingMath {
public:
    static std::int64_t add(std::int64_t a, std::int64_t b);
    static std::int64_t sub(std::int64_t a, std::int64_t b);
};

}  // namespace game

#pragma once

#include <cstdint>

namespace game {

// What one day of the sign-in cycle pays.
struct SignInDayReward {
    std::int64_t coins = 0;
    std::int64_t gems = 0;

    bool operator==(const SignInDayReward&) const = default;
};

}  // namespace game

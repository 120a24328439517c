#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/json_reader.h"

namespace game {

// One day of the sign-in cycle: claimed (on its day, or made up later through an ad), missed,
// today's (not yet claimed) or still to come. The profile stores a claim as "normal" or "makeup".
enum class SignInStatus { NORMAL, MAKEUP, MISSED, TODAY, FUTURE };

// The sign-in cycle as of today; computing it saves nothing.
struct SignInView {
    engine::Json state;  // the stored state normalised for today
    std::int64_t today = 0;
    bool started = false;
    std::int64_t start = 0;               // day number of the cycle's day 1
    std::int64_t day = 1;                 // today's place in the cycle, 1 to 7
    bool blocked = false;                 // the clock is earlier than the latest day seen
    std::array<SignInStatus, 7> statuses{};
    std::int64_t count = 0;               // claims in the cycle
};

}  // namespace game

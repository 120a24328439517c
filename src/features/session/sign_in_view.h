#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/json_reader.h"

namespace game {

// The sign-in cycle as of today; computing it saves nothing.
struct SignInView {
    engine::Json state;  // the stored state normalised for today
    std::int64_t today = 0;
    bool started = false;
    std::int64_t start = 0;               // day number of the cycle's day 1
    std::int64_t day = 1;                 // today's place in the cycle, 1 to 7
    bool blocked = false;                 // the clock is earlier than the latest day seen
    std::array<std::string, 7> statuses;  // "normal", "makeup", "missed", "today" or "future"
    std::int64_t count = 0;               // claims in the cycle
};

}  // namespace game

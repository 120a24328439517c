#pragma once

#include <cstdint>
#include <vector>

#include "shell/builder_types.h"

namespace game {

// Screenshot kinds of the camp's reward screens, on a clock fixed for the picture:
// "bestiary_found" (a met monster selected; profile "bestiary_found"), "bestiary_claim" (a
// milestone claimed, another still open; profile "bestiary_claim"), "collection_shown" (two pieces
// put on display) and "collection_income" (the same two, displayed 13 hours before, past the cap;
// both on profile "collectibles"), and the sign-in window on "daily_day1" (the first day claimed), "daily_day4"
// (two days claimed, the third missed, the fourth waiting) and "daily_makeup" (one day made up,
// a missed one selected). "bestiary" and "collection" are page kinds the shell shows itself.
class CampRewardCaptures {
public:
    CampRewardCaptures() = delete;

    // 2024-06-03 12:00 in the sign-in zone (UTC+8).
    static constexpr std::int64_t CLOCK = 1717387200;

    static std::vector<CaptureKind> kinds();
};

}  // namespace game

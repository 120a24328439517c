#pragma once

#include <cstdint>
#include <string>

namespace game {

// One timed potion effect of the raid; at most one per kind is active.
struct StatusEntry {
    std::string kind;          // "regen", "speed", "max_health", "defense" or "attack"
    std::int64_t tier = 0;     // 1 to 3
    std::int64_t amount = 0;   // regen: life of the course before bonuses; defense: flat; others: basis points
    double duration = 0.0;     // seconds
    double remaining = 0.0;    // duration - elapsed, at least 0
    double elapsed = 0.0;      // at most duration
    double tick_seconds = 0.0; // regen only
    std::int64_t ticks = 0;    // regen ticks delivered so far
    std::int64_t healed = 0;   // life delivered so far by this course
    std::int64_t heal_total = 0;
    std::string icon_asset_id;

    bool operator==(const StatusEntry&) const = default;
};

}  // namespace game

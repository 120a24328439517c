/*
 * Reads the system clock for Unix time and the steady clock for measuring intervals.
 */
#include "engine/core/clock.h"

#include <chrono>

namespace engine {

std::int64_t Clock::utc_seconds() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::floor<std::chrono::seconds>(now).count();
}

double Clock::utc_seconds_precise() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}

// The steady clock's starting point is unspecified, so only the difference between two readings
// has a meaning.
std::int64_t Clock::monotonic_microseconds() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(now).count();
}

}  // namespace engine

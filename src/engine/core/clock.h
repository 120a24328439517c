#pragma once

#include <cstdint>
#include <functional>

namespace engine {

// The system clocks. Code that must be driven by a fixed time in tests holds a UtcSource instead
// of calling utc_seconds() directly.
class Clock {
public:
    using UtcSource = std::function<std::int64_t()>;  // whole Unix seconds

    static std::int64_t utc_seconds();    // whole seconds, rounded down
    static double utc_seconds_precise();  // with the fraction
    static std::int64_t monotonic_microseconds();
};

}  // namespace engine

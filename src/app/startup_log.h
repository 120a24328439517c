#pragma once

#include <cstdint>
#include <string_view>

namespace game {

// The start-up's phases, timed for whoever asks: with SLIME_STARTUP_LOG set in the environment,
// each mark prints one line on the error output,
//   startup phase=<name> at_us=<steady clock, µs> ms=<since main> took=<since the last mark>[ <extra>]
// and nothing at all otherwise. The steady clock is the system's monotonic one, so a parent
// process that noted the time it started the game can tell what the exec itself cost.
class StartupLog {
public:
    // Whether the log is on (read once).
    static bool enabled();
    // The start of the clock; main calls it first. Later calls change nothing.
    static void begin();
    // The end of `phase`; `extra` is appended to the line as it is.
    static void mark(std::string_view phase, std::string_view extra = {});
    // The steady clock in microseconds.
    static std::int64_t now_us();
};

}  // namespace game

/*
 * Prints a timed line for each start-up phase, measured both from the start and from the previous
 * mark, using one state shared by all calls.
 */
#include "app/startup_log.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace game {

namespace {

struct LogState {
    // Only the variable's presence counts, so an empty value turns the log on too.
    bool enabled = std::getenv("SLIME_STARTUP_LOG") != nullptr;
    std::int64_t start_us = -1;
    std::int64_t last_us = -1;
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

bool StartupLog::enabled() { return state().enabled; }

std::int64_t StartupLog::now_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void StartupLog::begin() {
    LogState& s = state();
    if (s.start_us >= 0) return;
    s.start_us = s.last_us = now_us();
    mark("main");
}

void StartupLog::mark(std::string_view phase, std::string_view extra) {
    LogState& s = state();
    if (!s.enabled) return;
    const std::int64_t now = now_us();
    // A mark made before begin() starts the clock itself, and both its durations are 0.
    if (s.start_us < 0) s.start_us = s.last_us = now;
    std::string line = "startup phase=" + std::string(phase) + " at_us=" + std::to_string(now);
    char times[64];
    // With a start at 1000, a last mark at 3500 and now at 6000, this prints ms=5.00 took=2.50.
    std::snprintf(times, sizeof times, " ms=%.2f took=%.2f", (now - s.start_us) / 1000.0, (now - s.last_us) / 1000.0);
    line += times;
    if (!extra.empty()) line += " " + std::string(extra);
    line += "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    // The time was read before the line was printed, so the cost of printing counts towards the
    // next phase.
    s.last_us = now;
}

}  // namespace game

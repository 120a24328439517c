#pragma once

namespace game {

// SIGINT and SIGTERM as a request to quit at once. The handler only records the signal; the
// shell sees it on its next frame and quits through its own path, so the profile is written by
// the session's normal commit and never left half written. Install before the platform opens,
// so SDL keeps these handlers instead of its own.
class QuitSignals {
public:
    QuitSignals() = delete;

    // False when a handler could not be set.
    static bool install();
    // The signal received, or 0.
    static int pending();
    static void clear();
};

}  // namespace game

/*
 * Runs a node's countdown on its process calls, either stopping or rearming before it signals.
 */
#include "engine/core/timer.h"

#include <cmath>

namespace engine {

bool Timer::set_wait_time(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0) return false;
    wait_time_ = seconds;
    return true;
}

bool Timer::start(double seconds) {
    if (!std::isfinite(seconds)) return false;
    if (seconds > 0.0) wait_time_ = seconds;
    time_left_ = wait_time_;
    stopped_ = false;
    return true;
}

void Timer::stop() {
    stopped_ = true;
    time_left_ = 0.0;
}

void Timer::_ready() {
    if (autostart_) start();
}

void Timer::_process(double delta) {
    if (stopped_) return;
    time_left_ -= delta;
    if (time_left_ > TIME_EPSILON) return;
    if (one_shot_) {
        stop();
    } else {
        // With a wait of 1.0 and 0.2 left, a delta of 2.5 gives -2.3; the overshoot is 0.3 and the
        // next period 0.7.
        const double overshoot = std::fmod(-time_left_, wait_time_);
        time_left_ = wait_time_ - overshoot;
        if (time_left_ <= TIME_EPSILON) time_left_ = wait_time_;
    }
    // Emitted last, so a handler's own start() or stop() is not overwritten.
    timeout.emit();
}

}  // namespace engine

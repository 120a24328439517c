#pragma once

#include "engine/core/node.h"

namespace engine {

// A countdown node, counted by process frames (so it pauses with its node). A repeating timer
// carries the overshoot into the next period; a frame that spans several periods fires once and
// keeps the beat instead of firing a burst.
class Timer : public Node {
public:
    static constexpr double TIME_EPSILON = 1e-7;

    Timer() = default;
    explicit Timer(std::string name) : Node(std::move(name)) {}

    std::string_view get_class_name() const override { return "Timer"; }

    double get_wait_time() const { return wait_time_; }
    // Refuses a wait that is not a positive finite number of seconds.
    bool set_wait_time(double seconds);
    bool is_one_shot() const { return one_shot_; }
    void set_one_shot(bool one_shot) { one_shot_ = one_shot; }
    bool has_autostart() const { return autostart_; }
    // Starts the timer when it becomes ready.
    void set_autostart(bool autostart) { autostart_ = autostart; }

    // Starts (or restarts) with `seconds`, or the wait time when it is not positive; a given time
    // also becomes the wait time. Refuses a non-finite time.
    bool start(double seconds = -1.0);
    void stop();
    bool is_stopped() const { return stopped_; }
    double get_time_left() const { return stopped_ ? 0.0 : time_left_; }

    sigc::signal<void()> timeout;

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    double wait_time_ = 1.0;
    double time_left_ = 0.0;
    bool one_shot_ = false;
    bool autostart_ = false;
    bool stopped_ = true;
};

}  // namespace engine

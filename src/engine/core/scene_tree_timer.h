#pragma once

#include <sigc++/sigc++.h>

namespace engine {

class SceneTree;

// A one-shot countdown kept by the tree (`SceneTree::create_timer`), counted by frame time after
// the nodes' processing. It fires `timeout` once and is then dropped by the tree. A timer of zero
// seconds made during a frame fires at the end of that frame.
class SceneTreeTimer {
public:
    static constexpr double TIME_EPSILON = 1e-7;

    SceneTreeTimer(const SceneTreeTimer&) = delete;
    SceneTreeTimer& operator=(const SceneTreeTimer&) = delete;

    double get_time_left() const { return time_left_; }
    bool is_process_always() const { return process_always_; }
    bool has_fired() const { return fired_; }

    sigc::signal<void()> timeout;

private:
    friend class SceneTree;

    SceneTreeTimer(double seconds, bool process_always) : time_left_(seconds), process_always_(process_always) {}
    // Counts down; true when it fired now.
    bool _advance(double delta);

    double time_left_ = 0.0;
    bool process_always_ = false;
    bool fired_ = false;
};

}  // namespace engine

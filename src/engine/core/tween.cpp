/*
 * Builds a sequence of step groups and plays it by elapsed time. Steps in one group run together
 * and the groups follow each other; the builder calls fill them until the first advance, after
 * which no steps are accepted. Each advance spends its delta across as many groups and loops as it
 * covers, running callbacks as a group starts and feeding eased values to the methods. User code
 * can kill the tween or free its bound node at any call, so both are checked again after each one.
 */
#include "engine/core/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/node.h"

namespace engine {

namespace {

double sanitize_duration(double d) { return std::isfinite(d) && d > 0.0 ? d : 0.0; }

double ease_in(Transition transition, double t) {
    switch (transition) {
        case Transition::LINEAR: return t;
        case Transition::SINE: return 1.0 - std::cos(t * std::numbers::pi / 2.0);
        case Transition::QUAD: return t * t;
        case Transition::CUBIC: return t * t * t;
        // Dips below zero before rising: at t = 0.5 the value is about -0.088, so methods can
        // receive values outside from..to.
        case Transition::BACK: {
            constexpr double s = 1.70158;
            return t * t * ((s + 1.0) * t - s);
        }
    }
    return t;
}

}  // namespace

// The other eases are built from the ease-in curve: OUT runs it backwards and flipped, IN_OUT
// joins half of each. With QUAD at t = 0.25, IN gives 0.0625, OUT 0.4375 and IN_OUT 0.125.
double Tween::interpolate(Transition transition, Ease ease, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (ease) {
        case Ease::IN: return ease_in(transition, t);
        case Ease::OUT: return 1.0 - ease_in(transition, 1.0 - t);
        case Ease::IN_OUT:
            return t < 0.5 ? ease_in(transition, 2.0 * t) / 2.0 : 1.0 - ease_in(transition, 2.0 - 2.0 * t) / 2.0;
    }
    return t;
}

// A parallel() request is spent on the next accepted step, even when there is no earlier group to
// join.
Tween::Group& Tween::_group_for_next_step() {
    const bool join = (next_parallel_ || default_parallel_) && !groups_.empty();
    next_parallel_ = false;
    if (!join) groups_.emplace_back();
    return groups_.back();
}

Tween& Tween::tween_method(std::function<void(double)> method, double from, double to, double duration) {
    if (started_ || !method) return *this;
    Group& group = _group_for_next_step();
    Step step;
    step.kind = StepKind::METHOD;
    step.method = std::move(method);
    step.from = from;
    step.to = to;
    step.duration = sanitize_duration(duration);
    step.transition = transition_;
    step.ease = ease_;
    // The group lasts as long as its longest step; shorter ones finish early and wait.
    group.duration = std::max(group.duration, step.duration);
    group.steps.push_back(std::move(step));
    return *this;
}

Tween& Tween::tween_interval(double duration) {
    if (started_) return *this;
    Group& group = _group_for_next_step();
    Step step;
    step.kind = StepKind::INTERVAL;
    step.duration = sanitize_duration(duration);
    group.duration = std::max(group.duration, step.duration);
    group.steps.push_back(std::move(step));
    return *this;
}

// Adds nothing to the group's duration, so a group of callbacks alone takes no time.
Tween& Tween::tween_callback(std::function<void()> callback) {
    if (started_ || !callback) return *this;
    Group& group = _group_for_next_step();
    Step step;
    step.kind = StepKind::CALLBACK;
    step.callback = std::move(callback);
    group.steps.push_back(std::move(step));
    return *this;
}

Tween& Tween::parallel() {
    next_parallel_ = true;
    return *this;
}

Tween& Tween::set_parallel(bool parallel) {
    default_parallel_ = parallel;
    return *this;
}

Tween& Tween::chain() {
    next_parallel_ = false;
    default_parallel_ = false;
    return *this;
}

Tween& Tween::set_trans(Transition transition) {
    transition_ = transition;
    return *this;
}

Tween& Tween::set_ease(Ease ease) {
    ease_ = ease;
    return *this;
}

Tween& Tween::set_loops(int loops) {
    // Zero means endless, and negative counts are treated the same way.
    loops_ = std::max(loops, 0);
    return *this;
}

Tween& Tween::set_pause_mode(TweenPauseMode mode) {
    pause_mode_ = mode;
    return *this;
}

void Tween::kill() { killed_ = true; }

// A bound tween follows its node: it waits while the node is outside the tree, and in BOUND mode
// also while the node cannot process. With no node, BOUND pauses with the tree just as STOP does.
bool Tween::_can_step(bool tree_paused) const {
    if (pause_mode_ == TweenPauseMode::STOP && tree_paused) return false;
    if (bound_set_) {
        const Node* node = bound_.get();
        if (!node || !node->is_inside_tree()) return false;
        if (pause_mode_ == TweenPauseMode::BOUND) return node->can_process();
        return true;
    }
    return pause_mode_ == TweenPauseMode::PROCESS || !tree_paused;
}

void Tween::_start_group() {
    group_started_ = true;
    group_elapsed_ = 0.0;
    // The flags are left over from the previous loop, so they are cleared before any callback
    // runs.
    for (Step& step : groups_[current_].steps) step.done = false;
    for (Step& step : groups_[current_].steps) {
        if (step.kind != StepKind::CALLBACK) continue;
        step.done = true;
        step.callback();
        if (!is_valid() || (bound_set_ && !bound_)) return;
    }
}

// Returns true while there is more to play, and false once the tween has finished or been killed.
bool Tween::_advance(double delta) {
    if (!is_valid()) return false;
    if (bound_set_ && !bound_) {
        killed_ = true;
        return false;
    }
    // Set before any user code runs: steps can no longer be added, which keeps references into
    // groups_ valid during the calls below.
    started_ = true;
    if (groups_.empty()) {
        finished_ = true;
        finished.emit();
        return false;
    }
    double remaining = std::isfinite(delta) && delta > 0.0 ? delta : 0.0;
    for (;;) {
        if (!group_started_) {
            _start_group();
            if (!is_valid()) return false;
            if (bound_set_ && !bound_) {
                killed_ = true;
                return false;
            }
        }
        Group& group = groups_[current_];
        // Takes only what this group still needs and leaves the rest for the next. With groups of
        // 0.3 and 0.5 seconds, a delta of 0.4 ends the first and puts 0.1 into the second.
        const double take = std::clamp(group.duration - group_elapsed_, 0.0, remaining);
        group_elapsed_ += take;
        remaining -= take;
        loop_elapsed_ += take;
        total_elapsed_ += take;
        const bool group_done = group_elapsed_ >= group.duration - TIME_EPSILON;
        for (Step& step : group.steps) {
            if (step.kind != StepKind::METHOD || step.done) continue;
            const bool step_done = group_elapsed_ >= step.duration - TIME_EPSILON;
            // A finished step gets exactly 1, so its last call lands on the end of the curve; this
            // also avoids dividing by a zero duration.
            const double t = step_done ? 1.0 : group_elapsed_ / step.duration;
            step.done = step_done;
            step.method(step.from + (step.to - step.from) * interpolate(step.transition, step.ease, t));
            if (!is_valid()) return false;
            if (bound_set_ && !bound_) {
                killed_ = true;
                return false;
            }
        }
        if (!group_done) return true;
        group_started_ = false;
        if (++current_ >= groups_.size()) {
            ++loops_done_;
            // An endless tween whose whole pass took no time ends here; otherwise this loop would
            // never return.
            const bool again = loops_ == 0 ? loop_elapsed_ > 0.0 : loops_done_ < loops_;
            if (!again) {
                finished_ = true;
                finished.emit();
                return false;
            }
            current_ = 0;
            loop_elapsed_ = 0.0;
        }
    }
}

}  // namespace engine

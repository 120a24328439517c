#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <sigc++/sigc++.h>

#include "engine/core/node_ref.h"

namespace engine {

class Node;
class SceneTree;

enum class Transition : std::uint8_t { LINEAR, SINE, QUAD, CUBIC, BACK };
enum class Ease : std::uint8_t { IN, OUT, IN_OUT };
// BOUND follows the bound node (pausing with it; a tween of the tree pauses with the tree), STOP
// pauses with the tree whatever the node, PROCESS runs while the tree is paused.
enum class TweenPauseMode : std::uint8_t { BOUND, STOP, PROCESS };

// A scripted animation counted by frame time. Steps run one after another unless made parallel;
// each step takes the transition and ease set on the tween when it was added. Values go through
// setters (`tween_method`), so any property can be animated.
//
// Steps are added before the tween first advances; once it runs, further additions are ignored
// (a running tween never reshapes under its own callbacks).
//
// Made by `Node::create_tween` (bound: it stops for good when the node is freed and waits while
// the node is outside the tree or cannot process) or by `SceneTree::create_tween`. The tree keeps
// a running tween alive; holders keep the shared pointer only to chain or kill it.
class Tween {
public:
    static constexpr double TIME_EPSILON = 1e-7;

    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Calls `method` with values from `from` to `to` over `duration` seconds.
    Tween& tween_method(std::function<void(double)> method, double from, double to, double duration);
    Tween& tween_interval(double duration);
    Tween& tween_callback(std::function<void()> callback);

    // The next step runs together with the previous one.
    Tween& parallel();
    // Every following step runs together with the previous one, until `chain` or
    // `set_parallel(false)`.
    Tween& set_parallel(bool parallel = true);
    Tween& chain();
    Tween& set_trans(Transition transition);
    Tween& set_ease(Ease ease);
    // Runs the steps `loops` times; 0 repeats until killed (a loop that takes no time runs once).
    Tween& set_loops(int loops = 0);
    Tween& set_pause_mode(TweenPauseMode mode);

    // Stops at once: no further steps and no `finished`.
    void kill();
    // Until it finished or was killed (an inert tween, outside any tree, is never valid).
    bool is_valid() const { return valid_ && !killed_ && !finished_; }
    double get_total_elapsed_time() const { return total_elapsed_; }

    // Eased progress for t in 0..1 (BACK overshoots).
    static double interpolate(Transition transition, Ease ease, double t);

    sigc::signal<void()> finished;

private:
    friend class Node;
    friend class SceneTree;

    enum class StepKind : std::uint8_t { METHOD, INTERVAL, CALLBACK };
    struct Step {
        StepKind kind = StepKind::INTERVAL;
        std::function<void(double)> method;
        std::function<void()> callback;
        double from = 0.0;
        double to = 0.0;
        double duration = 0.0;
        Transition transition = Transition::LINEAR;
        Ease ease = Ease::IN_OUT;
        bool done = false;
    };
    struct Group {
        std::vector<Step> steps;
        double duration = 0.0;
    };

    Tween() = default;
    Group& _group_for_next_step();
    void _start_group();
    // Advances by `delta`; false once it has finished or was killed.
    bool _advance(double delta);
    // Whether it may advance this frame.
    bool _can_step(bool tree_paused) const;

    std::vector<Group> groups_;
    NodeRef<Node> bound_;
    bool bound_set_ = false;
    std::size_t current_ = 0;
    double group_elapsed_ = 0.0;
    double total_elapsed_ = 0.0;
    double loop_elapsed_ = 0.0;
    int loops_ = 1;
    int loops_done_ = 0;
    Transition transition_ = Transition::LINEAR;
    Ease ease_ = Ease::IN_OUT;
    TweenPauseMode pause_mode_ = TweenPauseMode::BOUND;
    bool next_parallel_ = false;
    bool default_parallel_ = false;
    bool group_started_ = false;
    bool started_ = false;
    bool valid_ = true;
    bool killed_ = false;
    bool finished_ = false;
};

}  // namespace engine

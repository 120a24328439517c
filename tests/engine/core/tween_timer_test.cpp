/*
 * Drives tweens and timers by hand: a test builds a SceneTree, attaches work to it and calls
 * iteration() with chosen frame lengths, so no real time passes. Steps and signals write into
 * local variables through lambdas, and the expected values follow from the sum of the frame
 * lengths. Pausing, freeing a node and killing a tween are done between frames to show what still
 * runs afterwards. Locals captured by reference must outlive the frames that may call the lambdas.
 */
#include <memory>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "engine/core/scene_tree.h"
#include "engine/core/scene_tree_timer.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"

namespace engine {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::Pointwise;

TEST(Tween, EasingCurvesStartAndEndInPlace) {
    const Transition transitions[] = {Transition::LINEAR, Transition::SINE, Transition::QUAD, Transition::CUBIC,
                                      Transition::BACK};
    const Ease eases[] = {Ease::IN, Ease::OUT, Ease::IN_OUT};
    for (Transition t : transitions) {
        for (Ease e : eases) {
            EXPECT_NEAR(Tween::interpolate(t, e, 0.0), 0.0, 1e-12);
            EXPECT_NEAR(Tween::interpolate(t, e, 1.0), 1.0, 1e-12);
        }
    }
    struct Case {
        Transition transition;
        Ease ease;
        double t;
        double expected;
    };
    // Ease-out is ease-in turned round, 1 - in(1 - t): QUAD at 0.5 gives 1 - 0.25 = 0.75, CUBIC
    // gives 1 - 0.125 = 0.875, and BACK at 0.8 gives 1 + 0.046451. IN_OUT squeezes the ease-in
    // into the first half, so QUAD at 0.25 gives 0.5 * 0.5 * 0.5 = 0.125.
    const Case cases[] = {
        {Transition::LINEAR, Ease::IN, 0.25, 0.25},
        {Transition::QUAD, Ease::IN, 0.5, 0.25},
        {Transition::QUAD, Ease::OUT, 0.5, 0.75},
        {Transition::QUAD, Ease::IN_OUT, 0.25, 0.125},
        {Transition::CUBIC, Ease::OUT, 0.5, 0.875},
        {Transition::SINE, Ease::IN_OUT, 0.5, 0.5},
        {Transition::BACK, Ease::IN, 0.2, -0.046451},  // dips below the start first
        {Transition::BACK, Ease::OUT, 0.8, 1.046451},  // overshoots the end
    };
    for (const Case& c : cases) EXPECT_NEAR(Tween::interpolate(c.transition, c.ease, c.t), c.expected, 1e-6);
}

TEST(Tween, SequentialStepsGiveValuesAtFixedTimes) {
    SceneTree tree;
    Node* page = tree.get_root()->add<Node>("Page");
    std::vector<double> opacity;
    std::vector<double> slide;
    int called = 0;
    int finished = 0;
    auto tween = page->create_tween();
    // Steps run one after another: fade until 0.14, callback at 0.14, pause until 0.19, slide
    // until 0.29. The frames below add up to 0.54 s, yet the elapsed time stays at 0.29 because
    // the tween stops counting at its end.
    tween->tween_method([&](double v) { opacity.push_back(v); }, 1.0, 0.0, 0.14)
        .tween_callback([&] { ++called; })
        .tween_interval(0.05)
        .tween_method([&](double v) { slide.push_back(v); }, 0.0, 10.0, 0.1);
    tween->finished.connect([&] { ++finished; });

    tree.iteration(0.07);   // half of the fade
    tree.iteration(0.07);   // fade done, callback due at 0.14
    tree.iteration(0.05);   // interval done; slide starts at 0.19
    tree.iteration(0.05);   // slide half
    // Just 0.05 s of the slide is left in this 0.2 s frame. The value is held at 10.0 and does not
    // run past it.
    tree.iteration(0.2);    // beyond the end
    // A frame after the end must add no slide value and no second finished signal.
    tree.iteration(0.1);

    // The start value 1.0 is missing because the first call comes after 0.07 s. The slide does
    // report its start, 0.0, since the frame that ends the interval reaches it with no time left
    // over.
    EXPECT_THAT(opacity, Pointwise(DoubleNear(1e-9), std::vector<double>{0.5, 0.0}));
    EXPECT_THAT(slide, Pointwise(DoubleNear(1e-9), std::vector<double>{0.0, 5.0, 10.0}));
    EXPECT_EQ(called, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(tween->is_valid());
    EXPECT_NEAR(tween->get_total_elapsed_time(), 0.29, 1e-9);
}

TEST(Tween, ParallelStepsRunTogetherWithTheirOwnEase) {
    SceneTree tree;
    double opacity = -1.0;
    double offset = -1.0;
    auto tween = tree.create_tween();
    // A window opening: opacity and position together, quadratic ease-out.
    tween->set_parallel(true).set_trans(Transition::QUAD).set_ease(Ease::OUT);
    tween->tween_method([&](double v) { opacity = v; }, 0.0, 1.0, 0.18);
    tween->tween_method([&](double v) { offset = v; }, 12.0, 0.0, 0.18);
    // Half the time gives an eased share of 1 - 0.5 * 0.5 = 0.75, so the offset is 12 - 12 * 0.75
    // = 3.
    tree.iteration(0.09);
    EXPECT_NEAR(opacity, 0.75, 1e-9);
    EXPECT_NEAR(offset, 3.0, 1e-9);
    tree.iteration(0.09);
    EXPECT_NEAR(opacity, 1.0, 1e-12);
    EXPECT_NEAR(offset, 0.0, 1e-12);
    EXPECT_FALSE(tween->is_valid());

    // `parallel` joins only the next step.
    std::vector<char> order;
    auto t2 = tree.create_tween();
    // Here b shares the step of a, while c waits for both to end at 0.1. The frame of 0.05
    // therefore calls a and b, in the order they were added.
    t2->tween_method([&](double) { order.push_back('a'); }, 0, 1, 0.1)
        .parallel()
        .tween_method([&](double) { order.push_back('b'); }, 0, 1, 0.1)
        .tween_method([&](double) { order.push_back('c'); }, 0, 1, 0.1);
    tree.iteration(0.05);
    EXPECT_THAT(order, ElementsAre('a', 'b'));
}

TEST(Tween, LoopsRepeatAndZeroLengthLoopsEnd) {
    SceneTree tree;
    int ticks = 0;
    int finished = 0;
    auto pulse = tree.create_tween();
    pulse->set_loops(3).tween_interval(0.1).tween_callback([&] { ++ticks; });
    pulse->finished.connect([&] { ++finished; });
    // Three passes of 0.1 s need three frames; the two extra frames would show a fourth tick or a
    // second finished signal.
    for (int i = 0; i < 5; ++i) tree.iteration(0.1);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(finished, 1);

    int instant = 0;
    auto endless = tree.create_tween();
    // A pass with just a callback takes no time, so repeating it could never use up the frame's
    // 0.1 s. The tween runs one pass and then becomes invalid.
    endless->set_loops(0).tween_callback([&] { ++instant; });
    tree.iteration(0.1);  // must not spin forever
    EXPECT_EQ(instant, 1);
    EXPECT_FALSE(endless->is_valid());
}

TEST(Tween, StopsForGoodWhenKilledOrItsNodeIsFreed) {
    SceneTree tree;
    Node* window = tree.get_root()->add<Node>("Window");
    int bound_calls = 0;
    int bound_finished = 0;
    auto bound = window->create_tween();
    bound->tween_method([&](double) { ++bound_calls; }, 0, 1, 1.0);
    bound->finished.connect([&] { ++bound_finished; });
    tree.iteration(0.1);
    // The node goes at the end of the next frame, not here, which is why the step is called twice
    // in all: once before this line and once after it. The tween ends without its finished signal,
    // as it was cut off and did not complete.
    window->queue_free();
    tree.iteration(0.1);  // still stepped in the frame it is freed
    tree.iteration(0.1);
    tree.iteration(2.0);
    EXPECT_EQ(bound_calls, 2);
    EXPECT_EQ(bound_finished, 0);
    EXPECT_FALSE(bound->is_valid());

    int killed_calls = 0;
    auto killed = tree.create_tween();
    killed->tween_method([&](double) { ++killed_calls; }, 0, 1, 1.0)
        .tween_callback([&] { ADD_FAILURE() << "killed tween ran on"; });
    tree.iteration(0.1);
    killed->kill();
    // Long enough to finish the 1.0 s step and reach the callback, had the tween still been
    // running.
    tree.iteration(2.0);
    EXPECT_EQ(killed_calls, 1);

    // A step that kills its own tween ends it at once.
    int after = 0;
    std::shared_ptr<Tween> self_kill = tree.create_tween();
    // The step captures a plain pointer: a shared_ptr to the tween, stored inside its own step,
    // would keep the tween alive for good. The shared_ptr above holds it while the callback runs.
    Tween* raw = self_kill.get();
    self_kill->tween_callback([raw] { raw->kill(); }).tween_callback([&] { ++after; });
    tree.iteration(0.1);
    EXPECT_EQ(after, 0);

    // Outside a tree a node's tween is inert.
    Node loose("Loose");
    auto inert = loose.create_tween();
    inert->tween_callback([] { ADD_FAILURE() << "inert tween ran"; });
    EXPECT_FALSE(inert->is_valid());
}

TEST(Tween, PausesWithTheTreeUnlessBoundToAnAlwaysNode) {
    SceneTree tree;
    Node* world = tree.get_root()->add<Node>("World");
    Node* ui = tree.get_root()->add<Node>("UI");
    ui->set_process_mode(ProcessMode::ALWAYS);
    double world_value = 0.0;
    double ui_value = 0.0;
    double tree_value = 0.0;
    double forced_value = 0.0;
    // The returned handles are dropped at once, and the tweens run on without the test holding
    // them.
    world->create_tween()->tween_method([&](double v) { world_value = v; }, 0, 1, 1.0);
    ui->create_tween()->tween_method([&](double v) { ui_value = v; }, 0, 1, 1.0);
    tree.create_tween()->tween_method([&](double v) { tree_value = v; }, 0, 1, 1.0);
    tree.create_tween()->set_pause_mode(TweenPauseMode::PROCESS).tween_method([&](double v) { forced_value = v; }, 0,
                                                                              1, 1.0);
    tree.set_paused(true);
    tree.iteration(0.5);
    EXPECT_EQ(world_value, 0.0);
    EXPECT_EQ(tree_value, 0.0);
    EXPECT_NEAR(ui_value, 0.5, 1e-9);
    EXPECT_NEAR(forced_value, 0.5, 1e-9);
    tree.set_paused(false);
    // Time spent paused is not caught up: after two frames of 0.5 s the world and tree values
    // stand at 0.5, not 1.0.
    tree.iteration(0.5);
    EXPECT_NEAR(world_value, 0.5, 1e-9);
    EXPECT_NEAR(tree_value, 0.5, 1e-9);
}

TEST(Tween, RefusesNewStepsOnceRunning) {
    SceneTree tree;
    std::vector<int> seen;
    auto tween = tree.create_tween();
    Tween* raw = tween.get();
    tween->tween_callback([&, raw] {
        // The first callback tries to add a second one while the tween runs. The second frame
        // below would call it if it had been accepted.
        seen.push_back(1);
        raw->tween_callback([&] { seen.push_back(2); });
    });
    tree.iteration(0.1);
    tree.iteration(0.1);
    EXPECT_THAT(seen, ElementsAre(1));
}

TEST(Timer, RepeatsKeepingTheBeatAndOneShotStops) {
    SceneTree tree;
    auto* repeat = tree.get_root()->add<Timer>("Refresh");
    ASSERT_TRUE(repeat->set_wait_time(0.25));
    // Zero and negative times are refused, and the 0.25 set before stays.
    EXPECT_FALSE(repeat->set_wait_time(0.0));
    EXPECT_FALSE(repeat->set_wait_time(-1.0));
    EXPECT_DOUBLE_EQ(repeat->get_wait_time(), 0.25);
    int repeats = 0;
    repeat->timeout.connect([&] { ++repeats; });
    repeat->start();

    auto* once = tree.get_root()->add<Timer>("Once");
    once->set_one_shot(true);
    int onces = 0;
    once->timeout.connect([&] { ++onces; });
    once->start(0.1);

    // A beat is 15 frames, so the fourth falls on the last of the 60. The one-shot timer is over
    // early in the loop and must stay silent for the rest.
    for (int i = 0; i < 60; ++i) tree.iteration(1.0 / 60.0);  // one second
    EXPECT_EQ(repeats, 4);
    EXPECT_EQ(onces, 1);
    EXPECT_TRUE(once->is_stopped());
    EXPECT_EQ(once->get_time_left(), 0.0);

    // A long frame fires once and keeps the phase: 0.6 s past a beat leaves 0.15 s to the next.
    repeat->start();
    // Counted from the restart, beats fall at 0.25, 0.5 and 0.75, but one frame gives one timeout.
    // The next beat, at 1.0, is 0.15 s away.
    tree.iteration(0.85);
    EXPECT_EQ(repeats, 5);
    EXPECT_NEAR(repeat->get_time_left(), 0.15, 1e-9);

    repeat->stop();
    tree.iteration(1.0);
    EXPECT_EQ(repeats, 5);
}

TEST(Timer, AutostartsWhenReadyAndPausesWithItsNode) {
    SceneTree tree;
    auto timer = std::make_unique<Timer>("Tick");
    timer->set_wait_time(0.5);
    timer->set_autostart(true);
    int fired = 0;
    timer->timeout.connect([&] { ++fired; });
    // Ownership moves to the tree and the unique_ptr is left empty, so the timer is reached
    // through the returned pointer from here on. Entering the tree is what starts it.
    Timer* raw = static_cast<Timer*>(tree.get_root()->add_child(std::move(timer)));
    EXPECT_FALSE(raw->is_stopped());
    tree.set_paused(true);
    tree.iteration(1.0);
    EXPECT_EQ(fired, 0);
    tree.set_paused(false);
    // A full wait is still needed here, because the paused second did not count.
    tree.iteration(0.5);
    EXPECT_EQ(fired, 1);
}

TEST(SceneTreeTimer, FiresOnceAfterItsTimeAndRespectsPause) {
    SceneTree tree;
    int fired = 0;
    auto timer = tree.create_timer(0.6);
    timer->timeout.connect([&] { ++fired; });
    int always_fired = 0;
    tree.create_timer(0.2, true)->timeout.connect([&] { ++always_fired; });
    int next_frame = 0;
    tree.create_timer(0.0)->timeout.connect([&] { ++next_frame; });

    tree.iteration(0.0);
    EXPECT_EQ(next_frame, 1);  // zero seconds: the end of this frame
    tree.iteration(0.3);
    tree.set_paused(true);
    tree.iteration(0.3);
    EXPECT_EQ(always_fired, 1);
    EXPECT_EQ(fired, 0);
    tree.set_paused(false);
    tree.iteration(0.3);
    // The 0.3 s before the pause and the 0.3 s after it make up the 0.6; the paused frame adds
    // nothing. This extra frame would show a second firing.
    tree.iteration(0.3);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(timer->has_fired());
}

}  // namespace
}  // namespace engine

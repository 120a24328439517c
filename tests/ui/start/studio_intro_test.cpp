/*
 * Runs the studio intro in a scene tree against fake textures and videos, with time passing only
 * through the tree's frames. The fixture's make() chooses what the video source offers, counts the
 * completed signal and then sets the intro up. From there the tests step frames and compare exact
 * frame counts: a still logo lasts 3.0 s, and a video lasts until its own end or the 5.0 s
 * watchdog. The rest cover suspension, swallowed input, layout on resize and removal from the
 * tree.
 */
#include "ui/start/studio_intro.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/input_event.h"
#include "engine/core/scene_tree.h"

namespace game {
namespace {

using engine::InputEvent;
using engine::Rect2;
using engine::SceneTree;
using engine::Vector2;

// Sums of this value are not exact in binary, so times are compared with a small tolerance while
// frames are counted exactly.
constexpr double FRAME = 1.0 / 60.0;

class FakeTexture : public engine::Texture {
public:
    explicit FakeTexture(Vector2 size) : size_(size) {}
    Vector2 size() const override { return size_; }

private:
    Vector2 size_;
};

// Gives a new square texture for any path and keeps the paths in order, so that a test can tell
// how often the logo was asked for.
class FakeTextures : public engine::TextureSource {
public:
    std::shared_ptr<engine::Texture> get(std::string_view path) override {
        requested.emplace_back(path);
        return std::make_shared<FakeTexture>(Vector2{512, 512});
    }
    std::vector<std::string> requested;
};

// A video of a given length on the intro's clock, recording what it was asked to do.
class FakeVideo : public engine::VideoStream {
public:
    explicit FakeVideo(double length, bool plays) : length_(length), plays_(plays) {}

    // A video that refuses to start stays as it was, not playing. A start goes back to position 0.
    bool play() override {
        if (!plays_) return false;
        playing = true;
        position = 0.0;
        return true;
    }
    // Leaves `position` alone, so a test can still read where the video was stopped, and does not
    // emit `finished`.
    void stop() override {
        playing = false;
        ++stops;
    }
    void set_paused(bool p) override { paused = p; }
    // True only while playing. The tests read the raw `paused` flag instead, which shows the last
    // request whatever the state.
    bool is_paused() const override { return playing && paused; }
    bool is_playing() const override { return playing; }
    // The position is held at the length. The 1e-7 allows for rounding: 180 steps of 1/60 s may
    // add up to a hair under 3.0, and without it the end could come one frame late. `playing` is
    // cleared before the signal, so a listener sees a stopped video and later calls return at once
    // without a second signal.
    void advance(double delta) override {
        if (!playing || paused) return;
        position = std::min(position + delta, length_);
        if (position >= length_ - 1e-7) {
            playing = false;
            finished.emit();
        }
    }
    double position_seconds() const override { return position; }
    double length_seconds() const override { return length_; }
    // A 16:9 picture, the shape the expected video rectangles of the layout test are worked out
    // from.
    std::shared_ptr<engine::Texture> texture() const override { return std::make_shared<FakeTexture>(Vector2{640, 360}); }
    bool set_audio_bus(std::string_view b) override {
        bus = b;
        return true;
    }
    bool failed() const override { return false; }
    const std::string& last_error() const override { return error_; }

    bool playing = false;
    bool paused = false;
    int stops = 0;
    double position = 0.0;
    std::string bus;

private:
    double length_;
    bool plays_;
    std::string error_;
};

// Videos by path: a length for each that plays, -1 for one that opens but will not start.
class FakeVideos : public engine::VideoSource {
public:
    // The path is recorded before the lookup, so a missing file still counts as asked for. A
    // negative length gives a stream whose play() returns false.
    std::unique_ptr<engine::VideoStream> open(std::string_view path, std::string& error) override {
        opened.emplace_back(path);
        const auto it = lengths.find(std::string(path));
        if (it == lengths.end()) {
            error = "missing";
            return nullptr;
        }
        // The caller gets ownership. `last` is a plain pointer for the tests, good only for as
        // long as the caller keeps the stream.
        auto video = std::make_unique<FakeVideo>(it->second, it->second >= 0.0);
        last = video.get();
        return video;
    }
    std::map<std::string, double> lengths;
    std::vector<std::string> opened;
    FakeVideo* last = nullptr;
};

class StudioIntroTest : public ::testing::Test {
protected:
    // A length of 0 registers no file, and a negative one registers a video that will not start.
    // The signal is connected before setup, so a completion during setup would be counted too.
    StudioIntro* make(bool reduce_motion, double video_length = 3.0, bool with_videos = true) {
        if (video_length != 0.0) videos.lengths[std::string(StudioIntro::VIDEO_PATH)] = video_length;
        intro = tree.get_root()->add<StudioIntro>(&textures, with_videos ? &videos : nullptr);
        intro->completed.connect([this] { ++completions; });
        intro->setup(reduce_motion);
        return intro;
    }

    // Frees the intro of an earlier case of a table.
    void start_over() {
        // Clears the lengths, the opened paths and `last`, but the object keeps its address.
        // `textures` is not reset, so its requests add up over the cases of a table.
        videos = FakeVideos();
        completions = 0;
        if (intro) intro->queue_free();
        // The free is only queued, and this frame of no time carries it out before the pointer is
        // dropped.
        tree.iteration(0.0);
        intro = nullptr;
    }

    // Runs frames of 1/60 s until the intro completes or `limit` frames pass; the frames run.
    int run_until_completed(int limit) {
        // The limit keeps an intro that never completes from hanging the test; the count returned
        // is then the limit itself, which no expected value equals.
        int frames = 0;
        while (completions == 0 && frames < limit) {
            tree.iteration(FRAME);
            ++frames;
        }
        return frames;
    }

    // Keeps going whether or not the intro has completed, which is how the tests show that nothing
    // more happens afterwards.
    void frames(int count) {
        for (int i = 0; i < count; ++i) tree.iteration(FRAME);
    }

    SceneTree tree;
    FakeTextures textures;
    FakeVideos videos;
    StudioIntro* intro = nullptr;
    int completions = 0;
};

TEST_F(StudioIntroTest, TheStillLogoShowsForExactlyItsDuration) {
    const struct {
        const char* name;
        bool reduce_motion;
        double video_length;  // 0: no file; -1: opens but does not start
        bool with_videos;
        bool video_asked;
    } cases[] = {
        {"reduced motion", true, 3.0, true, false},
        {"no video file", false, 0.0, true, true},
        {"video that will not start", false, -1.0, true, true},
        {"no video service", false, 3.0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start_over();
        make(c.reduce_motion, c.video_length, c.with_videos);
        // Reduced motion must not even open the video, and without a source there is nothing to
        // ask. The other two cases ask once and then fall back to the logo.
        EXPECT_EQ(videos.opened.size(), c.video_asked ? 1u : 0u);
        EXPECT_TRUE(intro->static_mode());
        EXPECT_EQ(intro->video(), nullptr);
        EXPECT_FALSE(intro->has_node("Video"));
        EXPECT_TRUE(intro->get_node_as<engine::Control>("Logo")->is_visible());
        EXPECT_EQ(run_until_completed(1000), 180) << "3.0 s of 1/60 s frames";
        EXPECT_NEAR(intro->elapsed(), 3.0, 1e-9);
        EXPECT_TRUE(intro->finished());
        // Ten more seconds, longer than both the logo's time and the watchdog, must bring no
        // second completion.
        frames(600);
        EXPECT_EQ(completions, 1);
    }
    // Four cases with one request each, gathered across the whole table.
    EXPECT_EQ(textures.requested, (std::vector<std::string>(4, std::string(StudioIntro::LOGO_PATH))));
}

TEST_F(StudioIntroTest, TheVideoEndsTheIntroAtItsEndOrAtTheWatchdog) {
    // 3.0 s and 0.5 s end with the video, after 180 and 30 frames. 7.0 s is cut off by the
    // watchdog at 5.0 s, which is 300 frames. At 5.0 s both fall due together.
    const struct {
        double length;
        int frames;  // until completed
    } cases[] = {{3.0, 180}, {7.0, 300}, {5.0, 300}, {0.5, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        start_over();
        make(false, c.length);
        ASSERT_FALSE(intro->static_mode());
        FakeVideo* video = videos.last;
        ASSERT_TRUE(video);
        EXPECT_TRUE(video->playing);
        EXPECT_EQ(video->bus, "Environment");
        EXPECT_TRUE(intro->has_node("Video"));
        EXPECT_FALSE(intro->get_node_as<engine::Control>("Logo")->is_visible());
        EXPECT_EQ(run_until_completed(1000), c.frames);
        // The 7.0 s video must stand at 5.0, the others at their full length.
        EXPECT_NEAR(video->position, std::min(c.length, StudioIntro::WATCHDOG), 1e-9);
        EXPECT_FALSE(video->playing) << "stopped at the end";
        frames(600);
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(StudioIntroTest, FinishingAndTheWatchdogInOneFrameCompleteOnce) {
    make(false, 5.0);
    tree.iteration(5.0);  // one long frame: the video ends exactly as the watchdog fires
    EXPECT_EQ(completions, 1);
    tree.iteration(5.0);
    EXPECT_EQ(completions, 1);

    // The other way round within a frame: the watchdog first, the video's end inside stop.
    SceneTree other;
    FakeVideos more;
    more.lengths[std::string(StudioIntro::VIDEO_PATH)] = 9.0;
    auto* second = other.get_root()->add<StudioIntro>(&textures, &more);
    int count = 0;
    second->completed.connect([&] { ++count; });
    second->setup(false);
    // 6.0 s is past the watchdog but short of the video's 9.0 s, so here the watchdog alone
    // completes the intro.
    other.iteration(6.0);
    more.last->finished.emit();  // a late end from the video changes nothing
    EXPECT_EQ(count, 1);
}

TEST_F(StudioIntroTest, SuspensionStopsTheClockAndTheVideoTogether) {
    // Still logo: focus lost at 2.0 s, back a minute later, 1.0 s still to run.
    make(true);
    // 120 frames are 2.0 s. The 3600 frames without focus are a full minute, far more than the
    // logo's time, so a clock still running would complete the intro. The 60 frames left at the
    // end make up the 3.0 s.
    frames(120);
    tree.notify_focus_out();
    EXPECT_TRUE(intro->focus_lost());
    EXPECT_TRUE(intro->suspended());
    frames(3600);
    EXPECT_NEAR(intro->elapsed(), 2.0, 1e-9);
    EXPECT_EQ(completions, 0);
    tree.notify_focus_in();
    EXPECT_FALSE(intro->suspended());
    EXPECT_EQ(run_until_completed(1000), 60);
    EXPECT_NEAR(intro->elapsed(), 3.0, 1e-9);
}

TEST_F(StudioIntroTest, SuspendedVideoPausesAndResumesWhereItStopped) {
    make(false, 7.0);
    FakeVideo* video = videos.last;
    frames(120);
    // The pause and the lost focus are separate causes and overlap here. Lifting one must not
    // resume the video while the other holds, so the position stays at 2.0 through 3600 and then
    // 600 more frames.
    tree.notify_app_paused();
    EXPECT_TRUE(intro->application_paused());
    EXPECT_TRUE(video->paused);
    tree.notify_focus_out();
    frames(3600);
    tree.notify_app_resumed();
    EXPECT_TRUE(intro->suspended()) << "focus is still lost";
    EXPECT_TRUE(video->paused);
    frames(600);
    EXPECT_NEAR(video->position, 2.0, 1e-9);
    EXPECT_NEAR(intro->elapsed(), 2.0, 1e-9);
    tree.notify_focus_in();
    EXPECT_FALSE(video->paused);
    // 3.0 s of the watchdog's 5.0 s were left.
    EXPECT_EQ(run_until_completed(1000), 180);
    // The video and the intro's clock stopped and restarted together, so the video stands exactly
    // at the watchdog's time.
    EXPECT_NEAR(video->position, 5.0, 1e-9);
}

TEST_F(StudioIntroTest, TapsClicksAndKeysChangeNothing) {
    // A button beneath the intro and a listener of unhandled input must never hear of them.
    struct Beneath : engine::Control {
        using Control::Control;
        void _gui_input(const InputEvent&) override { ++gui; }
        void _unhandled_input(const InputEvent&) override { ++unhandled; }
        int gui = 0;
        int unhandled = 0;
    };
    // Added before the intro, so the intro lies on top of it.
    auto* beneath = tree.get_root()->add<Beneath>("Beneath");
    // It has to cover the middle of the screen; otherwise the pointer events would miss it anyway
    // and its zero count would prove nothing.
    beneath->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    make(false, 7.0);
    frames(60);
    const Vector2 middle{480, 270};
    const InputEvent events[] = {
        InputEvent::make_touch(0, true, middle),
        InputEvent::make_touch_drag(0, middle + Vector2{30, 0}, {30, 0}),
        InputEvent::make_touch(0, false, middle),
        InputEvent::make_mouse_button(engine::MouseButton::LEFT, true, middle, engine::MOUSE_MASK_LEFT),
        InputEvent::make_mouse_button(engine::MouseButton::LEFT, false, middle),
        InputEvent::make_mouse_motion(middle, {5, 5}),
        InputEvent::make_key(engine::Key::SPACE, true),
        InputEvent::make_key(engine::Key::ESCAPE, true),
        InputEvent::make_key(engine::Key::ENTER, true),
    };
    // True means the event was taken, and that holds for the keys as well as for touch and mouse.
    for (const InputEvent& e : events) EXPECT_TRUE(tree.push_input(e));
    EXPECT_EQ(beneath->gui, 0);
    EXPECT_EQ(beneath->unhandled, 0);
    EXPECT_NEAR(intro->elapsed(), 1.0, 1e-9);
    EXPECT_FALSE(intro->finished());
    // 60 of the watchdog's 300 frames had already run, so 240 remain.
    EXPECT_EQ(run_until_completed(1000), 240) << "the watchdog's time, unchanged";
}

TEST_F(StudioIntroTest, LayoutFollowsTheScreenOnEveryResize) {
    make(false, 7.0);
    auto* video = intro->get_node_as<engine::Control>("Video");
    auto* logo = intro->get_node_as<engine::Control>("Logo");
    auto* background = intro->get_node_as<engine::Control>("Background");
    // The video is the largest 16:9 rectangle that fits, centred: on 1000 x 1000 it is 562.5 high
    // with (1000 - 562.5) / 2 = 218.75 above it. The logo is a centred square of 0.82 of the
    // height in these cases: 1080 gives 885.6, with (2400 - 885.6) / 2 = 757.2 to its left. An
    // empty screen must give zeros and not a failed division.
    const struct {
        Vector2 screen;
        Rect2 video;
        Rect2 logo;
    } cases[] = {
        {{960, 540}, {{0, 0}, {960, 540}}, {{258.6, 48.6}, {442.8, 442.8}}},
        {{1000, 1000}, {{0, 218.75}, {1000, 562.5}}, {{90, 90}, {820, 820}}},
        {{2400, 1080}, {{240, 0}, {1920, 1080}}, {{757.2, 97.2}, {885.6, 885.6}}},
        {{0, 0}, {{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        // No frame runs between this and the checks, so the layout has to follow the resize at
        // once.
        tree.set_viewport_size(c.screen);
        EXPECT_EQ(intro->get_size(), c.screen);
        EXPECT_EQ(background->get_rect().size, c.screen);
        for (const auto& [node, expected] : {std::pair{video, c.video}, std::pair{logo, c.logo}}) {
            EXPECT_NEAR(node->get_position().x, expected.position.x, 1e-9) << node->get_name();
            EXPECT_NEAR(node->get_position().y, expected.position.y, 1e-9) << node->get_name();
            EXPECT_NEAR(node->get_size().x, expected.size.x, 1e-9) << node->get_name();
            EXPECT_NEAR(node->get_size().y, expected.size.y, 1e-9) << node->get_name();
        }
    }
}

TEST_F(StudioIntroTest, LeavingTheTreeStopsTheVideo) {
    make(false, 7.0);
    FakeVideo* video = videos.last;
    frames(30);
    // The removed node is handed back to the caller. Holding it keeps the intro and its video
    // alive, so the pointers used below stay valid.
    std::unique_ptr<engine::Node> taken = tree.get_root()->remove_child(intro);
    EXPECT_FALSE(video->playing);
    // Leaving early stops the video but does not count as completing the intro.
    EXPECT_EQ(completions, 0);
    // No longer in the tree, the intro hears nothing of the application either.
    tree.notify_focus_out();
    EXPECT_FALSE(static_cast<StudioIntro*>(taken.get())->focus_lost());
}

}  // namespace
}  // namespace game

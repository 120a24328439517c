#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ui/captured_frame.h"
#include "engine/core/scene_tree.h"
#include "engine/sdl/frame_loop.h"
#include "engine/sdl/sdl_platform.h"
#include "support/temp_dir.h"
#include "ui/start/studio_intro.h"

namespace game {
namespace {

namespace fs = std::filesystem;

using ui_test::distance;
using ui_test::Rgb;

// The captures land in the build folder, where they can be looked at after the run.
class IntroCapture {
public:
    explicit IntroCapture(bool reduce_motion, const fs::path& package = SLIME_SOURCE_ROOT) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::SdlPlatform::Options options;
        options.offscreen = true;
        options.package_root = package;
        ok = platform.open(options);
        if (!ok) return;
        intro = tree.get_root()->add<StudioIntro>(&platform.textures(), &platform.videos());
        intro->completed.connect([this] { ++completions; });
        intro->setup(reduce_motion);
        platform.attach(tree);
    }
    // Runs one frame of `delta` and saves it.
    bool capture(const std::string& name, double delta) {
        return frame.take(*platform.loop(), fs::current_path() / name, delta);
    }
    Rgb at(int x, int y) const { return frame.at(x, y); }

    engine::SdlPlatform platform;
    engine::SceneTree tree;
    StudioIntro* intro = nullptr;
    ui_test::CapturedFrame frame;
    int completions = 0;
    bool ok = false;
};

const Rgb PAPER{0xfe, 0xf8, 0xef};

TEST(StudioIntroCapture, TheVideoPlaysFromItsFirstFrameOnThePaperBackground) {
    IntroCapture run(false);
    ASSERT_TRUE(run.ok) << run.platform.last_error();
    ASSERT_FALSE(run.intro->static_mode()) << "the committed video plays";
    if (run.platform.audio()) {
        EXPECT_TRUE(run.platform.audio()->has_bus("Environment"));
    }
    ASSERT_TRUE(run.capture("studio_intro_video_first.png", 0.0));
    EXPECT_EQ(run.frame.width(), 960);
    EXPECT_EQ(run.frame.height(), 540);
    // The corners are the background (through the video's colour conversion); the logo is a
    // faint shape in the middle as it begins to swell in.
    for (const auto& [x, y] : {std::pair{2, 2}, std::pair{957, 2}, std::pair{2, 537}, std::pair{957, 537}}) {
        EXPECT_LE(distance(run.at(x, y), PAPER), 12) << x << "," << y;
    }
    const int faint = distance(run.at(480, 300), PAPER);
    EXPECT_GT(faint, 8);
    EXPECT_LT(faint, 120);

    // A second in, the logo stands at full strength where the still logo would be.
    for (int i = 0; i < 60; ++i) run.platform.loop()->step(1.0 / 60.0);
    ASSERT_TRUE(run.capture("studio_intro_video_1s.png", 0.0));
    EXPECT_GT(distance(run.at(480, 300), PAPER), 150) << "the slime's body";
    EXPECT_LE(distance(run.at(20, 270), PAPER), 12) << "beside the logo";
    EXPECT_EQ(run.completions, 0);
    for (int i = 0; i < 121 && run.completions == 0; ++i) run.platform.loop()->step(1.0 / 60.0);
    EXPECT_EQ(run.completions, 1) << "the three-second video ends the intro";
}

TEST(StudioIntroCapture, TheStillLogoIsCentredOnThePaperBackground) {
    IntroCapture run(true);
    ASSERT_TRUE(run.ok) << run.platform.last_error();
    ASSERT_TRUE(run.intro->static_mode());
    ASSERT_TRUE(run.capture("studio_intro_logo.png", 0.0));
    EXPECT_EQ(distance(run.at(2, 2), PAPER), 0);
    EXPECT_EQ(distance(run.at(957, 537), PAPER), 0);
    EXPECT_GT(distance(run.at(480, 300), PAPER), 150) << "the slime's body";
    // The logo's square is 0.82 of the height: 442.8 units about the middle.
    EXPECT_EQ(distance(run.at(480 - 226, 270), PAPER), 0) << "just outside the logo";
    EXPECT_GT(distance(run.at(480 - 195, 270), PAPER), 100) << "the logo's rim";
}

// With the real player: a file that is no video gives the still logo for its 3.0 s; a video
// damaged part way ends the intro where the damage is, well before the watchdog.
TEST(StudioIntroCapture, FaultyVideosFallBackToTheLogoOrEndTheIntroEarly) {
    const std::string intro = fixture::TempDir::read_file(fs::path(SLIME_SOURCE_ROOT) / StudioIntro::VIDEO_PATH);
    ASSERT_FALSE(intro.empty());
    std::string damaged = intro;
    for (std::size_t at = damaged.size() / 3; at < damaged.size() / 3 + 64; ++at) damaged[at] = static_cast<char>(~damaged[at]);
    const struct {
        const char* name;
        std::string video;
        bool static_mode;
        double min_seconds, max_seconds;
    } cases[] = {
        {"not a video", "OggS and nothing more", true, 3.0, 3.0},
        {"damaged part way", damaged, false, 0.2, 2.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::TempDir package;
        ASSERT_TRUE(fixture::TempDir::write_file(package / StudioIntro::VIDEO_PATH, c.video));
        ASSERT_TRUE(fixture::TempDir::write_file(
            package / StudioIntro::LOGO_PATH,
            fixture::TempDir::read_file(fs::path(SLIME_SOURCE_ROOT) / StudioIntro::LOGO_PATH)));
        IntroCapture run(false, package.path());
        ASSERT_TRUE(run.ok) << run.platform.last_error();
        EXPECT_EQ(run.intro->static_mode(), c.static_mode);
        int frames = 0;
        while (run.completions == 0 && frames < 600) {
            run.platform.loop()->step(1.0 / 60.0);
            ++frames;
        }
        EXPECT_EQ(run.completions, 1);
        EXPECT_GE(run.intro->elapsed(), c.min_seconds - 1e-6);
        EXPECT_LE(run.intro->elapsed(), c.max_seconds + 1e-6);
        if (!c.static_mode) {
            ASSERT_TRUE(run.intro->video());
            EXPECT_TRUE(run.intro->video()->failed());
        }
    }
}

}  // namespace
}  // namespace game

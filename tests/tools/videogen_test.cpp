/*
 * These tests run the videogen program as a separate process and judge it by exit status, error
 * text and the files it leaves. The first compares the committed videos with the source tree. The
 * second generates a small clip in a temporary root, decodes it again to check size, sound and
 * pixels, then edits the recipe to see the clip reported as stale. The last feeds one faulty
 * recipe at a time and looks for its message. Each test first asserts that the program exists, so
 * a missing build fails with a clear message.
 */
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/sdl/theora_decoder.h"
#include "support/process_run.h"
#include "support/temp_dir.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using fixture::ProcessRun;
using fixture::TempDir;

fs::path videogen() {
    return ProcessRun::build_program("tools/videogen/videogen", "SLIME_VIDEOGEN");
}

// One second at 10 fps: a ring that fades in from nothing over a plain background, with a beep.
std::string recipe(const std::string& background, const std::string& extra_layer = {}) {
    // Both arguments are pasted into the JSON as they stand. A non-empty extra_layer must
    // therefore be a whole layer object followed by its own comma, since the ring comes right
    // after it.
    return R"({"videos": [{"out": "assets/clip.ogv", "width": 64, "height": 36, "fps": 10, "length": 1.0,
      "quality": 48, "background": ")" + background + R"(",
      "layers": [)" + extra_layer + R"({"ring": {"color": "#101010", "radius": 0.4, "width": 0.1},
                  "keys": [{"at": 0.0, "opacity": 0}, {"at": 0.5, "opacity": 1}]}],
      "sound": {"length": 1.0, "rate": 22050, "layers": [{"wave": "sine", "freq": "A4", "dur": 0.2}]}}]})";
}

// Plane 0 holds luma. Theora codes frames in multiples of 16, so a 36-row picture sits inside a
// taller coded frame; adding picture_x and picture_y turns picture coordinates into plane
// coordinates, and rows are stride apart rather than width apart.
int luma_at(const engine::TheoraDecoder& decoder, int x, int y) {
    const auto& plane = decoder.planes()[0];
    return plane.data[(decoder.picture_y() + y) * plane.stride + decoder.picture_x() + x];
}

TEST(VideogenTest, CommittedVideosAreCurrent) {
    ASSERT_TRUE(fs::exists(videogen())) << videogen() << " is not built";
    // With --check against the source tree, the exit status tells whether the committed files
    // still match their recipes.
    const ProcessRun::Result result = ProcessRun::run(videogen(), {"--root", SLIME_SOURCE_ROOT, "--check"});
    EXPECT_EQ(result.exit_status, 0) << "run ./build/tools/videogen/videogen from the repository root:\n" << result.err;
}

TEST(VideogenTest, VideosHoldTheDrawnFramesAndTheSoundAndAreReproducible) {
    ASSERT_TRUE(fs::exists(videogen())) << videogen() << " is not built";
    TempDir root;
    // The recipe has to lie under content/art/video in the root that --root names; its "out" path
    // is relative to that same root.
    ASSERT_TRUE(TempDir::write_file(root / "content/art/video/a.json", recipe("#fef8ef")));
    const ProcessRun::Result made = ProcessRun::run(videogen(), {"--root", root.path().string()});
    ASSERT_EQ(made.exit_status, 0) << made.err;

    engine::TheoraDecoder decoder;
    ASSERT_TRUE(decoder.open(TempDir::read_file(root / "assets/clip.ogv"))) << decoder.last_error();
    EXPECT_EQ(decoder.picture_width(), 64);
    EXPECT_EQ(decoder.picture_height(), 36);
    // 1.0 s at 10 fps makes 10 frames.
    EXPECT_EQ(decoder.frame_count(), 10);
    ASSERT_TRUE(decoder.has_audio());
    EXPECT_EQ(decoder.audio_rate(), 22050);
    EXPECT_NEAR(decoder.audio_length_seconds(), 1.0, 1e-3);

    // #fef8ef in video-range luma; the ring (radius 0.4 of 36 px) crosses the centre row at x 32 + 14.
    const int paper = static_cast<int>(std::lround(16 + 219 * (0.299 * 254 + 0.587 * 248 + 0.114 * 239) / 255));
    // For this background the weighted sum is about 248.8 of 255, so paper comes to 16 + 219 *
    // 248.8 / 255, rounded to 230.
    ASSERT_TRUE(decoder.next_frame());
    // The first frame is at time 0, where the opacity key is 0, so even a point on the ring shows
    // plain background. The tolerance of 3 allows for lossy coding.
    EXPECT_NEAR(luma_at(decoder, 46, 18), paper, 3) << "the ring is not there yet";
    EXPECT_NEAR(luma_at(decoder, 32, 18), paper, 3);
    while (decoder.frame_index() < 6) ASSERT_TRUE(decoder.next_frame());
    // By frame index 6 the fade that ends at 0.5 s is over. Full #101010 has a luma of about 30,
    // so a limit of 60 leaves room for blur from coding while staying far from the paper's 230.
    EXPECT_LT(luma_at(decoder, 46, 18), 60) << "the ring at full strength";
    EXPECT_NEAR(luma_at(decoder, 32, 18), paper, 3) << "the middle stays clear";

    // The same recipe makes the same video; another background makes it stale.
    EXPECT_EQ(ProcessRun::run(videogen(), {"--root", root.path().string(), "--check"}).exit_status, 0);
    // Only the recipe changes here, and the generator is not run again, so the clip on disk still
    // has the old background when --check looks at it.
    ASSERT_TRUE(TempDir::write_file(root / "content/art/video/a.json", recipe("#202020")));
    const ProcessRun::Result stale = ProcessRun::run(videogen(), {"--root", root.path().string(), "--check"});
    EXPECT_EQ(stale.exit_status, 1);
    EXPECT_NE(stale.err.find("stale assets/clip.ogv"), std::string::npos) << stale.err;
}

TEST(VideogenTest, RecipeFaultsAreReported) {
    ASSERT_TRUE(fs::exists(videogen())) << videogen() << " is not built";
    // Each case pairs a recipe with a part of the message it must cause. The hand-written recipes
    // break one header or sound rule, while those built by recipe() are complete except for the
    // background or the added layer.
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {R"({"videos": [{"out": "assets/clip.mp4"}]})", "ending in .ogv"},
        {R"({"videos": [{"out": "assets/a.ogv", "width": 63, "height": 36, "length": 1, "background": "#000000"}]})",
         "must be even"},
        {R"({"videos": [{"out": "assets/a.ogv", "width": 64, "height": 36, "length": 0, "background": "#000000"}]})",
         "length must be above 0"},
        {recipe("white"), "background must be #rrggbb"},
        {recipe("#000000", R"({"image": "assets/none.png"},)"), "image assets/none.png does not load"},
        {recipe("#000000", R"({"ring": {"color": "#fff000", "radius": 0.1, "width": 0.1},
                               "keys": [{"at": 1}, {"at": 0.5}]},)"), "keys must go forward in time"},
        {recipe("#000000", R"({"ring": {"color": "#fff000", "radius": 0.1, "width": 0.1},
                               "keys": [{"at": 0, "ease": "bounce"}]},)"), "unknown ease bounce"},
        {R"({"videos": [{"out": "assets/a.ogv", "width": 64, "height": 36, "length": 1, "background": "#000000",
             "sound": {"length": 1, "layers": [{"voice": "organ"}]}}]})", "sound: unknown instrument organ"},
        {R"({"videos": [{"out": "assets/a.ogv", "width": "wide", "height": 36, "length": 1, "background": "#000000"}]})",
         "assets/a.ogv: "},
    };
    for (const auto& c : cases) {
        // A fresh root for each case keeps files of an earlier case from influencing the next one.
        TempDir root;
        ASSERT_TRUE(TempDir::write_file(root / "content/art/video/bad.json", c.text));
        const ProcessRun::Result result = ProcessRun::run(videogen(), {"--root", root.path().string()});
        EXPECT_EQ(result.exit_status, 1) << c.text;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // A refused recipe must not leave a video behind.
        EXPECT_FALSE(fs::exists(root / "assets/a.ogv")) << c.text;
    }
}

}  // namespace
}  // namespace game

/*
 * Runs the soundgen program as a child process on the repository's recipes and on small ones
 * written to a temporary directory. The sounds it renders are read back through ResourceFormat, so
 * their format, loop flag and length are judged as the game's code sees them. A check run
 * afterwards must find the files current, and faulty recipes must end with status 1 and a message
 * that names the fault.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/config/audio_info.h"
#include "core/config/resource_format.h"
#include "support/process_run.h"
#include "support/temp_dir.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using fixture::ProcessRun;
using fixture::TempDir;

fs::path soundgen() {
    return ProcessRun::build_program("tools/soundgen/soundgen", "SLIME_SOUNDGEN");
}

// Loops and one-shots in both formats; read back with the game's own header reader.
constexpr const char* RECIPE = R"({
  "instruments": {"beep": {"wave": "square", "env": [0.01, 0.05, 0.5, 0.3], "gain": 0.4}},
  "sounds": [
    {"out": "assets/loop.ogg", "loop": true, "bpm": 120, "bars": 2, "quality": -0.1, "echo": {"time": 0.25, "feedback": 0.4, "mix": 0.3},
     "layers": [{"track": {"voice": "beep", "step": 1, "notes": "C4 E4 G4 - . C5 - -"}}]},
    {"out": "assets/once.ogg", "length": 0.5, "layers": [{"voice": "beep", "freq": "A4", "dur": 0.1}]},
    {"out": "assets/loop.wav", "loop": true, "length": 0.25, "layers": [{"wave": "noise", "dur": 0.3, "filter": {"type": "lowpass", "cutoff": 800}}]},
    {"out": "assets/once.wav", "length": 0.2, "layers": [{"wave": "sine", "freq": 300, "to": 100, "dur": 0.15}]}
  ]
})";

// The path serves both as the name given to the reader and, under the root, as the file whose
// bytes are read. A failed read is recorded, and the info is returned as it stands.
AudioInfo read(const TempDir& root, const char* path) {
    AudioInfo info;
    std::string error;
    EXPECT_TRUE(ResourceFormat::read_audio(path, TempDir::read_file(root / path), info, error)) << path << ": " << error;
    return info;
}

TEST(SoundgenTest, CommittedSoundsAreCurrent) {
    ASSERT_TRUE(fs::exists(soundgen())) << soundgen() << " is not built";
    const ProcessRun::Result result = ProcessRun::run(soundgen(), {"--root", SLIME_SOURCE_ROOT, "--check"});
    EXPECT_EQ(result.exit_status, 0) << "run ./build/tools/soundgen/soundgen from the repository root:\n" << result.err;
}

TEST(SoundgenTest, StreamsCarryTheirLoopFlagAndExactLength) {
    ASSERT_TRUE(fs::exists(soundgen())) << soundgen() << " is not built";
    TempDir root;
    // The out paths in the recipe are relative to the root, not to the folder that holds the
    // recipe.
    ASSERT_TRUE(TempDir::write_file(root / "content/art/sound/a.json", RECIPE));
    const ProcessRun::Result result = ProcessRun::run(soundgen(), {"--root", root.path().string()});
    ASSERT_EQ(result.exit_status, 0) << result.err;

    const AudioInfo loop_ogg = read(root, "assets/loop.ogg");
    EXPECT_EQ(loop_ogg.format, "ogg");
    EXPECT_TRUE(loop_ogg.loop);
    // This sound gives no length, so it follows from the tempo: 2 * 4 * 60 / 120 = 4.0 seconds.
    EXPECT_NEAR(loop_ogg.length_seconds, 4.0, 1e-3) << "two bars of four beats at 120 bpm";
    const AudioInfo once_ogg = read(root, "assets/once.ogg");
    EXPECT_FALSE(once_ogg.loop);
    EXPECT_NEAR(once_ogg.length_seconds, 0.5, 1e-3);
    const AudioInfo loop_wav = read(root, "assets/loop.wav");
    EXPECT_EQ(loop_wav.format, "wav");
    EXPECT_TRUE(loop_wav.loop);
    // The declared length decides, not the layer's: here a layer of 0.3 seconds is held to 0.25,
    // and in once.wav one of 0.15 is filled up to 0.2.
    EXPECT_NEAR(loop_wav.length_seconds, 0.25, 1e-3);
    const AudioInfo once_wav = read(root, "assets/once.wav");
    EXPECT_FALSE(once_wav.loop);
    EXPECT_NEAR(once_wav.length_seconds, 0.2, 1e-3);

    // Rendering is reproducible: a second run finds every file current.
    EXPECT_EQ(ProcessRun::run(soundgen(), {"--root", root.path().string(), "--check"}).exit_status, 0);
}

TEST(SoundgenTest, RecipeFaultsAreReported) {
    ASSERT_TRUE(fs::exists(soundgen())) << soundgen() << " is not built";
    struct Case {
        const char* sound;
        const char* message;
    };
    // A layer that starts at 5 in a sound 1 second long leaves nothing to hear, which counts as a
    // fault. The organ voice is unknown because these recipes define no instruments at all.
    const Case cases[] = {
        {R"({"out": "assets/a.wav", "length": 0, "layers": [{"wave": "sine"}]})", "length must be above 0"},
        {R"({"out": "assets/a.wav", "length": 1, "layers": [{"voice": "organ"}]})", "unknown instrument organ"},
        {R"({"out": "assets/a.wav", "length": 1, "layers": [{"wave": "sine", "freq": "H9"}]})", "not a frequency or note"},
        {R"({"out": "assets/a.wav", "length": 1, "layers": [{"wave": "sine", "at": 5}]})", "silent"},
        {R"({"out": "assets/a.mp3", "length": 1, "layers": [{"wave": "sine"}]})", "ending in .ogg or .wav"},
    };
    for (const Case& c : cases) {
        TempDir root;
        // Each case is a single sound, wrapped here into a whole recipe. The new directory per
        // case keeps an earlier faulty recipe from being read along with it.
        ASSERT_TRUE(TempDir::write_file(root / "content/art/sound/bad.json", std::string(R"({"sounds": [)") + c.sound + "]}"));
        const ProcessRun::Result result = ProcessRun::run(soundgen(), {"--root", root.path().string()});
        EXPECT_EQ(result.exit_status, 1) << c.sound;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

}  // namespace
}  // namespace game

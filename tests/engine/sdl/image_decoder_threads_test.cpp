#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/package_files.h"
#include "engine/sdl/audio_clip.h"
#include "engine/sdl/audio_device.h"
#include "engine/sdl/sdl_image_decoder.h"
#include "headless.h"

namespace engine {
namespace {

// A 1x1 RGBA PNG: it decodes at once, so the threads reach SDL's surface set-up together.
constexpr unsigned char TINY_PNG[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00,
    0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x00, 0x01, 0xff,
    0x89, 0x99, 0x3d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

constexpr int DECODE_THREADS = 4;
// Without the decoder settling SDL's CPU flags, a few rounds in a hundred lose the converters this
// way; this many makes a miss all but impossible while the test stays within a few seconds.
constexpr int TRIALS = 300;

enum TrialResult { TRIAL_OK = 0, TRIAL_DECODE_FAILED = 1, TRIAL_NO_DEVICE = 2, TRIAL_NO_SOUND = 3 };

// A process's first SDL work: pictures decoded on several threads at once, as the pack check does;
// then a sound is loaded. Runs in a fresh process of its own and answers through the exit code,
// leaving with the device still open (closing it waits out the dummy driver's buffer).
[[noreturn]] void decode_then_load(const std::vector<std::string>& sounds) {
    testing::ensure_headless();
    const SdlImageDecoder decoder;
    const std::string_view png(reinterpret_cast<const char*>(TINY_PNG), sizeof(TINY_PNG));
    std::atomic<int> ready{0}, decoded{0};
    std::atomic<bool> go{false};
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < DECODE_THREADS; ++i) {
            threads.emplace_back([&] {
                ++ready;
                while (!go) std::this_thread::yield();
                SdlImageDecoder::Size size;
                std::string error;
                if (decoder.decode("tiny.png", png, size, error) && size.width == 1 && size.height == 1) ++decoded;
            });
        }
        while (ready < DECODE_THREADS) std::this_thread::yield();
        go = true;
    }
    if (decoded != DECODE_THREADS) _exit(TRIAL_DECODE_FAILED);
    std::string error;
    const auto device = AudioDevice::open(error, 11025, 1);
    if (!device) _exit(TRIAL_NO_DEVICE);
    for (const std::string& bytes : sounds) {
        if (!AudioClip::from_memory(device, bytes, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            _exit(TRIAL_NO_SOUND);
        }
    }
    _exit(TRIAL_OK);
}

// Forks a trial per round from a process that has not touched SDL yet, so every round meets SDL's
// one-off set-up afresh; exits non-zero with a count of the rounds that failed.
[[noreturn]] void run_trials() {
    PackageFiles files(SLIME_SOURCE_ROOT);
    std::vector<std::string> sounds(2);
    if (!files.read("assets/audio/purchase.wav", sounds[0]) ||
        !files.read("tests/engine/sdl/fixtures/tone.ogg", sounds[1])) {
        std::fprintf(stderr, "sounds unreadable: %s\n", files.last_error().c_str());
        _exit(2);
    }
    int counts[4] = {0, 0, 0, 0};
    for (int i = 0; i < TRIALS; ++i) {
        std::fflush(stderr);
        const pid_t child = fork();
        if (child < 0) _exit(2);
        if (child == 0) decode_then_load(sounds);
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > TRIAL_NO_SOUND) _exit(2);
        ++counts[WEXITSTATUS(status)];
    }
    if (counts[TRIAL_OK] == TRIALS) _exit(0);
    std::fprintf(stderr, "of %d rounds: %d decodes failed, %d without a device, %d loaded no sound\n", TRIALS,
                 counts[TRIAL_DECODE_FAILED], counts[TRIAL_NO_DEVICE], counts[TRIAL_NO_SOUND]);
    _exit(1);
}

// Decoding the first pictures of a process on several threads must not cost it its sound: SDL's
// lazy CPU feature detection, raced, could drop SSE2 for good and with it every audio converter,
// so WAVs and OGGs alike failed to load for the rest of the run.
TEST(ImageDecoderThreadsTest, FirstDecodesOnSeveralThreadsLeaveSoundLoading) {
    // A freshly started copy of this program runs the rounds: SDL's set-up happens once per process,
    // and this one may have done it in an earlier test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run_trials(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace engine

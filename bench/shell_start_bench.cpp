#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/command_line.h"
#include "app/game_app.h"
#include "app/sdl_shell_platform.h"
#include "core/config/config_catalog.h"
#include "engine/core/package_files.h"
#include "engine/core/scene_tree.h"
#include "engine/sdl/audio_clip.h"
#include "engine/sdl/audio_device.h"
#include "engine/sdl/sdl_image_decoder.h"
#include "engine/sdl/sdl_platform.h"
#include "engine/sdl/theora_decoder.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The phases of one start, summed over the iterations and reported per iteration.
struct Phases {
    double pack = 0.0;      // the pack read, hashed, parsed and checked
    double platform = 0.0;  // SDL, the window and renderer, fonts and the sound device
    double frame = 0.0;     // the first frame: for the game the shell's start-up and the intro

    void report(benchmark::State& state) const {
        const double n = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
        state.counters["pack_ms"] = pack / n;
        state.counters["platform_ms"] = platform / n;
        state.counters["frame_ms"] = frame / n;
    }
};

engine::SdlPlatform::Options software_options(const std::filesystem::path& root) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::SdlPlatform::Options options;
    options.software = true;
    options.package_root = root;
    return options;
}

// A platform opened with `options`, its time added to `phases`; null (the benchmark skipped)
// when it cannot open.
std::unique_ptr<engine::SdlPlatform> open_platform(benchmark::State& state, const engine::SdlPlatform::Options& options,
                                                   Phases& phases) {
    const auto start = Clock::now();
    auto platform = std::make_unique<engine::SdlPlatform>();
    if (!platform->open(options)) {
        state.SkipWithError(platform->last_error().c_str());
        return nullptr;
    }
    phases.platform += ms_since(start);
    return platform;
}

// The floor of a start: the same pack load and platform, and one frame of an empty tree drawn and
// presented. Nothing of the game's own start-up.
void BM_FirstFrameFloor(benchmark::State& state) {
    const std::filesystem::path root = engine::PackageFiles::default_root();
    const engine::SdlPlatform::Options options = software_options(root);
    Phases phases;
    for (auto _ : state) {
        auto start = Clock::now();
        const engine::SdlImageDecoder images;
        game::ConfigCatalog catalog(root, images);
        if (catalog.load_pack() != game::ConfigCatalog::LoadStatus::ok) {
            state.SkipWithError(catalog.last_error().c_str());
            break;
        }
        phases.pack += ms_since(start);
        auto platform = open_platform(state, options, phases);
        if (!platform) break;
        start = Clock::now();
        auto tree = std::make_unique<engine::SceneTree>();
        engine::FrameLoop& loop = platform->attach(*tree);
        loop.step(0.0);
        phases.frame += ms_since(start);
        benchmark::DoNotOptimize(loop.frames());
        // Untimed: the teardown is no part of a start.
        state.PauseTiming();
        tree.reset();
        platform.reset();
        state.ResumeTiming();
    }
    phases.report(state);
}
BENCHMARK(BM_FirstFrameFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// A cold start to the first drawn page: the pack loaded and checked, the window and its
// renderer, fonts and sound opened, the profile read, the shell built and its first frame
// (the studio intro) drawn. Software renderer on the offscreen driver.
void BM_ColdStartToFirstPage(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("shell_start_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string profile = "--profile-path=" + (folder / "profile.json").string();
    const std::filesystem::path root = engine::PackageFiles::default_root();
    const engine::SdlPlatform::Options options = software_options(root);
    Phases phases;
    for (auto _ : state) {
        auto start = Clock::now();
        auto app = std::make_unique<game::GameApp>(game::CommandLine({profile}), root);
        app->load_pack();
        phases.pack += ms_since(start);
        auto platform = open_platform(state, options, phases);
        if (!platform) break;
        start = Clock::now();
        auto shell = std::make_unique<game::SdlShellPlatform>(*platform, root);
        app->set_platform(shell.get());
        game::GameApp* running = app.get();
        auto tree = std::make_unique<engine::SceneTree>();
        engine::FrameLoop& loop = platform->attach(*tree);
        tree->get_root()->add_child(std::move(app));
        loop.step(0.0);
        phases.frame += ms_since(start);
        const bool on_intro = running->page_kind() == game::PageKind::STUDIO;
        benchmark::DoNotOptimize(loop.frames());
        // Untimed: the shell (and the sound decoding it waits for), then the platform, go.
        state.PauseTiming();
        tree.reset();
        shell.reset();
        platform.reset();
        state.ResumeTiming();
        if (!on_intro) {
            state.SkipWithError("the first page was not shown");
            break;
        }
    }
    phases.report(state);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ColdStartToFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the intro's video no longer does on the main thread when it opens: its whole sound
// track decoded and converted to the device's format (now on the player's worker).
void BM_IntroSoundDecode(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::PackageFiles files(engine::PackageFiles::default_root());
    std::string bytes, error;
    engine::TheoraDecoder decoder;
    if (!files.read("assets/studio/intro.ogv", bytes) || !decoder.open(bytes) || !decoder.has_audio()) {
        state.SkipWithError("the intro's sound does not open");
        return;
    }
    auto device = engine::AudioDevice::open(error);
    if (!device) {
        state.SkipWithError(error.c_str());
        return;
    }
    const auto track = decoder.sound_track();
    for (auto _ : state) {
        auto clip = engine::AudioClip::from_samples(device, track->decode(), track->channels(), track->rate(), error);
        if (!clip) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(clip->chunk());
    }
}
BENCHMARK(BM_IntroSoundDecode)->Unit(benchmark::kMillisecond);

}  // namespace

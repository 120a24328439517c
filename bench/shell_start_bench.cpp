#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/command_line.h"
#include "app/game_app.h"
#include "app/sdl_shell_platform.h"
#include "engine/core/package_files.h"
#include "engine/core/scene_tree.h"
#include "engine/sdl/sdl_platform.h"

namespace {

// A cold start to the first drawn page: the pack loaded and checked, the window and its
// renderer, fonts and sound opened, the profile read, the shell built and its first frame
// (the studio intro) drawn. Software renderer on the offscreen driver.
void BM_ColdStartToFirstPage(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("shell_start_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string profile = "--profile-path=" + (folder / "profile.json").string();
    const std::filesystem::path root = engine::PackageFiles::default_root();
    for (auto _ : state) {
        auto app = std::make_unique<game::GameApp>(game::CommandLine({profile}), root);
        app->load_pack();
        engine::SdlPlatform platform;
        engine::SdlPlatform::Options options;
        options.software = true;
        options.package_root = root;
        if (!platform.open(options)) {
            state.SkipWithError(platform.last_error().c_str());
            break;
        }
        game::SdlShellPlatform shell(platform, root);
        app->set_platform(&shell);
        game::GameApp* running = app.get();
        engine::SceneTree tree;
        engine::FrameLoop& loop = platform.attach(tree);
        tree.get_root()->add_child(std::move(app));
        loop.step(0.0);
        if (running->page_kind() != game::PageKind::STUDIO) state.SkipWithError("the first page was not shown");
        benchmark::DoNotOptimize(loop.frames());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ColdStartToFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

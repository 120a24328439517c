// The game's entry point. The command line is answered and the pack checked before any device
// opens, so --help, a refused switch and --verify-config run headless and read no profile;
// otherwise the platform opens and the root runs until it quits: the shell, or with
// --content-preview the content preview.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "app/command_line.h"
#include "app/content_preview.h"
#include "app/game_app.h"
#include "app/quit_signals.h"
#include "app/sdl_shell_platform.h"
#include "app/shell_builders.h"
#include "app/startup_log.h"
#include "engine/core/package_files.h"
#include "engine/core/scene_tree.h"
#include "engine/sdl/sdl_platform.h"
#include "ui/start/privacy_reader.h"
#include "ui/start/title_screen.h"

namespace {

// Headless drivers have no accelerated renderer; ask for the software one at once.
bool wants_software_renderer() {
    const char* video = std::getenv("SDL_VIDEODRIVER");
    const char* render = std::getenv("SDL_RENDER_DRIVER");
    const std::string_view driver = video ? video : "";
    return driver == "offscreen" || driver == "dummy" || (render && std::string_view(render) == "software");
}

// One console line, on the error output or the standard output.
void print_line(bool error, std::string_view line) {
    std::FILE* stream = error ? stderr : stdout;
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// Prints the answer and gives its exit status.
int answered(const game::CommandLine::Answer& answer) {
    print_line(answer.error, answer.text);
    return answer.exit_status;
}

// With the start-up log on: frames at real time, paced as the platform's loop paces them, until
// `title_shown` says the title is on show, with the first frame and that one logged (the
// title's frame with its own work and the time since the last frame of the page before it).
// False when the tree quit meanwhile.
bool run_logged_start(engine::FrameLoop& loop, const std::function<bool()>& title_shown) {
    using Clock = std::chrono::steady_clock;
    constexpr auto BUDGET = std::chrono::microseconds(1000000 / 60);
    auto previous = Clock::now();
    auto last_present = previous;
    double delta = 0.0;
    for (std::uint64_t frame = 0;; ++frame) {
        const auto begin = Clock::now();
        if (!loop.step(delta)) return false;
        const auto presented = Clock::now();
        if (frame == 0) game::StartupLog::mark("first_frame");
        if (title_shown()) {
            char extra[128];
            std::snprintf(extra, sizeof extra, "frame=%llu work_ms=%.2f since_last_frame_ms=%.2f",
                          static_cast<unsigned long long>(frame),
                          std::chrono::duration<double, std::milli>(presented - begin).count(),
                          std::chrono::duration<double, std::milli>(presented - last_present).count());
            game::StartupLog::mark("title_frame", extra);
            return true;
        }
        last_present = presented;
        if (presented - previous < BUDGET) std::this_thread::sleep_for(BUDGET - (presented - previous));
        const auto now = Clock::now();
        delta = std::chrono::duration<double>(now - previous).count();
        previous = now;
    }
}

// Opens the platform, hands `root` the shell's platform through `attach` and runs the tree until
// it quits: at real time, or with a `fixed_step` (seconds) as simulated time, every frame that
// long however long it took to make; the window bears `title` where one is given. With the
// start-up log on, `title_shown` tells when the start is over.
int run(std::unique_ptr<engine::Node> root, const std::filesystem::path& package_root,
        const std::function<void(game::ShellPlatform&)>& attach, double fixed_step = 0.0,
        const std::string& title = {}, const std::function<bool()>& title_shown = {}) {
    engine::SdlPlatform platform;
    engine::SdlPlatform::Options options;
    if (!title.empty()) options.title = title;
    options.software = wants_software_renderer();
    options.package_root = package_root;
    if (!platform.open(options)) {
        std::fprintf(stderr, "%s\n", platform.last_error().c_str());
        return 1;
    }
    game::SdlShellPlatform shell(platform, package_root);
    attach(shell);
    game::StartupLog::mark("platform");

    engine::SceneTree tree;
    engine::FrameLoop& loop = platform.attach(tree);
    tree.get_root()->add_child(std::move(root));
    game::StartupLog::mark("shell");
    if (fixed_step <= 0.0) {
        if (game::StartupLog::enabled() && title_shown && !run_logged_start(loop, title_shown)) return tree.get_exit_code();
        return platform.run(tree);
    }
    while (loop.step(fixed_step)) {
    }
    return tree.get_exit_code();
}

int run_content_preview(const game::CommandLine& command_line, const std::filesystem::path& package_root) {
    if (const auto answer = command_line.answer_values(nullptr)) return answered(*answer);
    auto preview = std::make_unique<game::ContentPreview>(command_line, package_root);
    preview->set_console(&print_line);
    if (command_line.verify_config()) return preview->verify_config();
    game::ContentPreview* raw = preview.get();
    return run(std::move(preview), package_root, [raw](game::ShellPlatform& shell) { raw->set_platform(&shell); });
}

}  // namespace

int main(int argc, char** argv) {
    game::StartupLog::begin();
    const game::CommandLine command_line = game::CommandLine::from_main(argc, argv);
    if (const auto answer = command_line.answer_switches()) return answered(*answer);
    const std::filesystem::path package_root = engine::PackageFiles::default_root();
    // The preview keeps SDL's own handling of the signals: they close its window.
    if (command_line.content_preview()) return run_content_preview(command_line, package_root);

    // Before SDL starts, so it keeps these handlers instead of turning the signals into a close.
    game::QuitSignals::install();
    auto app = std::make_unique<game::GameApp>(command_line, package_root);
    const bool pack_loaded = app->load_pack() == game::ConfigCatalog::LoadStatus::ok;
    game::StartupLog::mark("pack");
    if (const auto answer = command_line.answer_values(pack_loaded ? &app->catalog() : nullptr)) return answered(*answer);
    if (app->command_line().verify_config()) return app->verify_config();

    game::GameApp* raw = app.get();
    // A capture is made from simulated time only, so one binary gives the same picture each run.
    const double step = command_line.capture_target() ? game::GameApp::CAPTURE_FRAME_SECONDS : 0.0;
    // The window bears the game's name; without a pack (its failure shown) the executable's.
    const std::string title = pack_loaded ? game::TitleScreen::game_name(app->catalog()) : std::string();
    return run(
        std::move(app), package_root,
        [raw](game::ShellPlatform& shell) {
            raw->set_platform(&shell);
            game::ShellBuilders::install(*raw);
        },
        step, title, [raw] { return raw->page_kind() == game::PageKind::TITLE; });
}

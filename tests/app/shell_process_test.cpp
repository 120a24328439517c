#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "core/config/config_catalog.h"
#include "features/session/save_repository.h"
#include "engine/core/json_reader.h"
#include "engine/sdl/sdl_image_decoder.h"
#include "features/session/game_session.h"
#include "support/process_run.h"
#include "support/temp_dir.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using fixture::ProcessRun;
using fixture::TempDir;

fs::path game_binary() { return ProcessRun::build_program("src/slime_raid", "SLIME_RAID_BINARY"); }

// Width and height from a PNG's header; zero when the file is no PNG.
std::pair<std::uint32_t, std::uint32_t> png_size(const fs::path& path) {
    const std::string bytes = TempDir::read_file(path);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    auto word = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {word(16), word(20)};
}

// The game as a player starts it: a home and a data folder of its own (so a stray write to the
// real profile shows), a fresh copy of a fixture profile, the offscreen driver.
class ShellProcessTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const engine::SdlImageDecoder images;
        ConfigCatalog catalog(SLIME_SOURCE_ROOT, images);
        ASSERT_EQ(catalog.load_pack(), ConfigCatalog::LoadStatus::ok);
        fixture_folder = new TempDir();
        GameSession session;
        ASSERT_TRUE(session.setup(catalog, (fixture_folder->path() / "fixture.json").string())) << session.last_error();
    }
    static void TearDownTestSuite() {
        delete fixture_folder;
        fixture_folder = nullptr;
    }

    // A fresh copy of the fixture profile under `name`.
    fs::path fresh_profile(const std::string& name) {
        const fs::path path = home / name;
        fs::copy_file(fixture_folder->path() / "fixture.json", path);
        return path;
    }
    // A fresh copy changed by `edit`.
    fs::path fresh_profile(const std::string& name, const std::function<void(engine::Json&)>& edit) {
        const fs::path path = fresh_profile(name);
        engine::Json profile = profile_at(path);
        edit(profile);
        std::string text;
        EXPECT_TRUE(SaveRepository::envelope_text(profile, text));
        EXPECT_TRUE(TempDir::write_file(path, text));
        return path;
    }
    std::vector<std::string> environment() const {
        return {"HOME=" + (home / "home").string(), "XDG_DATA_HOME=" + (home / "data").string(),
                "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    }
    ProcessRun::Result run(const std::vector<std::string>& arguments) {
        return ProcessRun::run(game_binary(), arguments, environment());
    }
    void expect_real_profile_untouched() {
        EXPECT_FALSE(fs::exists(home / "data/slime_raid/profile.json"));
        EXPECT_FALSE(fs::exists(home / "home/.local/share/slime_raid/profile.json"));
    }
    static engine::Json profile_at(const fs::path& path) {
        engine::JsonReader reader;
        engine::Json envelope;
        engine::Json payload;
        if (!reader.parse(TempDir::read_file(path), "profile", envelope) || !envelope.contains("payload")) return {};
        if (!reader.parse(envelope["payload"].get<std::string>(), "payload", payload)) return {};
        return payload;
    }

    // Runs the game in `working`, sends SIGTERM if it is still running after `wait`, and reports
    // how it ended.
    struct Ended {
        bool exited = false;
        int status = -1;
        std::string err;
    };
    Ended run_then_terminate(const std::vector<std::string>& arguments, const fs::path& working,
                             std::chrono::milliseconds wait) {
        const fs::path err_file = home / "err.txt";
        std::vector<std::string> env = environment();
        const pid_t child = fork();
        if (child == 0) {
            for (const std::string& setting : env) putenv(const_cast<char*>(setting.c_str()));
            if (chdir(working.c_str()) != 0) _exit(120);
            const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(err, 2);
            std::vector<std::string> args{game_binary().string()};
            args.insert(args.end(), arguments.begin(), arguments.end());
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(121);
        }
        Ended ended;
        if (child < 0) return ended;
        // A game that ends by itself is reaped as soon as it does; one still running when the
        // wait is over gets SIGTERM, as a system shutting down would send it.
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + wait;
        pid_t reaped = 0;
        while ((reaped = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (reaped == 0) {
            kill(child, SIGTERM);
            waitpid(child, &status, 0);
        }
        ended.exited = WIFEXITED(status);
        ended.status = ended.exited ? WEXITSTATUS(status) : -WTERMSIG(status);
        ended.err = TempDir::read_file(err_file);
        return ended;
    }

    static TempDir* fixture_folder;
    TempDir home;
};

TempDir* ShellProcessTest::fixture_folder = nullptr;

// A capture runs on simulated time from a fixed start, so two runs of one binary save the same
// bytes. The kinds here are those whose pictures followed the wall clock: a tower floor (its raid
// id and seeds), the title (its pulse), the wide title, the lobby and a rift room (its cards).
TEST_F(ShellProcessTest, TwoCapturesOfOneKindAreTheSameBytes) {
    ASSERT_TRUE(fs::exists(game_binary())) << game_binary() << " is not built";
    const struct {
        std::string name;
        std::vector<std::string> arguments;
    } kinds[] = {
        {"raid_tower", {"--capture-page=raid_tower", "--map-seed=captures"}},
        {"title", {"--capture-page=title"}},
        {"title_wide", {"--capture-page=title", "--capture-wide"}},
        {"lobby", {"--capture-page=lobby"}},
        {"rift_room", {"--capture-page=rift_room", "--map-seed=captures"}},
    };
    for (const auto& kind : kinds) {
        std::string pictures[2];
        for (int i = 0; i < 2; ++i) {
            const std::string name = kind.name + "_" + std::to_string(i);
            const fs::path picture = home / (name + ".png");
            std::vector<std::string> arguments{"--profile-path=" + fresh_profile(name + ".json").string(),
                                               "--capture=" + picture.string()};
            arguments.insert(arguments.end(), kind.arguments.begin(), kind.arguments.end());
            const ProcessRun::Result result = run(arguments);
            EXPECT_EQ(result.exit_status, 0) << name << ": " << result.err;
            pictures[i] = TempDir::read_file(picture);
        }
        ASSERT_NE(png_size(home / (kind.name + "_0.png")).first, 0u) << kind.name << ": no picture";
        EXPECT_TRUE(pictures[0] == pictures[1]) << kind.name << ": the two pictures differ";
    }
    expect_real_profile_untouched();
}

// Every screenshot kind this build can show prints its line and writes a PNG of the stated size,
// in the window its switches set (a given size after any widening).
TEST_F(ShellProcessTest, EveryCaptureKindWritesItsPicture) {
    ASSERT_TRUE(fs::exists(game_binary())) << game_binary() << " is not built";
    const std::vector<std::string> wide{"--capture-wide"};
    const struct {
        std::string page;
        std::vector<std::string> window = {};  // the switches that size the window
        std::uint32_t width = 960;
        std::uint32_t height = 540;
        std::string logical = "(960, 540)";
    } cases[] = {{""},
                 {"settings"},
                 {"profile", wide, 1440, 648, "(1200, 540)"},
                 {"daily"},
                 {"stash_item"},
                 {"shop"},
                 {"result", wide, 1440, 648, "(1200, 540)"},
                 {"raid"},
                 {"bag"},
                 {"bag_item", wide, 1440, 648, "(1200, 540)"},
                 {"map"},
                 {"raid", {"--capture-size=1260x540"}, 1260, 540, "(1260, 540)"},
                 {"", {"--capture-size=720x960"}, 720, 960, "(960, 1280)"},
                 {"map", {"--capture-size=640x360", "--capture-wide"}, 640, 360, "(960, 540)"}};
    int row = 0;
    for (const auto& c : cases) {
        const std::string name = (c.page.empty() ? "lobby" : c.page) + "_" + std::to_string(row++);
        const fs::path profile = fresh_profile(name + ".json");
        const fs::path picture = home / (name + ".png");
        std::vector<std::string> arguments{"--profile-path=" + profile.string(), "--capture=" + picture.string()};
        if (!c.page.empty()) arguments.push_back("--capture-page=" + c.page);
        arguments.insert(arguments.end(), c.window.begin(), c.window.end());
        arguments.push_back("--raid-map=map_test");
        const ProcessRun::Result result = run(arguments);
        EXPECT_EQ(result.exit_status, 0) << name << ": " << result.err;
        const std::string sizes =
            " pixels=(" + std::to_string(c.width) + ", " + std::to_string(c.height) + ") logical=" + c.logical + "\n";
        EXPECT_EQ(result.out, "UI_CAPTURE 0 " + picture.string() + sizes) << name;
        EXPECT_EQ(png_size(picture), std::make_pair(c.width, c.height)) << name;
    }
    expect_real_profile_untouched();
}

TEST_F(ShellProcessTest, TheResultCaptureSettlesASyntheticRaid) {
    const fs::path profile = fresh_profile("result.json");
    const fs::path picture = home / "result.png";
    const ProcessRun::Result result =
        run({"--profile-path=" + profile.string(), "--capture=" + picture.string(), "--capture-page=result"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    const engine::Json saved = profile_at(profile);
    ASSERT_TRUE(saved.contains("last_result")) << saved.dump();
    const engine::Json& last = saved["last_result"];
    EXPECT_EQ(last["success"], true);
    EXPECT_EQ(last["reason"], "平安返回营地");
    EXPECT_EQ(last["map_id"], "map_test");
    EXPECT_EQ(last["kills"], 1);
    EXPECT_DOUBLE_EQ(last["elapsed"].get<double>(), 45.0);
    EXPECT_NE(last.dump().find("item_gel"), std::string::npos);
    EXPECT_TRUE(saved["active_raid"].is_null() || saved["active_raid"] == false || !saved.contains("active_raid"));
    expect_real_profile_untouched();
}

TEST_F(ShellProcessTest, TheRaidCaptureEntersTheChosenMap) {
    const fs::path profile = fresh_profile("raid.json");
    const fs::path picture = home / "raid.png";
    const ProcessRun::Result result = run({"--profile-path=" + profile.string(), "--capture=" + picture.string(),
                                           "--capture-page=raid", "--raid-map=map_test"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(png_size(picture), (std::pair<std::uint32_t, std::uint32_t>{960, 540}));
    const engine::Json saved = profile_at(profile);
    EXPECT_EQ(saved["active_raid"], true) << "the departure was saved";
    expect_real_profile_untouched();
}

TEST_F(ShellProcessTest, ARefusedEntryLeavesTheProfileOutOfARaid) {
    const fs::path profile = fresh_profile("poor.json", [](engine::Json& p) { p["coins"] = 10; });
    const fs::path picture = home / "poor.png";
    const ProcessRun::Result result = run({"--profile-path=" + profile.string(), "--capture=" + picture.string(),
                                           "--capture-page=raid", "--raid-map=map_forest"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(png_size(picture), (std::pair<std::uint32_t, std::uint32_t>{960, 540}));
    const engine::Json saved = profile_at(profile);
    EXPECT_EQ(saved["active_raid"], false);
    EXPECT_EQ(saved["coins"], 10);
}

// The seed itself lives in the raid record (checked in process by the raid entry tests).
TEST_F(ShellProcessTest, ATowerRaidWithASeedIsMarkedActive) {
    const fs::path profile = fresh_profile("tower.json");
    const fs::path picture = home / "tower.png";
    const ProcessRun::Result result = run({"--profile-path=" + profile.string(), "--capture=" + picture.string(),
                                           "--capture-page=raid", "--raid-map=map_tower", "--map-seed=ci-seed"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    const engine::Json saved = profile_at(profile);
    EXPECT_EQ(saved["active_raid"], true);
}

TEST_F(ShellProcessTest, TheSecondProfilePathIsUsed) {
    const fs::path first = home / "first.json";
    const fs::path second = fresh_profile("second.json");
    const std::string before = TempDir::read_file(second);
    const fs::path picture = home / "two.png";
    const ProcessRun::Result result = run({"--profile-path=" + first.string(), "--profile-path=" + second.string(),
                                           "--capture=" + picture.string(), "--capture-page=result"});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_FALSE(fs::exists(first));
    EXPECT_NE(TempDir::read_file(second), before) << "the settlement went into the second profile";
    expect_real_profile_untouched();
}

// Without --capture= the other capture switches do nothing: the game runs until it is ended, and
// SIGTERM ends it through its own quit, leaving a whole profile.
TEST_F(ShellProcessTest, WithoutATargetTheGameRunsUntilTerminated) {
    const fs::path profile = fresh_profile("running.json");
    TempDir working;
    const Ended ended =
        run_then_terminate({"--profile-path=" + profile.string(), "--capture-page=settings"}, working.path(),
                           std::chrono::milliseconds(1500));
    EXPECT_TRUE(ended.exited) << "killed by signal " << -ended.status << ": " << ended.err;
    EXPECT_EQ(ended.status, 128 + SIGTERM);
    EXPECT_FALSE(profile_at(profile).is_null()) << "the profile is whole";
    EXPECT_FALSE(fs::exists(profile.string() + ".tmp"));
    EXPECT_TRUE(fs::is_empty(working.path()));
    expect_real_profile_untouched();
}

// An empty profile path names no file: the game refuses it at once.
TEST_F(ShellProcessTest, AnEmptyProfilePathWritesNothingAnywhere) {
    TempDir working;
    // The wait is only a bound: the game must end by itself, however slow the build starts.
    const Ended ended = run_then_terminate({"--profile-path="}, working.path(), std::chrono::seconds(60));
    EXPECT_TRUE(ended.exited) << ended.err;
    EXPECT_EQ(ended.status, CommandLine::USAGE_STATUS);
    EXPECT_TRUE(fs::is_empty(working.path())) << "no stray profile files where the game was started";
    EXPECT_FALSE(fs::exists(home / "data"));
    expect_real_profile_untouched();
}

// The command line answers before the game starts: the switch list, or one line naming a switch
// that is unknown or whose value names nothing, and in each case no profile read or written. A
// screenshot that cannot be written is a failure.
TEST_F(ShellProcessTest, TheCommandLineAnswersBeforeAnythingStarts) {
    const fs::path folder = home / "folder";
    fs::create_directories(folder);
    const std::string unwritten = (home / "unwritten.png").string();
    const struct {
        std::vector<std::string> arguments;
        int exit_status;
        std::string out;  // the whole standard output, or for --help its first line
        std::string err;
    } cases[] = {
        {{"--help"}, 0, "slime_raid [switch...]", ""},
        {{"--profile=x"}, 2, "", "unknown switch \"--profile=x\" (--help lists the switches)\n"},
        {{"--verify-config=1"}, 2, "", "unknown switch \"--verify-config=1\" (--help lists the switches)\n"},
        {{"--capture-wide", "capture"}, 2, "", "unknown switch \"capture\" (--help lists the switches)\n"},
        {{"--raid-map=bogus"}, 2, "", "--raid-map=bogus names no map of the pack\n"},
        {{"--raid-map="}, 2, "", "--raid-map= names no map of the pack\n"},
        {{"--capture=" + unwritten, "--capture-page=bogus"}, 2, "", "--capture-page=bogus names no screenshot kind\n"},
        {{"--profile-path=" + folder.string()}, 2, "",
         "--profile-path=" + folder.string() + " names a folder, not a profile file\n"},
        {{"--profile-path=/dev/null"}, 2, "", "--profile-path=/dev/null names a device, not a profile file\n"},
        {{"--profile-path="}, 2, "", "--profile-path= names no file\n"},
        {{"--capture=" + unwritten, "--capture-size=600x400"}, 2, "",
         "--capture-size=600x400 is outside 640x360 to 8192x8192\n"},
        {{"--capture=" + unwritten, "--capture-size=720*960"}, 2, "",
         "--capture-size=720*960 names no size WIDTHxHEIGHT\n"},
        {{"--capture=/dev/full"}, 1, "UI_CAPTURE 1 /dev/full pixels=(960, 540) logical=(960, 540)\n", ""},
    };
    int row = 0;
    for (const auto& c : cases) {
        const fs::path profile = fresh_profile("row" + std::to_string(row++) + ".json");
        const std::string before = TempDir::read_file(profile);
        std::vector<std::string> arguments{"--profile-path=" + profile.string()};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProcessRun::Result result = run(arguments);
        const std::string what = c.arguments.front();
        EXPECT_EQ(result.exit_status, c.exit_status) << what << ": " << result.err;
        EXPECT_EQ(result.err, c.err) << what;
        if (c.arguments.front() == CommandLine::HELP) {
            EXPECT_TRUE(result.out.starts_with(c.out + "\n")) << result.out;
            for (const CommandLine::Switch& s : CommandLine::switches()) {
                EXPECT_NE(result.out.find("\n  " + std::string(s.text) + std::string(s.value) + " "), std::string::npos)
                    << s.text;
            }
        } else {
            EXPECT_EQ(result.out, c.out) << what;
        }
        EXPECT_EQ(TempDir::read_file(profile), before) << what << ": the profile must not change";
        EXPECT_FALSE(fs::exists(unwritten)) << what;
    }
    EXPECT_TRUE(fs::is_empty(folder));
    expect_real_profile_untouched();
    EXPECT_FALSE(fs::exists(home / "data")) << "no data folder was even made";
}

}  // namespace
}  // namespace game

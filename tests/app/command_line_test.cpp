/*
 * Checks how program arguments become settings and which of them stop the game before it starts. A
 * CommandLine is built from a list of arguments and read through its getters; answer_switches()
 * then judges the switch names, and answer_values() judges the values, with the config catalog for
 * map names. An answer carries a text, an exit status and an error flag, while no answer means
 * that the start may go on. The last tests hold the help text, the README and the captures script
 * to the same lists of switches and kinds that the code uses.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "core/config/config_catalog.h"
#include "engine/sdl/sdl_image_decoder.h"
#include "support/temp_dir.h"

namespace game {
namespace {

using Arguments = std::vector<std::string>;

// Getters that return nullopt keep "not given" apart from "given but empty". The seed and the
// capture page have no such state: they fall back to an empty text and to "lobby".
TEST(CommandLineTest, NothingGivenMeansTheDefaults) {
    const CommandLine none;
    EXPECT_FALSE(none.verify_config());
    EXPECT_EQ(none.profile_path(), std::nullopt);
    EXPECT_EQ(none.raid_map(), std::nullopt);
    EXPECT_EQ(none.map_seed(), "");
    EXPECT_FALSE(none.title_large_copy());
    EXPECT_EQ(none.capture_target(), std::nullopt);
    EXPECT_EQ(none.capture_page(), "lobby");
    EXPECT_EQ(none.capture_wide_count(), 0);
    EXPECT_EQ(none.capture_size(), std::nullopt);
}

// Each switch differs from its default here, so a getter that ignored its argument would fail. The
// seed holds a space to show that a value is not cut at blanks.
TEST(CommandLineTest, EverySwitchIsRead) {
    const CommandLine line(Arguments{"--verify-config", "--profile-path=/tmp/p.json", "--raid-map=map_tower",
                                     "--map-seed=seed 7", "--title-large-copy", "--capture=/tmp/shot.png",
                                     "--capture-page=settings", "--capture-wide", "--capture-size=1260x540"});
    EXPECT_TRUE(line.verify_config());
    EXPECT_EQ(line.profile_path(), "/tmp/p.json");
    EXPECT_EQ(line.raid_map(), "map_tower");
    EXPECT_EQ(line.map_seed(), "seed 7");
    EXPECT_TRUE(line.title_large_copy());
    EXPECT_EQ(line.capture_target(), "/tmp/shot.png");
    EXPECT_EQ(line.capture_page(), "settings");
    EXPECT_EQ(line.capture_wide_count(), 1);
    EXPECT_EQ(line.capture_size(), (CommandLine::WindowSize{1260, 540}));
}

// Repeats are settled switch by switch: /b.json replaces /a.json, while the map given between them
// stays. --capture-wide is the exception, as its repeats are counted.
TEST(CommandLineTest, TheLastValueWinsAndAnEmptyOneIsStillGiven) {
    const CommandLine two(Arguments{"--profile-path=/a.json", "--raid-map=map_rift", "--profile-path=/b.json",
                                    "--capture-page=bag", "--capture-page=", "--capture-wide", "--capture-wide",
                                    "--capture-size=1260x540", "--capture-size=720x960"});
    EXPECT_EQ(two.profile_path(), "/b.json");
    EXPECT_EQ(two.raid_map(), "map_rift");
    EXPECT_EQ(two.capture_page(), "lobby");  // the last value is empty
    EXPECT_EQ(two.capture_wide_count(), 2);
    EXPECT_EQ(two.capture_size(), (CommandLine::WindowSize{720, 960}));

    // An empty profile path is a path that fails, never a way back to the real profile.
    const CommandLine empty(Arguments{"--profile-path=/a.json", "--profile-path=", "--capture=", "--raid-map="});
    // An empty value still replaces the earlier /a.json and is kept as an empty text, not turned
    // into nullopt. A caller must therefore test for presence, not for emptiness.
    EXPECT_EQ(empty.profile_path(), std::optional<std::string>(""));
    EXPECT_EQ(empty.capture_target(), std::optional<std::string>(""));
    EXPECT_EQ(empty.raid_map(), std::optional<std::string>(""));

    // The value is the rest of the argument, whatever it holds.
    EXPECT_EQ(CommandLine(Arguments{"--map-seed==a=b "}).map_seed(), "=a=b ");
}

// Near misses match no switch: they change nothing the game reads, and before the game starts
// each is refused as an unknown switch (the platform's own -psn_ argument excepted).
TEST(CommandLineTest, NearMissesMatchNoSwitchAndAreRefused) {
    // Each entry is one whole argument and misses a switch by little: a value on a switch that
    // takes none, a missing "=", a longer name, one dash, upper case, a stray blank.
    // "--capture-size 720x960" is a single argument with a space in it, so it is no size either.
    const Arguments misses{"--verify-config=1", "--verify-configs", "-verify-config", "--VERIFY-CONFIG",
                           "--title-large-copy ", "--capture-wide=1", "--profile-path", "--capture",
                           "--capture-pages=x", "capture=/x.png", "--raid-map", "--unknown", "", "--help=1", "-h",
                           "--capture-size", "--capture-sizes=720x960", "--capture-size 720x960"};
    for (const std::string& miss : misses) {
        // The valid switch in front shows that a known argument does not keep a later unknown one
        // from being refused.
        const auto answer = CommandLine(Arguments{"--verify-config", miss}).answer_switches();
        ASSERT_TRUE(answer) << miss;
        EXPECT_EQ(answer->exit_status, CommandLine::USAGE_STATUS) << miss;
        EXPECT_TRUE(answer->error);
        EXPECT_EQ(answer->text, "unknown switch \"" + miss + "\" (--help lists the switches)");
    }
    // No answer here means that the start goes on, although -psn_0_1 is no listed switch.
    EXPECT_FALSE(CommandLine(Arguments{"-psn_0_1", "--verify-config"}).answer_switches());

    // All misses go in together, without one exact switch among them, so each getter has to report
    // its default.
    Arguments all = misses;
    all.push_back("-psn_0_1");
    const CommandLine line(all);
    EXPECT_FALSE(line.verify_config());
    EXPECT_FALSE(line.title_large_copy());
    EXPECT_EQ(line.capture_wide_count(), 0);
    EXPECT_EQ(line.profile_path(), std::nullopt);
    EXPECT_EQ(line.capture_target(), std::nullopt);
    EXPECT_EQ(line.capture_page(), "lobby");
    EXPECT_EQ(line.raid_map(), std::nullopt);
    EXPECT_EQ(line.capture_size(), std::nullopt);

    // "--capture-page=" and "--capture-wide" are no screenshot target.
    const CommandLine page_only(Arguments{"--capture-page=settings", "--capture-wide"});
    EXPECT_EQ(page_only.capture_target(), std::nullopt);
    EXPECT_EQ(page_only.capture_page(), "settings");
}

TEST(CommandLineTest, TheProgramNameIsNoUserArgument) {
    // The first slot holds a real switch on purpose: it must be dropped for its position, whatever
    // it says. The count of 2 leaves the closing null pointer out.
    const char* argv[] = {"--verify-config", "--capture=/tmp/a.png", nullptr};
    const CommandLine line = CommandLine::from_main(2, argv);
    EXPECT_EQ(line.arguments(), Arguments{"--capture=/tmp/a.png"});
    EXPECT_FALSE(line.verify_config());
    // A count of zero with a null array must give an empty list, so the skipping of the first slot
    // has to cope with there being none.
    EXPECT_TRUE(CommandLine::from_main(0, nullptr).arguments().empty());
}

TEST(CommandLineTest, HelpListsEverySwitchOnALineOfItsOwn) {
    // Help wins over the unknown switch before it: status 0 and no error, where --bogus alone
    // would be refused.
    const auto answer = CommandLine(Arguments{"--bogus", "--help"}).answer_switches();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->exit_status, 0);
    EXPECT_FALSE(answer->error);
    const std::string& text = answer->text;
    std::size_t lines = 0;
    for (const char c : text) lines += c == '\n';
    // The newlines equal the switches, not the lines, because the last line ends without one:
    // three switches would make four lines with the heading, and three newlines.
    EXPECT_EQ(lines, CommandLine::switches().size()) << "a heading, then one line per switch";
    for (const CommandLine::Switch& s : CommandLine::switches()) {
        // The newline and two blanks in front tie the switch to the start of a line, and the blank
        // behind it keeps a longer name from passing for a shorter one.
        EXPECT_NE(text.find("\n  " + std::string(s.text) + std::string(s.value) + " "), std::string::npos) << s.text;
        EXPECT_FALSE(s.help.empty());
    }
    // Every switch the game reads is listed.
    for (const std::string_view known : {CommandLine::VERIFY_CONFIG, CommandLine::PROFILE_PATH, CommandLine::RAID_MAP,
                                         CommandLine::MAP_SEED, CommandLine::TITLE_LARGE_COPY, CommandLine::CAPTURE,
                                         CommandLine::CAPTURE_PAGE, CommandLine::CAPTURE_WIDE,
                                         CommandLine::CAPTURE_SIZE, CommandLine::CONTENT_PREVIEW}) {
        // The loop above walks the table and cannot notice a constant that is absent from it, so
        // the constants are named by hand. A new switch needs an entry here to be covered.
        EXPECT_NE(text.find("  " + std::string(known)), std::string::npos) << known;
    }
    // So does the README.
    const std::string readme = fixture::TempDir::read_file(std::filesystem::path(SLIME_SOURCE_ROOT) / "README.md");
    for (const CommandLine::Switch& s : CommandLine::switches()) {
        // The search takes the opening backtick and the switch without its value form, so the
        // README may word the value differently.
        EXPECT_NE(readme.find("`" + std::string(s.text)), std::string::npos) << s.text << " is missing from the README";
    }
}

TEST(CommandLineTest, ValuesThatNameNothingAreRefused) {
    static const engine::SdlImageDecoder images;
    ConfigCatalog catalog(SLIME_SOURCE_ROOT, images);
    ASSERT_EQ(catalog.load_pack(), ConfigCatalog::LoadStatus::ok) << catalog.last_error();
    fixture::TempDir folder;
    const std::string folder_path = "--profile-path=" + folder.path().string();
    // Limits are inclusive: 640x360 and 8192x8192 pass, 639 or 8193 wide does not. Leading zeros
    // are allowed, signs and blanks are not. 4294968256 is 2^32 + 960 and would wrap to a legal
    // 960 in 32 bits, so it must be refused as no size. The map name with a zero byte is built
    // with its length, 14, since the text would otherwise end at that byte; the refusal shows such
    // bytes escaped.
    const struct {
        Arguments arguments;
        std::string refusal;  // empty when the values are fine
    } cases[] = {
        {{}, ""},
        {{"--raid-map=map_tower", "--capture-page=raid_rift", "--map-seed=", "--capture="}, ""},
        {{"--capture-page="}, ""},  // the lobby
        {{"--profile-path=" + (folder / "missing/dir/p.json").string()}, ""},  // made by the game
        {{"--raid-map=bogus"}, "--raid-map=bogus names no map of the pack"},
        {{"--raid-map=map_forest", "--raid-map="}, "--raid-map= names no map of the pack"},
        {{"--capture-page=Lobby"}, "--capture-page=Lobby names no screenshot kind"},
        {{folder_path}, folder_path + " names a folder, not a profile file"},
        {{"--profile-path=/dev/zero"}, "--profile-path=/dev/zero names a device, not a profile file"},
        {{"--profile-path="}, "--profile-path= names no file"},
        {{std::string("--raid-map=a\0\x1b", 14)}, "--raid-map=a\\u0000\\u001b names no map of the pack"},
        // A capture's window: the least window up to the largest side, written WIDTHxHEIGHT.
        {{"--capture-size=1260x540"}, ""},
        {{"--capture-size=640x360"}, ""},
        {{"--capture-size=8192x8192"}, ""},
        {{"--capture-size=0720x0960"}, ""},
        {{"--capture-size=639x853"}, "--capture-size=639x853 is outside 640x360 to 8192x8192"},
        {{"--capture-size=1260x359"}, "--capture-size=1260x359 is outside 640x360 to 8192x8192"},
        {{"--capture-size=8193x540"}, "--capture-size=8193x540 is outside 640x360 to 8192x8192"},
        {{"--capture-size=0x0"}, "--capture-size=0x0 is outside 640x360 to 8192x8192"},
        {{"--capture-size=720x960", "--capture-size=200x100"}, "--capture-size=200x100 is outside 640x360 to 8192x8192"},
        {{"--capture-size="}, "--capture-size= names no size WIDTHxHEIGHT"},
        {{"--capture-size=1260X540"}, "--capture-size=1260X540 names no size WIDTHxHEIGHT"},
        {{"--capture-size=1260x"}, "--capture-size=1260x names no size WIDTHxHEIGHT"},
        {{"--capture-size=x540"}, "--capture-size=x540 names no size WIDTHxHEIGHT"},
        {{"--capture-size=+960x540"}, "--capture-size=+960x540 names no size WIDTHxHEIGHT"},
        {{"--capture-size=960x-540"}, "--capture-size=960x-540 names no size WIDTHxHEIGHT"},
        {{"--capture-size= 960x540"}, "--capture-size= 960x540 names no size WIDTHxHEIGHT"},
        {{"--capture-size=960x540 "}, "--capture-size=960x540  names no size WIDTHxHEIGHT"},
        {{"--capture-size=960x540x2"}, "--capture-size=960x540x2 names no size WIDTHxHEIGHT"},
        {{"--capture-size=1.5e3x540"}, "--capture-size=1.5e3x540 names no size WIDTHxHEIGHT"},
        {{"--capture-size=4294968256x540"}, "--capture-size=4294968256x540 names no size WIDTHxHEIGHT"},
        {{"--capture-size=960\nx540"}, "--capture-size=960\\u000ax540 names no size WIDTHxHEIGHT"},
    };
    // The last argument labels a failure and also picks the size cases below, so a new case should
    // put the argument it is about at the end.
    for (const auto& c : cases) {
        const auto answer = CommandLine(c.arguments).answer_values(&catalog);
        const std::string what = c.arguments.empty() ? "nothing" : c.arguments.back();
        // An empty refusal stands for no answer at all, so presence is compared first and the text
        // is read only where there is one.
        ASSERT_EQ(answer.has_value(), !c.refusal.empty()) << what;
        if (answer) {
            EXPECT_EQ(answer->text, c.refusal);
            EXPECT_EQ(answer->exit_status, CommandLine::USAGE_STATUS);
            EXPECT_TRUE(answer->error);
        }
        // The game never sets a window of a refused size.
        if (what.starts_with(CommandLine::CAPTURE_SIZE)) {
            // Checked both ways: the getter itself gives nullopt for a refused size and a value
            // for an accepted one, so code that reads it without calling answer_values() gets no
            // bad size.
            EXPECT_EQ(CommandLine(c.arguments).capture_size().has_value(), c.refusal.empty()) << what;
        }
    }
    // The profile path under missing/dir was accepted above, and judging it must not have created
    // those folders.
    EXPECT_FALSE(std::filesystem::exists(folder / "missing")) << "checking makes nothing";
    // Without a pack no map can be judged; the failure screen says why.
    EXPECT_FALSE(CommandLine(Arguments{"--raid-map=bogus"}).answer_values(nullptr));
}

// The screenshot kinds are those scripts/captures runs, one for one.
TEST(CommandLineTest, CaptureKindsAreTheKindsOfTheCapturesScript) {
    const std::string script = fixture::TempDir::read_file(std::filesystem::path(SLIME_SOURCE_ROOT) / "scripts/captures");
    const std::size_t start = script.find("KINDS=\"\n");
    ASSERT_NE(start, std::string::npos);
    // The marker is eight characters long, so start + 7 is the line break just behind the opening
    // quote. Searching from there finds the closing quote; from start it would find the opening
    // one.
    const std::size_t end = script.find('"', start + 7);
    std::istringstream lines(script.substr(start + 7, end - start - 7));
    std::set<std::string> in_script;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name, kind;
        // A line counts when it has two words, and the second is the kind; further switches are
        // ignored. The empty first line falls out here. Several pictures may share a kind, which
        // the set folds into one.
        if (words >> name >> kind) in_script.insert(kind);
    }
    const auto kinds = CommandLine::capture_kinds();
    // Equal sets catch both a kind the script never runs and one the game does not know.
    EXPECT_EQ(in_script, std::set<std::string>(kinds.begin(), kinds.end()));
    // The set above would hide a repeated kind, so its size is compared with that of the list
    // itself.
    EXPECT_EQ(std::set<std::string>(kinds.begin(), kinds.end()).size(), kinds.size()) << "no kind twice";
}

}  // namespace
}  // namespace game

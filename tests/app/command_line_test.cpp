#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace game {
namespace {

using Arguments = std::vector<std::string>;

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
}

TEST(CommandLineTest, EverySwitchIsRead) {
    const CommandLine line(Arguments{"--verify-config", "--profile-path=/tmp/p.json", "--raid-map=map_tower",
                                     "--map-seed=seed 7", "--title-large-copy", "--capture=/tmp/shot.png",
                                     "--capture-page=settings", "--capture-wide"});
    EXPECT_TRUE(line.verify_config());
    EXPECT_EQ(line.profile_path(), "/tmp/p.json");
    EXPECT_EQ(line.raid_map(), "map_tower");
    EXPECT_EQ(line.map_seed(), "seed 7");
    EXPECT_TRUE(line.title_large_copy());
    EXPECT_EQ(line.capture_target(), "/tmp/shot.png");
    EXPECT_EQ(line.capture_page(), "settings");
    EXPECT_EQ(line.capture_wide_count(), 1);
}

TEST(CommandLineTest, TheLastValueWinsAndAnEmptyOneIsStillGiven) {
    const CommandLine two(Arguments{"--profile-path=/a.json", "--raid-map=map_rift", "--profile-path=/b.json",
                                    "--capture-page=bag", "--capture-page=", "--capture-wide", "--capture-wide"});
    EXPECT_EQ(two.profile_path(), "/b.json");
    EXPECT_EQ(two.raid_map(), "map_rift");
    EXPECT_EQ(two.capture_page(), "lobby");  // the last value is empty
    EXPECT_EQ(two.capture_wide_count(), 2);

    // An empty profile path is a path that fails, never a way back to the real profile.
    const CommandLine empty(Arguments{"--profile-path=/a.json", "--profile-path=", "--capture=", "--raid-map="});
    EXPECT_EQ(empty.profile_path(), std::optional<std::string>(""));
    EXPECT_EQ(empty.capture_target(), std::optional<std::string>(""));
    EXPECT_EQ(empty.raid_map(), std::optional<std::string>(""));

    // The value is the rest of the argument, whatever it holds.
    EXPECT_EQ(CommandLine(Arguments{"--map-seed==a=b "}).map_seed(), "=a=b ");
}

TEST(CommandLineTest, NearMissesAndUnknownArgumentsAreIgnored) {
    const CommandLine line(Arguments{"--verify-config=1", "--verify-configs", "-verify-config", "--VERIFY-CONFIG",
                                     "--title-large-copy ", "--capture-wide=1", "--profile-path", "--capture",
                                     "--capture-pages=x", "capture=/x.png", "--raid-map", "--unknown", "", "-psn_0_1"});
    EXPECT_FALSE(line.verify_config());
    EXPECT_FALSE(line.title_large_copy());
    EXPECT_EQ(line.capture_wide_count(), 0);
    EXPECT_EQ(line.profile_path(), std::nullopt);
    EXPECT_EQ(line.capture_target(), std::nullopt);
    EXPECT_EQ(line.capture_page(), "lobby");
    EXPECT_EQ(line.raid_map(), std::nullopt);

    // "--capture-page=" and "--capture-wide" are no screenshot target.
    const CommandLine page_only(Arguments{"--capture-page=settings", "--capture-wide"});
    EXPECT_EQ(page_only.capture_target(), std::nullopt);
    EXPECT_EQ(page_only.capture_page(), "settings");
}

TEST(CommandLineTest, TheProgramNameIsNoUserArgument) {
    const char* argv[] = {"--verify-config", "--capture=/tmp/a.png", nullptr};
    const CommandLine line = CommandLine::from_main(2, argv);
    EXPECT_EQ(line.arguments(), Arguments{"--capture=/tmp/a.png"});
    EXPECT_FALSE(line.verify_config());
    EXPECT_TRUE(CommandLine::from_main(0, nullptr).arguments().empty());
}

}  // namespace
}  // namespace game

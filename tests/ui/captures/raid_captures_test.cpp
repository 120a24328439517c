/*
 * Each raid screenshot kind starts the shell with the capture options, and the test checks the
 * raid page, its HUD and the open windows at 0.85 s. Another 0.2 s then has to bring one picture
 * and one success line.
 */
#include <gtest/gtest.h>

#include "ui/camp_fixture.h"

namespace game::camp_test {
namespace {

struct CaptureCase {
    const char* kind;
    // Empty when the raid is to be seen without a window over it.
    std::vector<std::string> windows;
};

// Each raid screenshot kind shows the raid page with its HUD and the named windows when the
// picture is taken, then exits.
class RaidCapturesTest : public CampTest, public ::testing::WithParamInterface<CaptureCase> {};

TEST_P(RaidCapturesTest, TheRaidAndItsWindowsAreOnScreenWhenThePictureIsTaken) {
    const CaptureCase& c = GetParam();
    start({"--capture=" + (home / "shot.png").string(), std::string("--capture-page=") + c.kind}, [this](GameApp& a) {
        ShellBuilders::install(a);
        a.set_save_files(files);
    });
    seconds(0.85);
    EXPECT_EQ(app->page_kind(), PageKind::RAID);
    // The page kind alone would not show that the raid got its HUD, so the HUD is checked as well.
    EXPECT_NE(app->hud(), nullptr);
    EXPECT_EQ(window_kinds(), c.windows);
    seconds(0.2);
    EXPECT_EQ(platform.captures, 1);
    ASSERT_EQ(out.size(), 1u);
    // The 0 after the tag is part of the expected prefix, so a line with another status fails.
    EXPECT_EQ(out[0].rfind("UI_CAPTURE 0 ", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RaidCapturesTest,
                         ::testing::Values(CaptureCase{"raid", {}}, CaptureCase{"raid_static", {}},
                                           CaptureCase{"raid_tower", {}}, CaptureCase{"raid_statuses", {}}, CaptureCase{"map", {"map"}},
                                           CaptureCase{"map_tower", {"map"}}, CaptureCase{"map_static", {"map"}},
                                           CaptureCase{"quick_potion", {"quick_potion"}}),
                         [](const ::testing::TestParamInfo<CaptureCase>& info) { return std::string(info.param.kind); });

}  // namespace
}  // namespace game::camp_test

/*
 * These tests start the shell with the capture command-line options, once for each screenshot kind
 * in the table, and let time run to just before the picture. At that point they compare the page
 * and the open windows with the table, then run on past the capture and check that one picture was
 * taken and one success line printed. The screen has to be read before the capture, because the
 * run ends with it.
 */
#include <gtest/gtest.h>

#include "ui/camp_fixture.h"

namespace game::camp_test {
namespace {

struct CaptureCase {
    const char* kind;
    const char* page;
    // Names in the order the shell lists its overlays: "abandon" expects settings first and then
    // the confirm window opened from it.
    std::vector<std::string> windows;
};

// Each camp screenshot kind shows its page and windows when the picture is taken, then exits.
class CampCapturesTest : public CampTest, public ::testing::WithParamInterface<CaptureCase> {};

TEST_P(CampCapturesTest, TheKindIsOnScreenWhenThePictureIsTaken) {
    const CaptureCase& c = GetParam();
    start({"--capture=" + (home / "shot.png").string(), std::string("--capture-page=") + c.kind}, [this](GameApp& a) {
        ShellBuilders::install(a);
        a.set_save_files(files);
    });
    // 0.85 s is long enough for the page and windows to be set up but still short of the capture,
    // as the zero count below proves. The next 0.2 s, 1.05 s in all, must contain it.
    seconds(0.85);
    EXPECT_EQ(to_string(app->page_kind()), c.page);
    EXPECT_EQ(window_kinds(), c.windows);
    EXPECT_EQ(platform.captures, 0);
    seconds(0.2);
    EXPECT_EQ(platform.captures, 1);
    ASSERT_EQ(out.size(), 1u);
    // Calling rfind with position 0 tests for a prefix, so the rest of the line is free to vary.
    EXPECT_EQ(out[0].rfind("UI_CAPTURE 0 ", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CampCapturesTest,
                         ::testing::Values(CaptureCase{"lobby", "lobby", {}}, CaptureCase{"loadout", "loadout", {}},
                                           CaptureCase{"map_select", "loadout", {"map_select"}},
                                           CaptureCase{"slime_preview_liaoxing", "lobby", {"slime_select"}},
                                           CaptureCase{"picker_armor", "loadout", {"picker"}},
                                           CaptureCase{"quantity", "loadout", {"quantity"}},
                                           CaptureCase{"confirm", "loadout", {"confirm"}},
                                           CaptureCase{"tower_next", "lobby", {"confirm"}},
                                           CaptureCase{"not_available", "lobby", {"exchange"}},
                                           CaptureCase{"settings_raid", "raid", {"settings"}},
                                           CaptureCase{"abandon", "raid", {"settings", "confirm"}},
                                           CaptureCase{"result_death", "result", {}}),
                         [](const ::testing::TestParamInfo<CaptureCase>& info) { return std::string(info.param.kind); });

}  // namespace
}  // namespace game::camp_test

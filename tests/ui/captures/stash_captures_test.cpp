/*
 * These tests fill the stash before the shell starts, then check which stash page and window each
 * screenshot kind shows before its picture is taken.
 */
#include <gtest/gtest.h>

#include "ui/stash_fixture.h"

namespace game::camp_test {
namespace {

struct StashCapture {
    const char* kind;
    const char* page_number;
    std::vector<std::string> windows;
};

// Each screenshot kind of the stash shows what it is named after when the picture is taken.
class StashCapturesTest : public StashTest, public ::testing::WithParamInterface<StashCapture> {};

TEST_P(StashCapturesTest, TheKindIsOnScreenWhenThePictureIsTaken) {
    const StashCapture& c = GetParam();
    // Twenty distinct items are enough to spread the stash over two pages, which both "2 / 2" and
    // "1 / 2" rely on. They are given before start so that the shell loads them.
    give(distinct(20));
    start({"--capture=" + (home / "shot.png").string(), std::string("--capture-page=") + c.kind}, [this](GameApp& a) {
        ShellBuilders::install(a);
        a.set_save_files(files);
    });
    seconds(0.85);
    EXPECT_EQ(app->page_kind(), PageKind::STASH);
    EXPECT_EQ(window_kinds(), c.windows);
    // The label is looked up from the page rather than with text(), which would search the
    // bulk_sell window when that lies on top.
    EXPECT_EQ(dynamic_cast<Label*>(app->page()->find_child("StashPageNumber", true))->get_text(), c.page_number);
    seconds(0.2);
    EXPECT_EQ(platform.captures, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StashCapturesTest,
                         ::testing::Values(StashCapture{"stash_page2", "2 / 2", {}},
                                           StashCapture{"bulk_sell", "1 / 2", {"bulk_sell"}}),
                         [](const ::testing::TestParamInfo<StashCapture>& info) { return std::string(info.param.kind); });

}  // namespace
}  // namespace game::camp_test

/*
 * Drives the shell's window, notice and look-up calls through FakeShell and reads the outcome back
 * from its overlay list, notices and refresh count. Each test gets its own shell with a new
 * session on an in-memory profile, so nothing opened or reported in one test reaches the next.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "features/session/profile_value.h"
#include "shell/fake_shell.h"

namespace game::shell_test {
namespace {

class GameShellTest : public ::testing::Test {
protected:
    // start_session stores the session before setting it up, so last_error can be read even when
    // setup is refused. A fatal failure here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(shell.start_session()) << shell.session()->last_error(); }

    std::vector<WindowKind> windows() const {
        std::vector<WindowKind> kinds;
        for (const OverlayEntry& entry : shell.overlays()) kinds.push_back(entry.kind);
        return kinds;
    }

    FakeShell shell;
};

TEST_F(GameShellTest, TheItemWindowTogglesOnItsItemAndTheBagOpensOnlyInARaidWithNothingOver) {
    shell.open_item("item_heal_small", ItemContext::STASH);
    // Asking for another item leaves one ITEM window, not two, and its payload now names the new
    // item.
    shell.open_item("item_gel", ItemContext::STASH);
    ASSERT_EQ(windows(), (std::vector<WindowKind>{WindowKind::ITEM}));
    EXPECT_EQ(shell.overlays().back().payload->item_id, "item_gel");
    shell.open_item("item_gel", ItemContext::STASH);
    EXPECT_TRUE(shell.overlays().empty()) << "a second tap on the item shown closes it";

    // The fake starts on the LOBBY page, so the first call is refused for its page and the one
    // under MAP for the open window.
    shell.open_bag();
    EXPECT_TRUE(shell.overlays().empty()) << "not on a camp page";
    shell.show_page(PageKind::RAID);
    shell.open_window(WindowKind::MAP);
    shell.open_bag();
    EXPECT_EQ(windows(), (std::vector<WindowKind>{WindowKind::MAP}));
    shell.clear_overlays();
    shell.open_bag();
    EXPECT_EQ(windows(), (std::vector<WindowKind>{WindowKind::BAG}));
    EXPECT_EQ(shell.top_window_kind(), WindowKind::BAG);
    EXPECT_TRUE(shell.has_window(WindowKind::BAG));
    EXPECT_FALSE(shell.has_window(WindowKind::ITEM));
}

TEST_F(GameShellTest, AQuantityWithNothingToChooseIsANoticeAndAnActionReportsTheSessionsError) {
    shell.quantity_action("卖出", 0, 0, [](std::int64_t) {});
    EXPECT_TRUE(shell.overlays().empty());
    EXPECT_EQ(shell.notices, (std::vector<std::string>{std::string(GameShell::NOTHING_TO_CHOOSE)}));

    shell.notices.clear();
    // This refused call gives the session an error for action(false) to report in place of the
    // text passed to it.
    ASSERT_FALSE(shell.session()->set_loadout("no_such_item", 1));
    shell.action(false, "不会显示");
    EXPECT_EQ(shell.notices, (std::vector<std::string>{shell.session()->last_error()}));
    EXPECT_EQ(shell.refreshes, 1) << "the page is rebuilt whatever the outcome";
    shell.action(true, "已保存");
    EXPECT_EQ(shell.notices.back(), "已保存");
}

TEST_F(GameShellTest, LookUpsNameEmptySlotsAndUnknownItemsSafely) {
    EXPECT_EQ(shell.item_name(""), GameShell::EMPTY_SLOT);
    EXPECT_EQ(shell.item_name("no_such_item"), GameShell::EMPTY_SLOT);
    EXPECT_EQ(shell.item_icon("no_such_item"), "");
    EXPECT_EQ(shell.item_description("no_such_item"), "");
    EXPECT_EQ(shell.sell_price("no_such_item", 3), 0);
    EXPECT_GT(shell.stash_capacity(), 0);
    EXPECT_FALSE(shell.reduced_motion());
}

}  // namespace
}  // namespace game::shell_test

/*
 * Runs the game with screenshot switches and follows a capture from start to exit: window widened,
 * page reached, windows opened, picture taken, result line put out, quit requested. A test passes
 * its switches to start(), if need be with a callback that prepares the app, then moves time on
 * with frames() or seconds(). The outcome is read from fixture state: platform records window
 * sizes and pictures, out the printed line, tree the quit and its exit code. Failures of the
 * picture or of saving are arranged before start().
 */
#include <gtest/gtest.h>

#include "engine/sdl/sdl_image_decoder.h"
#include "features/session/memory_save_file_system.h"
#include "shell_fixture.h"

namespace game::shell_test {
namespace {

class CaptureTest : public ShellTest {
protected:
    // Lies under the fixture's home. The tests compare it as text and do not open the file.
    std::string target() const { return (home / "shot.png").string(); }
};

TEST_F(CaptureTest, ACaptureOpensItsWindowOverTheLobbyThenSavesAndExits) {
    std::vector<std::string> pages;
    // Giving --capture-wide twice asks for two widenings. Both set 1440x648, so the repeat shows
    // in the list of sizes and in the frames waited, not in the final window.
    GameApp& shell = start({"--capture=" + target(), "--capture-page=settings", "--capture-wide", "--capture-wide"},
                           [&](GameApp& a) {
                               a.register_page(PageKind::LOBBY, [&](GameShell&, engine::Control&, PageKind k) {
                                   pages.emplace_back(to_string(k));
                               });
                           });
    // Each widening waits two frames.
    frames(3);
    EXPECT_EQ(platform.window_sizes, (std::vector<std::pair<int, int>>{{1440, 648}, {1440, 648}}));
    // Two widenings of two frames make four: after three the studio page still stands, and the
    // fourth brings the lobby with the settings window over it.
    EXPECT_EQ(shell.page_kind(), PageKind::STUDIO);
    frames(1);
    EXPECT_EQ(shell.page_kind(), PageKind::LOBBY);
    EXPECT_EQ(pages, (std::vector<std::string>{"lobby"}));
    EXPECT_EQ(shell.top_window_kind(), WindowKind::SETTINGS);
    // The waits add up to 0.9 s: 0.85 s falls just short, and the 0.1 s below makes 0.95 s, just
    // past it.
    seconds(0.85);
    EXPECT_EQ(platform.captures, 0) << "0.6 s and 0.3 s pass first";
    EXPECT_FALSE(tree.is_quit_requested());
    seconds(0.1);
    EXPECT_EQ(platform.captures, 1);
    EXPECT_EQ(platform.capture_path, target());
    // The leading 0 matches the exit code. 648 pixels over 540 logical units is a scale of 1.2, so
    // 1440 pixels give 1200 units of width.
    EXPECT_EQ(out, (std::vector<std::string>{"UI_CAPTURE 0 " + target() + " pixels=(1440, 648) logical=(1200, 540)"}));
    EXPECT_TRUE(tree.is_quit_requested());
    EXPECT_EQ(tree.get_exit_code(), 0);
}

TEST_F(CaptureTest, AFileThatIsNotWrittenExitsWithOne) {
    // The failed picture still gets its line, with 1 in place of 0, and the same 1 becomes the
    // exit code.
    platform.capture_ok = false;
    start({"--capture=" + target(), "--capture-page=stash_item"});
    // With no widening to wait for, page and window are there once start() returns. Both are
    // asserted because the reads of back() and its payload below depend on them.
    ASSERT_EQ(app->page_kind(), PageKind::STASH);
    ASSERT_EQ(app->top_window_kind(), WindowKind::ITEM);
    EXPECT_EQ(app->overlays().back().payload->item_id, "item_heal_small");
    EXPECT_EQ(app->overlays().back().payload->context, ItemContext::STASH);
    seconds(1.0);
    EXPECT_EQ(out, (std::vector<std::string>{"UI_CAPTURE 1 " + target() + " pixels=(960, 540) logical=(960, 540)"}));
    EXPECT_EQ(tree.get_exit_code(), 1);
}

TEST_F(CaptureTest, WithoutATargetTheOtherSwitchesDoNothing) {
    start({"--capture-page=settings", "--capture-wide"});
    // Longer than the 0.9 s a capture takes, so a picture that was going to come would have come.
    seconds(1.5);
    EXPECT_EQ(app->page_kind(), PageKind::STUDIO);
    EXPECT_TRUE(app->overlays().empty());
    EXPECT_TRUE(platform.window_sizes.empty());
    EXPECT_EQ(platform.captures, 0);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(tree.is_quit_requested());
}

// The raid's first frame can take longer than the whole wait (a large map built on a slow
// machine); its windows must still be open when the picture is taken.
TEST_F(CaptureTest, ARaidFrameSlowerThanTheWaitStillOpensItsWindowsBeforeThePicture) {
    start({"--capture=" + target(), "--capture-page=bag_item"});
    ASSERT_TRUE(app->transitioning());
    frames(1, 0.7);
    // 0.7 s + 0.25 s is past 0.9 s, yet no picture may exist: the long frame must not use up the
    // time the windows get after opening.
    seconds(0.25);
    ASSERT_EQ(app->page_kind(), PageKind::RAID);
    ASSERT_EQ(app->overlays().size(), 2u);
    EXPECT_EQ(app->overlays().front().kind, WindowKind::BAG);
    EXPECT_EQ(app->overlays().back().kind, WindowKind::ITEM);
    EXPECT_EQ(platform.captures, 0);
    seconds(0.4);
    EXPECT_EQ(platform.captures, 1);
    EXPECT_EQ(app->overlays().size(), 2u) << "still open when taken";
}

TEST_F(CaptureTest, TheResultCaptureSettlesAndShowsItsRaidWithoutTheRoutersSwitch) {
    std::vector<std::string> pages;
    GameApp& shell = start({"--capture=" + target(), "--capture-page=result"}, [&](GameApp& a) {
        a.register_page(PageKind::RESULT, [&](GameShell&, engine::Control&, PageKind k) { pages.emplace_back(to_string(k)); });
    });
    ASSERT_EQ(shell.page_kind(), PageKind::RESULT);
    EXPECT_FALSE(shell.transitioning());
    ASSERT_TRUE(shell.session()->raid.result);
    EXPECT_EQ(shell.last_result, *shell.session()->raid.result);
    EXPECT_TRUE(shell.last_result.success);
    EXPECT_EQ(shell.last_result.reason, "平安返回营地");
    EXPECT_EQ(shell.last_result.kills, 1);
    EXPECT_DOUBLE_EQ(shell.last_result.elapsed, 45.0);
    EXPECT_EQ(shell.last_result.map_id, "map_test");
    // The shell's copy, the session's result and the stored profile must agree, so the settlement
    // is already saved before the picture.
    EXPECT_EQ(stored_profile()["last_result"], shell.last_result.to_json());
    seconds(1.0);
    EXPECT_EQ(pages, (std::vector<std::string>{"result"})) << "the settlement did not switch pages again";
    EXPECT_EQ(tree.get_exit_code(), 0);
}

TEST_F(CaptureTest, AResultRaidThatCannotBeginExitsWithOneAndNoLine) {
    // Shared by the session that makes the profile and the game started later, so the second finds
    // what the first saved.
    auto files = std::make_shared<MemorySaveFileSystem>();
    // The profile exists; the loadout saves, the raid's departure does not.
    {
        const engine::SdlImageDecoder images;
        ConfigCatalog catalog(SLIME_SOURCE_ROOT, images);
        ASSERT_EQ(catalog.load_pack(), ConfigCatalog::LoadStatus::ok);
        GameSession session(files);
        ASSERT_TRUE(session.setup(catalog, profile_path().string()));
    }
    // Armed after the setup, so that the setup's own opens do not use up the count: the loadout's
    // open passes and the second one, the departure's, fails.
    files->fail_step(SaveFsStep::open, 2);
    start({"--capture=" + target(), "--capture-page=result"}, [&](GameApp& a) { a.set_save_files(files); });
    EXPECT_TRUE(tree.is_quit_requested());
    EXPECT_EQ(tree.get_exit_code(), 1);
    // Lets the usual wait run out, to show that no late picture or line follows the quit.
    seconds(1.0);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(platform.captures, 0);
    EXPECT_FALSE(app->session()->raid.active);
}

}  // namespace
}  // namespace game::shell_test

/*
 * Starts the app and checks what stands afterwards: the node layers, the first page, the profile
 * on disk, the layout, the config check and the failure screen. Where a failure message comes from
 * the catalog or the session, the test first provokes the same failure on that class directly and
 * then expects the app to show and print the same words. A new profile is written while the intro
 * plays, so the tests with a memory file system run frames or call finish_first_save() before they
 * judge the result.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/page_layout.h"
#include "audio/audio_director.h"
#include "engine/core/canvas_layer.h"
#include "engine/sdl/sdl_image_decoder.h"
#include "features/session/memory_save_file_system.h"
#include "platform/ads/rewarded_ad_service.h"
#include "shell_fixture.h"
#include "support/package_copy.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/start/studio_intro.h"

namespace game::shell_test {
namespace {

using StartUpTest = ShellTest;

TEST_F(StartUpTest, BuildsTheLayersInOrderAndShowsTheIntroAtOnce) {
    GameApp& shell = start();
    ASSERT_TRUE(shell.initialized());
    ASSERT_NE(shell.session(), nullptr);
    EXPECT_EQ(shell.session()->save_path(), profile_path().string());
    EXPECT_TRUE(fs::exists(profile_path()));
    EXPECT_EQ(shell.selected_map_id, shell.session()->selected_map());

    auto* layer = dynamic_cast<engine::CanvasLayer*>(shell.get_node("UI"));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->get_layer(), GameApp::UI_LAYER);
    ASSERT_EQ(shell.ui_root()->get_parent(), layer);
    std::vector<std::string> order;
    for (engine::Node* child : shell.ui_root()->get_children()) order.push_back(child->get_name());
    // Comparing the whole list makes an added, missing or moved child fail as well.
    EXPECT_EQ(order, (std::vector<std::string>{"Backdrop", "Page", "OverlayRoot", "NoticeRoot"}));
    EXPECT_EQ(shell.audio()->get_name(), "AudioDirector");
    EXPECT_EQ(shell.audio()->get_parent(), &shell);
    EXPECT_EQ(shell.ads()->get_parent(), &shell);
    // The ad service must work on the shell's own session, not on a second one with its own
    // profile state.
    EXPECT_EQ(shell.ads()->session(), shell.session());

    // The first page without a fade, the intro over the whole viewport and no camp art behind it.
    EXPECT_EQ(shell.page_kind(), PageKind::STUDIO);
    EXPECT_FALSE(shell.transitioning());
    ASSERT_NE(shell.studio_intro(), nullptr);
    EXPECT_EQ(shell.studio_intro()->get_name(), StudioIntro::NODE_NAME);
    EXPECT_EQ(shell.studio_intro()->get_parent(), shell.page());
    EXPECT_FALSE(shell.backdrop()->is_visible());
    EXPECT_FLOAT_EQ(opacity(shell.page()), 1.0f);

    // The theme: the packaged font first, the system families behind it, at weight 650 and size 18.
    const engine::FontDescription& font = Kit::services().font;
    EXPECT_EQ(font.file, "assets/fonts/NotoSansSC.ttf");
    EXPECT_EQ(font.families, (std::vector<std::string>{"Microsoft YaHei", "Noto Sans CJK SC", "sans-serif"}));
    EXPECT_EQ(font.weight, 650);
    EXPECT_DOUBLE_EQ(font.size, 18.0);
    // Kit's services are reached without an instance, so start-up has to point them at the
    // platform of the running app.
    EXPECT_EQ(Kit::services().textures, platform.textures());
}

// A repeated option replaces the earlier one. Neither the first path nor the fixture's default may
// leave a file behind, which shows that the profile is opened after all arguments are read.
TEST_F(StartUpTest, TheLastProfilePathWins) {
    const fs::path first = home / "first.json";
    GameApp& shell = start({"--profile-path=" + first.string(), "--profile-path=" + (home / "second.json").string()});
    ASSERT_NE(shell.session(), nullptr);
    EXPECT_EQ(shell.session()->save_path(), (home / "second.json").string());
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(profile_path()));
    EXPECT_TRUE(fs::exists(home / "second.json"));
}

TEST_F(StartUpTest, VerifyConfigPrintsOneLineAndBuildsNothing) {
    GameApp& shell = start({"--verify-config"});
    const engine::SdlImageDecoder images;
    ConfigCatalog catalog(SLIME_SOURCE_ROOT, images);
    ASSERT_EQ(catalog.load_pack(), ConfigCatalog::LoadStatus::ok);
    // The row count and version are taken from a second catalog, so edits to the pack's rows do
    // not break this test. The table count is fixed here and has to follow when a table is added
    // or removed.
    EXPECT_EQ(out, (std::vector<std::string>{"PACKAGED_CONFIG_OK tables=73 rows=" + std::to_string(catalog.row_count()) +
                                             " version=" + catalog.config_version()}));
    EXPECT_TRUE(err.empty());
    EXPECT_TRUE(tree.is_quit_requested());
    EXPECT_EQ(tree.get_exit_code(), 0);
    // The check ends before any node or session exists, which is why no profile is created either.
    EXPECT_EQ(shell.get_child_count(), 0);
    EXPECT_EQ(shell.session(), nullptr);
    EXPECT_FALSE(fs::exists(profile_path()));
}

// The failure screen: the heading and the owner's message, and nothing else; the error output
// gets the same lines, and for a profile the file it read.
class FailureScreenTest : public ShellTest {
protected:
    // Starts the app on a chosen package with exactly the given arguments; no profile path is
    // added, so the tests pass their own. The platform and the console are set before the app
    // joins the tree, so that lines printed during start-up are caught. The raw pointer is taken
    // before the move, after which the tree owns the app.
    void start_on(const fs::path& package, std::vector<std::string> arguments) {
        auto made = std::make_unique<GameApp>(CommandLine(std::move(arguments)), package);
        made->set_platform(&platform);
        made->set_console([this](bool error, std::string_view line) { (error ? err : out).emplace_back(line); });
        app = made.get();
        tree.get_root()->add_child(std::move(made));
    }
    // The label holds the heading and the message, while the error output may carry further lines.
    // With heading H, message M and one extra line F, the output is H, M, F and the label reads H,
    // line break, M. Call it last in a test, because it ends by asking the tree to quit.
    void expect_failure_screen(const std::string& heading, const std::string& message,
                               const std::vector<std::string>& more_err = {}) {
        const std::string text = heading + "\n" + message;
        std::vector<std::string> lines{heading, message};
        lines.insert(lines.end(), more_err.begin(), more_err.end());
        EXPECT_EQ(err, lines);
        EXPECT_TRUE(out.empty());
        ASSERT_NE(app, nullptr);
        EXPECT_FALSE(app->initialized());
        EXPECT_EQ(app->session(), nullptr);
        EXPECT_EQ(app->page(), nullptr);
        EXPECT_EQ(app->overlay_root(), nullptr);
        EXPECT_EQ(app->notice_root(), nullptr);
        EXPECT_EQ(app->audio(), nullptr);
        EXPECT_EQ(app->ads(), nullptr);
        ASSERT_EQ(app->ui_root()->get_child_count(), 1);
        auto* label = dynamic_cast<Label*>(app->ui_root()->get_child(0));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->get_text(), text);
        // On a 960 x 540 view this leaves 50 free at the left, top and right (50 + 860 = 910) and
        // 60 below (50 + 430 = 480).
        EXPECT_EQ(label->get_rect(), (engine::Rect2{{50.0, 50.0}, {860.0, 430.0}}));
        EXPECT_DOUBLE_EQ(label->get_font_size(), 24.0);
        EXPECT_EQ(label->get_color(), Kit::PAPER);
        EXPECT_TRUE(label->is_autowrap());
        // Keys are ignored and a close request quits at once.
        tap_key(engine::Key::ESCAPE);
        // Checked before the close request, so that the quit seen afterwards can come from that
        // request alone.
        EXPECT_FALSE(tree.is_quit_requested());
        tree.notify_close_request();
        EXPECT_TRUE(tree.is_quit_requested());
    }
};

TEST_F(FailureScreenTest, APackThatFailsShowsTheCatalogsMessage) {
    fixture::TempDir empty_package;
    const engine::SdlImageDecoder images;
    ConfigCatalog expected(empty_package.path(), images);
    ASSERT_NE(expected.load_pack(), ConfigCatalog::LoadStatus::ok);
    start_on(empty_package.path(), {"--profile-path=" + profile_path().string()});
    frames(1);
    expect_failure_screen(std::string(GameApp::CONFIG_FAILED), expected.last_error());
    // The pack is loaded before the profile, so a broken pack must not create one.
    EXPECT_FALSE(fs::exists(profile_path()));
}

TEST_F(FailureScreenTest, AnEmptyProfilePathFailsWithoutTouchingTheWorkingFolder) {
    fixture::TempDir working;
    // The working folder belongs to the whole process. It is put back before the checks, since the
    // temporary folder is deleted at the end of the test and later tests need a valid one.
    const fs::path before = fs::current_path();
    fs::current_path(working.path());
    start_on(SLIME_SOURCE_ROOT, {"--profile-path="});
    // Several frames give a write made after the start the chance to show up in the folder.
    frames(3);
    const bool untouched = fs::is_empty(working.path());
    fs::current_path(before);
    EXPECT_TRUE(untouched) << "nothing may be written where the game was started";
    expect_failure_screen(std::string(GameApp::PROFILE_FAILED), std::string(GameApp::PROFILE_PATH_EMPTY));
}

TEST_F(FailureScreenTest, AProfileThatCannotBeReadShowsTheSessionsMessage) {
    ASSERT_TRUE(fixture::TempDir::write_file(profile_path(), "not a profile"));
    const engine::SdlImageDecoder images;
    ConfigCatalog catalog(SLIME_SOURCE_ROOT, images);
    ASSERT_EQ(catalog.load_pack(), ConfigCatalog::LoadStatus::ok);
    std::string message;
    {
        // The inner block ends this session before the app opens the same file.
        GameSession session;
        ASSERT_FALSE(session.setup(catalog, profile_path().string()));
        message = session.last_error();
    }
    start();
    // The extra line with the file's path goes to the error output and not to the screen.
    expect_failure_screen(std::string(GameApp::PROFILE_FAILED), message, {"档案文件：" + profile_path().string()});
    // An unreadable profile is left byte for byte as it was, so a player's data is not replaced by
    // a new profile.
    EXPECT_EQ(fixture::TempDir::read_file(profile_path()), "not a profile");
}

// A new profile is written while the intro plays; a write that fails still ends the start on
// the failure screen with the store's message, and nothing of the game stays behind it. A write
// that succeeds is the profile the session holds.
TEST_F(FailureScreenTest, ANewProfileWrittenDuringTheIntroEndsTheStartWhenItFails) {
    const engine::SdlImageDecoder images;
    ConfigCatalog catalog(SLIME_SOURCE_ROOT, images);
    ASSERT_EQ(catalog.load_pack(), ConfigCatalog::LoadStatus::ok);
    std::string message;
    {
        auto files = std::make_shared<MemorySaveFileSystem>();
        // The same failing step on a separate memory file system makes setup() itself return
        // false, which yields the message to expect from the app.
        files->fail_step(SaveFsStep::sync);
        GameSession session(files);
        ASSERT_FALSE(session.setup(catalog, profile_path().string()));
        message = session.last_error();
    }
    // A new file system, so the app does not meet anything the session above may have left.
    auto files = std::make_shared<MemorySaveFileSystem>();
    files->fail_step(SaveFsStep::sync);
    start({}, [files](GameApp& made) { made.set_save_files(files); });
    // The start has returned by now; the failed write is noticed in a later frame, which then
    // swaps the game for the failure screen.
    frames(2);
    expect_failure_screen(std::string(GameApp::PROFILE_FAILED), message, {"档案文件：" + profile_path().string()});
    // A write that fails at the sync step must not leave a file under the profile's name.
    EXPECT_FALSE(files->contents(profile_path().string()));
}

TEST_F(StartUpTest, ANewProfileWrittenDuringTheIntroIsTheLiveOne) {
    auto files = std::make_shared<MemorySaveFileSystem>();
    GameApp& shell = start({}, [files](GameApp& made) { made.set_save_files(files); });
    // Completes the pending first write. Before that the memory file system may not hold the
    // profile yet.
    ASSERT_TRUE(shell.session()->finish_first_save()) << shell.session()->last_error();
    const auto stored = files->contents(profile_path().string());
    ASSERT_TRUE(stored);
    engine::Json record;
    // A second repository on the same files reads what was really stored, independent of the live
    // session's memory.
    SaveRepository reader(profile_path().string(), {}, files);
    ASSERT_TRUE(reader.read_record(profile_path().string(), record));
    EXPECT_EQ(record, shell.session()->profile());
    EXPECT_EQ(record["revision"], 1);
    // The next commit follows it, as revision 2.
    ASSERT_TRUE(shell.session()->save()) << shell.session()->last_error();
    ASSERT_TRUE(reader.read_record(profile_path().string(), record));
    EXPECT_EQ(record["revision"], 2);
}

// Pack text in the message is shown and printed with its control bytes escaped.
TEST_F(FailureScreenTest, ControlBytesOfThePackAreEscaped) {
    fixture::PackageCopy package;
    // The length is given because the text contains a zero byte: 5 + 1 + 3 + 1 + 4 = 14. Built
    // from the bare literal, the string would end after "badge".
    ASSERT_TRUE(package.edit_row("asset", "badge_common", "id", std::string("badge\0com\x1bmmon", 14)));
    start_on(package.path(), {"--profile-path=" + profile_path().string()});
    frames(1);
    // The doubled backslashes stand for the six visible characters of each escape, not for the
    // control byte itself.
    expect_failure_screen(std::string(GameApp::CONFIG_FAILED), "asset/badge\\u0000com\\u001bmmon: invalid fields or types");
    EXPECT_FALSE(fs::exists(profile_path()));
}

// The page is always 960 x 540, centred, never at a negative position; the intro covers the
// viewport from inside the page.
TEST_F(StartUpTest, LayoutFollowsTheViewport) {
    GameApp& shell = start();
    const struct {
        engine::Vector2 viewport;
        // The expected offset is half the spare room, never below zero. For 1200 x 700 it is (1200
        // - 960) / 2 = 120 and (700 - 540) / 2 = 80; for 800 x 500 the halves would be -80 and
        // -20, so both become 0.
        engine::Vector2 page;
    } cases[] = {{{960, 540}, {0, 0}}, {{1000, 540}, {20, 0}}, {{1200, 700}, {120, 80}}, {{800, 500}, {0, 0}}};
    for (const auto& c : cases) {
        // No frame runs between the resize and the checks, so the layout has to follow at once.
        tree.set_viewport_size(c.viewport);
        EXPECT_EQ(shell.page()->get_rect(), (engine::Rect2{c.page, {960, 540}})) << c.viewport.x;
        EXPECT_EQ(shell.overlay_root()->get_rect(), shell.page()->get_rect());
        EXPECT_EQ(shell.notice_root()->get_rect(), (engine::Rect2{{}, c.viewport}));
        EXPECT_EQ(shell.backdrop()->get_rect(), (engine::Rect2{{}, c.viewport}));
        // The intro's rectangle is relative to the page, so it takes the negated page offset: with
        // the page at (120, 80), the intro at (-120, -80) starts at the viewport's corner.
        EXPECT_EQ(shell.studio_intro()->get_rect(), (engine::Rect2{-c.page, c.viewport}));
    }
}

}  // namespace
}  // namespace game::shell_test

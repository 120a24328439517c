/*
 * Checks how the shell moves between pages: the fade out, the build at full transparency, the fade
 * in, and the paths that skip the fades. The fixture registers builders that record into a list,
 * so a test can tell which pages were built, in what order and at what opacity. Several tests hold
 * node references, which turn false once their node is freed, to pin down when old nodes go away.
 * Frame and second counts are matched to the fade lengths, so changing a fade means reworking
 * them.
 */
#include <gtest/gtest.h>

#include "app/page_layout.h"
#include "audio/audio_director.h"
#include "shell_fixture.h"
#include "ui/kit/button.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/start/privacy_reader.h"
#include "ui/start/title_screen.h"

namespace game::shell_test {
namespace {

// Camp pages that note when they are built and how opaque the page was then.
class PageRouterTest : public ShellTest {
protected:
    // What a builder saw when it was called: the opacity tells whether the old page had faded out
    // fully before the switch.
    struct Build {
        std::string kind;
        float page_opacity;
        bool transitioning;
    };

    // Registers recording builders for five pages, goes to the lobby at once and forgets that
    // build, so a test starts with an empty list. Upgrades is left out on purpose of the backdrop
    // test, which expects an empty page for it.
    GameApp& start_on_lobby(const std::function<void(GameApp&)>& configure = {}) {
        GameApp& shell = start({}, [&](GameApp& a) {
            for (PageKind kind : {PageKind::LOBBY, PageKind::SHOP, PageKind::STASH, PageKind::SLIME_DETAIL, PageKind::RESULT}) {
                a.register_page(kind, [this](GameShell& app, engine::Control& page, PageKind k) {
                    const std::string name(to_string(k));
                    builds.push_back({name, opacity(&page), app.transitioning()});
                    Kit::label(&page, name, {{10, 10}, {200, 30}})->set_name("PageOf_" + name);
                });
            }
            // Runs after the recording builders are registered, so a test can put its own builder
            // in place of one of them.
            if (configure) configure(a);
        });
        shell.show_page(PageKind::LOBBY, true);
        builds.clear();
        return shell;
    }

    std::vector<Build> builds;
};

TEST_F(PageRouterTest, ASwitchFadesTheOldPageOutThenBuildsAndFadesTheNewOneIn) {
    GameApp& shell = start_on_lobby();
    // The reference outlives the node, so that detaching and freeing can be checked apart.
    engine::NodeRef<engine::Node> old_label = shell.page()->find_child("PageOf_lobby");
    ASSERT_TRUE(old_label);
    shell.open_window(WindowKind::SETTINGS);
    ASSERT_EQ(shell.overlays().size(), 1u);

    shell.show_page(PageKind::SHOP);
    EXPECT_TRUE(shell.transitioning());
    EXPECT_TRUE(shell.overlays().empty()) << "a switch closes every window at once";
    EXPECT_TRUE(shell.key_release_gate());
    // The page kind changes when the new page is built, not when it is asked for.
    EXPECT_EQ(shell.page_kind(), PageKind::LOBBY);

    frames(4);  // 0.067 s of the 0.14 s fade
    // Four frames of 1/60 s are 48% of the fade, so the opacity should be about 0.52.
    EXPECT_NEAR(opacity(shell.page()), 1.0 - (4.0 / 60.0) / 0.14, 0.01);
    EXPECT_TRUE(builds.empty());
    // Nine frames make 0.15 s, just past the 0.14 s fade out, so the build falls within these
    // five.
    frames(5);
    ASSERT_EQ(builds.size(), 1u);
    EXPECT_EQ(builds[0].kind, "shop");
    EXPECT_EQ(builds[0].page_opacity, 0.0f);
    EXPECT_TRUE(builds[0].transitioning);
    EXPECT_EQ(shell.page_kind(), PageKind::SHOP);
    EXPECT_FALSE(shell.page()->find_child("PageOf_lobby")) << "the old page is detached at the switch";
    frames(1);
    EXPECT_FALSE(old_label) << "and freed by the end of the frame";

    frames(4);  // at most 0.083 s of the 0.18 s fade in
    EXPECT_GT(opacity(shell.page()), 0.2f);
    // 0.083 / 0.18 is 0.46, hence the upper bound of 0.5.
    EXPECT_LT(opacity(shell.page()), 0.5f);
    EXPECT_TRUE(shell.transitioning());
    // Eleven frames since the build was checked make 0.183 s, which outlasts the 0.18 s fade in.
    frames(6);
    EXPECT_FALSE(shell.transitioning());
    EXPECT_FLOAT_EQ(opacity(shell.page()), 1.0f);
    EXPECT_TRUE(shell.backdrop()->is_visible());
}

TEST_F(PageRouterTest, APageAskedForDuringASwitchIsShownAfterIt) {
    GameApp& shell = start_on_lobby();
    shell.show_page(PageKind::SHOP);
    // 0.05 s is well inside the fade out, so the next request meets a running switch. The stash
    // has to wait, and the shop is still built before it.
    seconds(0.05);
    shell.show_page(PageKind::STASH);
    shell.open_window(WindowKind::SETTINGS);
    EXPECT_TRUE(shell.overlays().empty()) << "no window opens during a switch";
    // Long enough for two full switches, about 2 * (0.14 + 0.18) = 0.64 s.
    seconds(1.0);
    ASSERT_EQ(builds.size(), 2u);
    EXPECT_EQ(builds[0].kind, "shop");
    EXPECT_EQ(builds[1].kind, "stash");
    EXPECT_EQ(shell.page_kind(), PageKind::STASH);
    EXPECT_FALSE(shell.transitioning());
}

TEST_F(PageRouterTest, ImmediateSwitchesAndReducedMotionCompleteWithinTheCall) {
    GameApp& shell = start_on_lobby();
    shell.show_page(PageKind::SHOP, true);
    EXPECT_FALSE(shell.transitioning());
    EXPECT_EQ(shell.page_kind(), PageKind::SHOP);
    EXPECT_FLOAT_EQ(opacity(shell.page()), 1.0f);

    // Reduced motion has the same effect as the immediate flag, which the next call leaves out.
    ASSERT_TRUE(shell.session()->set_setting("reduced_motion", true));
    shell.show_page(PageKind::STASH);
    EXPECT_FALSE(shell.transitioning());
    EXPECT_EQ(shell.page_kind(), PageKind::STASH);
    ASSERT_EQ(builds.size(), 2u);
}

TEST_F(PageRouterTest, TheBackdropShowsBehindCampPagesOnly) {
    GameApp& shell = start_on_lobby();
    // Camp and other pages are mixed, so the backdrop has to come back after being hidden as well
    // as go away.
    const struct {
        PageKind kind;
        bool backdrop;
    } cases[] = {{PageKind::LOBBY, true},
                 {PageKind::UPGRADES, true},
                 {PageKind::TITLE, false},
                 {PageKind::SHOP, true},
                 {PageKind::STUDIO, false}};
    for (const auto& c : cases) {
        shell.show_page(c.kind, true);
        EXPECT_EQ(shell.page_kind(), c.kind);
        EXPECT_EQ(shell.backdrop()->is_visible(), c.backdrop) << to_string(c.kind);
    }
    shell.show_page(PageKind::UPGRADES, true);
    EXPECT_EQ(shell.page()->get_child_count(), 0) << "a kind without a builder is an empty camp page";
}

TEST_F(PageRouterTest, RefreshRebuildsThePageBeneathAnOpenWindow) {
    GameApp& shell = start_on_lobby();
    shell.open_window(WindowKind::PROFILE);
    // Finding the same pointer after the refresh shows that the window was left alone and not
    // rebuilt with the page.
    engine::Control* window = window_root("profile");
    ASSERT_NE(window, nullptr);
    shell.refresh_page();
    ASSERT_EQ(builds.size(), 1u);
    EXPECT_EQ(builds[0].kind, "lobby");
    // A single child means that the old label was taken off the page when the new one was added.
    EXPECT_EQ(shell.page()->get_child_count(), 1);
    EXPECT_EQ(window_root("profile"), window);
    EXPECT_EQ(shell.top_window_kind(), WindowKind::PROFILE);
}

// A button whose press rebuilds its own page goes on living until the frame ends.
TEST_F(PageRouterTest, AButtonThatRebuildsItsPageIsFreedAtTheEndOfTheFrame) {
    int presses = 0;
    GameApp& shell = start_on_lobby([&](GameApp& a) {
        // Takes the place of the recording lobby builder. The callback rebuilds the page that
        // holds its own button, so freeing that button at once would destroy it while its press is
        // still being handled.
        a.register_page(PageKind::LOBBY, [&](GameShell& app, engine::Control& page, PageKind) {
            Kit::button(&page, "Rebuild", "刷新", {{100, 100}, {200, 60}}, [&app, &presses] {
                ++presses;
                app.refresh_page();
            });
        });
    });
    engine::NodeRef<engine::Node> first = shell.page()->find_child("Rebuild");
    ASSERT_TRUE(first);
    // The button covers x 100 to 300 and y 100 to 160 of the page, so this point falls inside it
    // once the page's own offset is added.
    click(shell.page()->get_global_position() + engine::Vector2{150, 130});
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(first) << "still alive inside its own callback's frame";
    EXPECT_NE(shell.page()->find_child("Rebuild"), first.get());
    frames(1);
    EXPECT_FALSE(first);
    EXPECT_NE(shell.page()->find_child("Rebuild"), nullptr);
}

// Without a video the intro shows its still logo for its fixed time, then the title.
TEST_F(PageRouterTest, TheIntroLeadsToTheTitleAndTheTitleToTheLobby) {
    GameApp& shell = start_on_lobby();
    shell.show_page(PageKind::STUDIO, true);
    // Together with the 0.2 s below, this brackets the logo's time between 2.9 and 3.1 s.
    seconds(2.9);
    EXPECT_EQ(shell.page_kind(), PageKind::STUDIO);
    seconds(0.2);
    ASSERT_EQ(shell.page_kind(), PageKind::TITLE);
    EXPECT_EQ(shell.studio_intro(), nullptr);
    auto* title = dynamic_cast<TitleScreen*>(shell.title_screen());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->get_parent(), shell.page());
    EXPECT_DOUBLE_EQ(title->copy_scale(), 1.0);
    EXPECT_FALSE(shell.backdrop()->is_visible());
    // Neither the intro nor the title has built the lobby ahead of time.
    EXPECT_TRUE(builds.empty());

    title->start_requested.emit();
    seconds(0.25);
    EXPECT_EQ(shell.page_kind(), PageKind::LOBBY);
    ASSERT_EQ(builds.size(), 1u);
    EXPECT_EQ(builds[0].kind, "lobby");
}

// The title is built while the intro plays, drawn once beneath its opaque background (which
// loads its pictures and glyphs) and hidden; the switch shows that same title.
TEST_F(PageRouterTest, TheTitleIsPreparedBeneathTheIntroAndShownAtTheSwitch) {
    GameApp& shell = start_on_lobby();
    shell.show_page(PageKind::STUDIO, true);
    EXPECT_EQ(shell.page()->find_child(TitleScreen::NODE_NAME, false), nullptr) << "not in the first frame";
    // The shell waits a set number of frames before it prepares the title; three more leave room
    // for the build, one drawing and the hiding.
    frames(GameApp::TITLE_PREPARE_FRAMES + 3);
    auto* prepared = dynamic_cast<TitleScreen*>(shell.page()->find_child(TitleScreen::NODE_NAME, false));
    ASSERT_NE(prepared, nullptr) << "built while the intro plays";
    EXPECT_EQ(prepared->get_index(), 0) << "beneath the intro";
    EXPECT_FALSE(prepared->is_visible()) << "drawn once, then hidden";
    // The accessor stays null until the title is the page shown, although the node already exists.
    EXPECT_EQ(shell.title_screen(), nullptr);
    const engine::NodeRef<engine::Control> kept = prepared;
    seconds(3.0);
    ASSERT_EQ(shell.page_kind(), PageKind::TITLE);
    EXPECT_EQ(shell.title_screen(), kept.get()) << "the same title, not a second build";
    EXPECT_TRUE(kept->is_visible());
    EXPECT_EQ(shell.page()->get_child_count(), 1);
    EXPECT_EQ(kept->get_rect(), PageLayout::for_viewport(tree.get_viewport_size()).full_screen_child);

    // Leaving the intro for another page drops a prepared title with it.
    shell.show_page(PageKind::STUDIO, true);
    // Waits until a second title is prepared, since otherwise its absence after the switch would
    // prove nothing.
    frames(GameApp::TITLE_PREPARE_FRAMES + 3);
    shell.show_page(PageKind::LOBBY, true);
    EXPECT_EQ(shell.page()->find_child(TitleScreen::NODE_NAME, false), nullptr);
}

TEST_F(PageRouterTest, TheTitleIsLiftedAboveEverythingAndFadesOverTheLobby) {
    GameApp& shell = start_on_lobby();
    // The viewport is 40 wider than the 960 page, so the page sits at x = 20 and a child that
    // covers the viewport starts at x = -20.
    tree.set_viewport_size({1000, 540});
    shell.show_page(PageKind::TITLE, true);
    engine::NodeRef<engine::Control> title = shell.title_screen();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->get_name(), TitleScreen::NODE_NAME);
    EXPECT_EQ(title->get_rect(), (engine::Rect2{{-20, 0}, {1000, 540}}));

    auto* screen = dynamic_cast<TitleScreen*>(title.get());
    ASSERT_NE(screen, nullptr);
    screen->start_requested.emit();
    // The title has moved from the page to the UI root, where the same full-viewport area starts
    // at 0 instead of -20.
    EXPECT_EQ(title->get_parent(), shell.ui_root());
    EXPECT_EQ(title->get_index(), shell.ui_root()->get_child_count() - 1) << "above windows and notices";
    EXPECT_EQ(title->get_rect(), (engine::Rect2{{0, 0}, {1000, 540}}));
    // A second request during the fade must not start another switch; the single lobby build below
    // checks this.
    screen->start_requested.emit();
    seconds(0.1);
    // Half opacity after 0.1 s means a fade of about 0.2 s, which the further 0.12 s completes.
    EXPECT_NEAR(opacity(title.get()), 0.5, 0.1);
    EXPECT_EQ(shell.page_kind(), PageKind::TITLE);
    seconds(0.12);
    EXPECT_EQ(shell.page_kind(), PageKind::LOBBY);
    ASSERT_EQ(builds.size(), 1u) << "the lobby is built once";
    EXPECT_EQ(shell.title_screen(), nullptr);
    frames(2);
    EXPECT_FALSE(title);
}

// The command line argument raises the copy scale to 1.5 from the 1.0 that the intro test sees
// without it.
TEST_F(PageRouterTest, TheLargeCopySwitchEnlargesTheTitleCopy) {
    GameApp& shell = start({"--title-large-copy"});
    shell.show_page(PageKind::TITLE, true);
    auto* title = dynamic_cast<TitleScreen*>(shell.title_screen());
    ASSERT_NE(title, nullptr);
    EXPECT_DOUBLE_EQ(title->copy_scale(), 1.5);
}

TEST_F(PageRouterTest, ASettlementShowsTheResultPage) {
    GameApp& shell = start_on_lobby();
    GameSession& session = *shell.session();
    ASSERT_TRUE(session.begin_raid("map_test")) << session.last_error();
    session.add_loot("item_gel", 2);
    // The settlement alone brings up the result page: nothing in this test calls show_page for it.
    ASSERT_TRUE(session.settle(true, "成功撤离")) << session.last_error();
    ASSERT_TRUE(session.raid.result);
    // The result and the audio scene are already in place when settle() returns, while the page
    // follows once frames run.
    EXPECT_EQ(shell.last_result, *session.raid.result);
    EXPECT_EQ(shell.audio()->scene(), AudioDirector::Scene::RESULT);
    EXPECT_EQ(shell.page_kind(), PageKind::LOBBY) << "switched at the end of the frame";
    seconds(0.5);
    EXPECT_EQ(shell.page_kind(), PageKind::RESULT);
    ASSERT_FALSE(builds.empty());
    EXPECT_EQ(builds.back().kind, "result");
}

}  // namespace
}  // namespace game::shell_test

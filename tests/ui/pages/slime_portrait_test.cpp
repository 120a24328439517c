/*
 * Checks how the slime portrait reacts to taps and how the button for changing slime appears,
 * stays and fades. A tap starts a timed reaction and shows the button, whose idle time is renewed
 * by later presses until the fade begins. The tests move time on with seconds() and frames(), then
 * read the portrait's counters and the scale, rotation and tint of its art. They cover the lobby,
 * reduced motion, and the loadout page, where the portrait takes no taps.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ui/camp_fixture.h"
#include "ui/pages/slime_portrait.h"

namespace game::camp_test {
namespace {

class SlimePortraitTest : public CampTest {
protected:
    // Found on the page, whatever window lies over it.
    SlimePortrait& portrait() const { return *dynamic_cast<SlimePortrait*>(app->page()->find_child("SlimePortrait")); }
    engine::Control& change() const { return *dynamic_cast<engine::Control*>(app->page()->find_child("ChangeSlime")); }
    double alpha() const { return change().get_modulate().a; }
    // Sends a real click to the portrait's centre, so mouse filters and covering windows count,
    // then runs a frame for it to take effect.
    void tap_slime() {
        click(portrait().get_global_rect().center());
        frames(1);
    }
};

TEST_F(SlimePortraitTest, TapsWobbleInTurnAndAQuickSecondTapDoesNotRestartIt) {
    start_camp();
    EXPECT_FALSE(change().is_visible()) << "hidden when the page is built";
    tap_slime();
    EXPECT_EQ(portrait().taps(), 1);
    EXPECT_TRUE(change().is_visible());
    seconds(0.15);
    EXPECT_EQ(portrait().art()->get_rotation(), 0.0) << "the first tap squashes";
    // The scale that breathing alone would give: a sine with a period of 2.6 seconds and a height
    // of 0.025, so x stays between 0.985 and 1.015. A difference above 0.01 from it at this moment
    // must come from the squash.
    const double breath = std::sin(portrait().elapsed() * 2 * M_PI / 2.6) * 0.025;
    EXPECT_GT(std::fabs(portrait().art()->get_scale().x - (1 - 0.6 * breath)), 0.01);

    // The reaction counts down, so a smaller value after the second tap shows that it was not
    // restarted.
    const double left = portrait().reaction();
    tap_slime();
    EXPECT_EQ(portrait().taps(), 1) << "the reaction runs on";
    EXPECT_LT(portrait().reaction(), left);
    EXPECT_NEAR(portrait().idle_remaining(), SlimePortrait::CHANGE_IDLE_SECONDS, 0.02) << "but the change button is renewed";

    seconds(0.8);
    EXPECT_EQ(portrait().reaction(), 0.0);
    tap_slime();
    seconds(0.15);
    EXPECT_EQ(portrait().taps(), 2);
    EXPECT_NE(portrait().art()->get_rotation(), 0.0) << "the second tap tilts";
}

TEST_F(SlimePortraitTest, TheChangeButtonLivesFifteenSecondsFromTheLastPressThenFades) {
    start_camp();
    tap_slime();
    seconds(10.0);
    // Without this press the 14.9 seconds below would end 24.9 seconds after the tap, long past
    // the limit.
    click({200, 300});  // anywhere on the page
    frames(1);
    EXPECT_NEAR(portrait().idle_remaining(), 15.0, 0.05);
    // Counted from the last press, the checks fall at about 14.9 seconds, still fully shown, at
    // 15.3, partly faded, and at 15.8, gone.
    seconds(14.9);
    EXPECT_EQ(alpha(), 1.0f);
    EXPECT_EQ(change().get_mouse_filter(), engine::MouseFilter::STOP);
    seconds(0.4);
    EXPECT_TRUE(change().is_visible());
    EXPECT_EQ(change().get_mouse_filter(), engine::MouseFilter::IGNORE) << "a fading button cannot be pressed";
    EXPECT_GT(alpha(), 0.0f);
    EXPECT_LT(alpha(), 1.0f);
    click({200, 300});
    frames(1);
    EXPECT_EQ(portrait().idle_remaining(), 0.0) << "presses during the fade do not stop it";
    seconds(0.5);
    EXPECT_FALSE(change().is_visible());
    // Only a tap on the slime brings it back.
    tap_slime();
    EXPECT_TRUE(change().is_visible());
    EXPECT_EQ(alpha(), 1.0f);
}

TEST_F(SlimePortraitTest, ALobbyButtonSendsTheChangeButtonAway) {
    start_camp();
    tap_slime();
    tap("ChangeSlime");
    EXPECT_EQ(app->top_window_kind(), WindowKind::SLIME_SELECT);
    EXPECT_EQ(change().get_mouse_filter(), engine::MouseFilter::IGNORE);
    settle_down();
    seconds(0.3);
    EXPECT_FALSE(change().is_visible());

    // With a window open, or during a page fade, the slime takes no tap.
    const int taps = portrait().taps();
    // Calls react() directly, so the refusal is the portrait's own and not the window's catching
    // of the click.
    portrait().react();
    EXPECT_EQ(portrait().taps(), taps);
    app->clear_overlays();
    // No settle_down() follows, so the page fade is still running when react() is called.
    app->show_page(PageKind::STASH);
    portrait().react();
    EXPECT_EQ(portrait().taps(), taps);
}

TEST_F(SlimePortraitTest, ReducedMotionOnlyFlashesAndHidesAtOnce) {
    // Set before the camp starts, so the page is already built with reduced motion.
    edit_profile([](engine::Json& p) { p["settings"]["reduced_motion"] = true; });
    start_camp();
    frames(30);
    EXPECT_EQ(portrait().art()->get_scale(), (engine::Vector2{1, 1})) << "no breathing";
    tap_slime();
    // Only blue drops, to 0.82, which gives a faint yellow flash in place of movement.
    EXPECT_EQ(portrait().art()->get_self_modulate(), (engine::Color{1.0f, 1.0f, 0.82f, 1.0f}));
    EXPECT_EQ(portrait().art()->get_scale(), (engine::Vector2{1, 1}));
    seconds(0.3);
    EXPECT_EQ(portrait().art()->get_self_modulate(), engine::Color{}) << "the flash lasts a quarter second";
    tap("Profile");
    // Checked with no wait for a fade, unlike the ordinary lobby case above.
    EXPECT_FALSE(change().is_visible());
}

TEST_F(SlimePortraitTest, TheLoadoutsSlimeBreathesButLetsTapsThrough) {
    start_camp(PageKind::LOADOUT);
    EXPECT_EQ(portrait().get_mouse_filter(), engine::MouseFilter::IGNORE);
    // With no change button attached, there is nothing for a tap to show on this page.
    EXPECT_FALSE(portrait().change_button);
    seconds(0.5);
    EXPECT_NE(portrait().art()->get_scale(), (engine::Vector2{1, 1}));
    tap_slime();
    EXPECT_EQ(portrait().taps(), 0);
}

}  // namespace
}  // namespace game::camp_test

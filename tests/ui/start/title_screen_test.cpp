/*
 * Drives the title screen headless on a 960 x 540 page and checks its gestures, consent box,
 * privacy reader, texts and layout arithmetic. Interaction tests build a TitleFixture, call make()
 * before anything that uses the title, push input through the scene tree and then read the title's
 * state and the fixture's count of start requests. Consent decides the outcome: a start gesture on
 * a ticked title asks to start, while on an unticked one it opens the reader, whose answer feeds
 * back into the box. Layout and pulse rules are also checked through static functions that need no
 * scene.
 */
#include "ui/start/title_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "title_fixture.h"
#include "ui/kit/button.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/link_button.h"
#include "ui/start/privacy_reader.h"
#include "ui/kit/text_block.h"

namespace game {
namespace {

using engine::InputEvent;
using engine::Key;
using engine::Rect2;
using engine::Vector2;
using kit_test::emulated;
using kit_test::left;
using kit_test::touch;
using title_test::TitleFixture;

// Screen positions on the 960 x 540 page. The consent row covers x 320 to 640 and y 485 to 533, so
// the three points at y 509 run along its middle and OUTSIDE is well above it.
constexpr Vector2 OUTSIDE = TitleFixture::OUTSIDE;
constexpr Vector2 ON_CHECK = TitleFixture::ON_CHECK;
// The link spans x 124 to 178 of the row, which is 444 to 498 on the screen, so 460 lands inside
// it.
constexpr Vector2 ON_LINK = TitleFixture::ON_LINK;
constexpr Vector2 ON_AGREE = TitleFixture::ON_AGREE;
// The reader's two buttons, 120 units either side of the page's centre at x 480. These points mean
// accept and decline only while the reader is open; on the bare title they lie outside the consent
// row.
constexpr Vector2 ON_ACCEPT{600, 474};
constexpr Vector2 ON_DECLINE{360, 474};

// Makes a single press or release, unlike the fixture's key(), which pushes both. That lets a case
// hold a key, overlap two of them or add an echo, the repeat a held key sends.
InputEvent key_event(Key k, bool pressed, bool echo = false) { return InputEvent::make_key(k, pressed, echo); }

// A gesture runs from the first press to the last lift, and all its inputs must agree on one
// target. With two fingers outside, lifting the first does nothing because the second is still
// held; lifting the second starts once. One finger on the row is enough to spoil a start.
TEST(TitleScreenTest, GesturesActOnlyWhenTheyEndWhereTheyBegan) {
    struct Case {
        const char* what;
        // Set directly on the box before the events, so reaching this state adds no gesture of its
        // own.
        bool ticked_before;
        std::vector<InputEvent> events;
        bool ticked_after;
        bool reader_open;
        // Start requests counted by the fixture, so a gesture that fires twice fails here even if
        // the title ends in the right state.
        int starts;
    };
    // Ticked cases expect a start and unticked ones the reader for the same gesture. Cases that
    // should do nothing mostly begin ticked, because a gesture wrongly let through would then show
    // up as a start.
    const std::vector<Case> cases = {
        {"a tap outside the row, unticked, opens the reader", false, {touch(0, true, OUTSIDE), touch(0, false, OUTSIDE)}, false, true, 0},
        {"a tap outside the row, ticked, starts", true, {touch(0, true, OUTSIDE), touch(0, false, OUTSIDE)}, true, false, 1},
        {"a click outside the row, ticked, starts", true, {left(true, OUTSIDE), left(false, OUTSIDE)}, true, false, 1},
        {"a tap on the box ticks it", false, {touch(0, true, ON_CHECK), touch(0, false, ON_CHECK)}, true, false, 0},
        {"a tap on the box unticks it", true, {touch(0, true, ON_CHECK), touch(0, false, ON_CHECK)}, false, false, 0},
        {"a tap on 并同意 toggles the box", false, {left(true, ON_AGREE), left(false, ON_AGREE)}, true, false, 0},
        {"a tap on the link opens the reader, unticked", false, {touch(0, true, ON_LINK), touch(0, false, ON_LINK)}, false, true, 0},
        {"a tap on the link opens the reader, ticked", true, {touch(0, true, ON_LINK), touch(0, false, ON_LINK)}, true, true, 0},
        {"pressed on the row, released outside", false, {touch(0, true, ON_CHECK), touch(0, false, OUTSIDE)}, false, false, 0},
        {"pressed outside, released on the row", true, {touch(0, true, OUTSIDE), touch(0, false, ON_CHECK)}, true, false, 0},
        {"pressed on the box, released on the link", false, {left(true, ON_CHECK), left(false, ON_LINK)}, false, false, 0},
        {"two fingers outside start once, on the last lift", true,
         {touch(0, true, OUTSIDE), touch(1, true, {700, 100}), touch(0, false, OUTSIDE), touch(1, false, {700, 100})},
         true, false, 1},
        {"a finger on the row with one outside does nothing", true,
         {touch(0, true, ON_CHECK), touch(1, true, OUTSIDE), touch(1, false, OUTSIDE), touch(0, false, ON_CHECK)},
         true, false, 0},
        {"a finger outside, then one on the row, does nothing", true,
         {touch(0, true, OUTSIDE), touch(1, true, ON_CHECK), touch(0, false, OUTSIDE), touch(1, false, ON_CHECK)},
         true, false, 0},
        {"two fingers on the box do nothing", false,
         {touch(0, true, ON_CHECK), touch(1, true, ON_CHECK), touch(0, false, ON_CHECK), touch(1, false, ON_CHECK)},
         false, false, 0},
        {"the mouse and a finger outside form one start", true,
         {left(true, OUTSIDE), touch(0, true, OUTSIDE), left(false, OUTSIDE), touch(0, false, OUTSIDE)}, true, false, 1},
        {"Enter starts when ticked", true, {key_event(Key::ENTER, true), key_event(Key::ENTER, false)}, true, false, 1},
        {"Space opens the reader when unticked", false, {key_event(Key::SPACE, true), key_event(Key::SPACE, false)}, false, true, 0},
        {"a held Enter's repeats change nothing", true,
         {key_event(Key::ENTER, true), key_event(Key::ENTER, true, true), key_event(Key::ENTER, false)}, true, false, 1},
        {"Enter and Space held together start once", true,
         {key_event(Key::ENTER, true), key_event(Key::SPACE, true), key_event(Key::ENTER, false), key_event(Key::SPACE, false)},
         true, false, 1},
        {"a finger and Enter together start once, on the last lift", true,
         {touch(0, true, OUTSIDE), key_event(Key::ENTER, true), key_event(Key::ENTER, false), touch(0, false, OUTSIDE)},
         true, false, 1},
        {"a cancelled touch does nothing", true, {touch(0, true, OUTSIDE), touch(0, false, OUTSIDE, true)}, true, false, 0},
        {"a cancel forgets every held input", true,
         {touch(0, true, OUTSIDE), touch(1, true, OUTSIDE), touch(1, false, OUTSIDE, true), touch(0, false, OUTSIDE)},
         true, false, 0},
        {"emulated events are ignored", false, {emulated(left(true, ON_CHECK)), emulated(left(false, ON_CHECK))}, false, false, 0},
        {"a release that was never pressed is ignored", true, {touch(3, false, OUTSIDE)}, true, false, 0},
        {"the right button and other keys do nothing", false,
         {InputEvent::make_mouse_button(engine::MouseButton::RIGHT, true, OUTSIDE),
          InputEvent::make_mouse_button(engine::MouseButton::RIGHT, false, OUTSIDE), key_event(Key::A, true),
          key_event(Key::A, false), key_event(Key::ESCAPE, true), key_event(Key::ESCAPE, false)},
         false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case, since a start or an open reader would change how the title
        // treats later events.
        TitleFixture f;
        f.make();
        f.title->consent()->set_checked(c.ticked_before);
        // Even ignored events, such as emulated ones or a release with no press, must be reported
        // as handled.
        for (const InputEvent& e : c.events) EXPECT_TRUE(f.push(e)) << "the title takes every event";
        EXPECT_EQ(f.ticked(), c.ticked_after);
        EXPECT_EQ(f.title->reader() != nullptr, c.reader_open);
        // The content is hidden exactly while the reader is open, so the two are never on view
        // together.
        EXPECT_EQ(f.title->content()->is_visible(), !c.reader_open);
        EXPECT_EQ(f.starts, c.starts);
        EXPECT_EQ(f.title->starting(), c.starts > 0);
        // Every case must end with no gesture in progress and no input held. A token left behind
        // would keep the next gesture from ever reaching its last lift.
        EXPECT_FALSE(f.title->pending());
        EXPECT_TRUE(f.title->held().empty());
    }
}

// Looks inside the recogniser in mid-gesture: held() maps each pressed input to the target it went
// down on.
TEST(TitleScreenTest, TheRecogniserRecordsTokensAndTargets) {
    TitleFixture f;
    f.make();
    f.push(touch(2, true, ON_LINK));
    f.push(left(true, ON_CHECK));
    f.push(key_event(Key::SPACE, true));
    // Touches are told apart by finger number and keys by the numeric value of their enum, so
    // several inputs can be held side by side. The mouse needs just one name.
    const std::map<std::string, std::string> expected = {
        {"touch_2", "policy"}, {"mouse", "check"}, {"key_" + std::to_string(static_cast<int>(Key::SPACE)), "start"}};
    EXPECT_EQ(f.title->held(), expected);
    // Space alone would aim at a start, but the finger on the link and the mouse on the box rule
    // it out, so no start is pending.
    EXPECT_FALSE(f.title->pending());

    // Losing focus (or being paused) mid-gesture clears it, so the lift does nothing.
    TitleFixture g;
    g.make();
    // Ticked on purpose: if a gesture survived the interruption, the lift would raise starts to 1.
    // On an unticked title it would open the reader and the count would stay 0 either way.
    g.title->consent()->set_checked(true);
    g.push(touch(0, true, OUTSIDE));
    EXPECT_TRUE(g.title->pending());
    g.tree.notify_focus_out();
    EXPECT_FALSE(g.title->pending());
    EXPECT_TRUE(g.title->held().empty());
    g.push(touch(0, false, OUTSIDE));
    g.push(left(true, OUTSIDE));
    // The same check for the mouse and for pausing: the press is forgotten, so the release below
    // matches nothing.
    g.tree.notify_app_paused();
    g.push(left(false, OUTSIDE));
    EXPECT_EQ(g.starts, 0);
}

TEST(TitleScreenTest, AgreeingInTheReaderTicksTheBoxAndStartsWithoutAnotherTap) {
    TitleFixture f;
    f.make();
    f.tap(OUTSIDE);
    PrivacyReader* reader = f.title->reader();
    ASSERT_TRUE(reader);
    // The reader is a child of the title itself and not of its content, which is hidden while the
    // reader shows.
    EXPECT_EQ(reader->get_parent(), f.title);
    EXPECT_FALSE(f.title->content()->is_visible());
    // While it is open the reader has the events: a tap on the shade does nothing more.
    f.tap({20, 20});
    // The same pointer means that the tap neither closed the reader nor replaced it with a new
    // one.
    EXPECT_EQ(f.title->reader(), reader);
    f.tap(ON_ACCEPT);
    EXPECT_TRUE(f.ticked());
    // One tap on accept does both jobs: it ticks the box and asks to start, with no second tap on
    // the title.
    EXPECT_EQ(f.starts, 1);
    EXPECT_TRUE(f.title->starting());
    EXPECT_EQ(f.title->reader(), reader) << "the reader stays while the shell leaves the page";
    EXPECT_TRUE(reader->is_visible_in_tree());

    // From now on the title swallows everything and never asks to start again.
    for (const InputEvent& e : {touch(0, true, OUTSIDE), touch(0, false, OUTSIDE), key_event(Key::ENTER, true),
                                key_event(Key::ENTER, false), key_event(Key::ESCAPE, true), left(true, ON_DECLINE),
                                left(false, ON_DECLINE), InputEvent::make_mouse_motion({5, 5}, {})}) {
        // The list includes a full click on the decline button. Had it reached the reader, the box
        // would be unticked, which the last check of this test would catch.
        EXPECT_TRUE(f.push(e));
    }
    // Lets a frame pass, so that a start put off until the next iteration would be counted too.
    f.tree.iteration(0.1);
    EXPECT_EQ(f.starts, 1);
    EXPECT_TRUE(f.ticked());
}

TEST(TitleScreenTest, DecliningUnticksTheBoxAndGivesTheTitleBack) {
    TitleFixture f;
    f.make();
    f.tap(ON_CHECK);
    ASSERT_TRUE(f.ticked());
    f.tap(ON_LINK);
    // A NodeRef turns false once its node is freed, so it can be tested after the reader is gone,
    // where a plain pointer would dangle.
    engine::NodeRef<PrivacyReader> reader = f.title->reader();
    ASSERT_TRUE(reader);
    f.tap(ON_DECLINE);
    EXPECT_FALSE(f.ticked()) << "a decline unticks a ticked box";
    // The title lets go of the reader at once, although the node itself lives until the frame
    // ends.
    EXPECT_EQ(f.title->reader(), nullptr);
    EXPECT_TRUE(f.title->content()->is_visible());
    EXPECT_EQ(f.starts, 0);
    // Runs one frame with no time passing, which is enough to carry out the delayed deletion.
    f.tree.iteration(0);
    EXPECT_FALSE(reader) << "freed at the end of the frame";

    // The title works as before, and a new reader is made for the next look.
    f.tap(OUTSIDE);
    ASSERT_TRUE(f.title->reader());
    // Escape closes the reader on the press alone; no release is pushed before the check.
    f.push(key_event(Key::ESCAPE, true));
    EXPECT_EQ(f.title->reader(), nullptr);
    EXPECT_FALSE(f.ticked());
    // The words after the link belong to the box's target, so this tap ticks it and Enter can then
    // start.
    f.tap(ON_AGREE);
    f.key(Key::ENTER);
    EXPECT_EQ(f.starts, 1);
}

// Enter and Space act on the focused control if there is one, and are the start gesture otherwise.
TEST(TitleScreenTest, KeysReachTheBoxAndTheLinkOnlyWhileOneHoldsTheFocus) {
    TitleFixture f;
    f.make();
    // Tab gives the box the focus; Space then toggles it instead of starting.
    f.key(Key::TAB);
    EXPECT_TRUE(f.title->consent()->has_focus());
    f.key(Key::SPACE);
    EXPECT_TRUE(f.ticked());
    EXPECT_EQ(f.starts, 0);
    // The box is still focused, so Enter unticks it. Without the focus, Enter on a ticked title
    // would have started.
    f.key(Key::ENTER);
    EXPECT_FALSE(f.ticked());
    // Tab moves on to the link, where Enter opens the reader whatever the box says.
    f.title->consent()->set_checked(true);
    // Setting the box from code left the focus where it was, so one Tab goes from the box to the
    // link.
    f.key(Key::TAB);
    EXPECT_TRUE(f.title->policy_link()->has_focus());
    f.key(Key::ENTER);
    ASSERT_TRUE(f.title->reader());
    EXPECT_EQ(f.starts, 0);
    EXPECT_FALSE(f.title->policy_link()->has_focus()) << "hidden with the content";
    f.push(key_event(Key::ESCAPE, true));
    // Escape counts as a decline, so it clears the tick that was set before the reader opened.
    EXPECT_FALSE(f.ticked());
    // With the focus gone, Enter is the start gesture again.
    f.tap(ON_CHECK);
    // The tap ticked the box but did not focus it; otherwise Enter would toggle it back and starts
    // would stay 0.
    f.key(Key::ENTER);
    EXPECT_EQ(f.starts, 1);
}

TEST(TitleScreenTest, TextsComeFromTheCatalogAndMissingOnesShowTheirKeys) {
    {
        TitleFixture f;
        f.make();
        EXPECT_EQ(f.title->get_name(), "TitleScreen");
        EXPECT_EQ(f.title->illustration_path(), "assets/art/ui/title_chase.svg");
        auto* top = f.title->get_node_as<TextBlock>("Content/Heading/NameTop");
        auto* bottom = f.title->get_node_as<TextBlock>("Content/Heading/NameBottom");
        // Stops the test here when a node path is wrong, because both pointers are dereferenced
        // below.
        ASSERT_TRUE(top && bottom);
        EXPECT_EQ(top->get_text(), "史莱姆");
        EXPECT_EQ(bottom->get_text(), "突围");
        // The window's title is the name as the title screen shows it.
        EXPECT_EQ(TitleScreen::game_name(*f.catalog), "史莱姆突围");
        EXPECT_EQ(top->style.font.size, 73);
        EXPECT_EQ(bottom->style.font.size, 126);
        EXPECT_EQ(top->style.font.weight, 950);
        EXPECT_EQ(top->style.font.file, "assets/fonts/NotoSansSC.ttf");
        EXPECT_EQ(bottom->style.color, Kit::GREEN);
        EXPECT_EQ(top->style.outline_size, 13);
        EXPECT_EQ(top->style.shadow_offset, (Vector2{6, 9}));
        EXPECT_EQ(top->shadow_outline, 8);
        // copy_label takes 0 for the tagline, 1 for the genre line and 2 for the prompt.
        EXPECT_EQ(f.title->copy_label(1)->get_text(), "雾林寻宝 · 限时撤离");
        EXPECT_EQ(f.title->copy_label(2)->get_text(), "点击任意处开始");
        EXPECT_EQ(f.title->copy_label(2), f.title->prompt());
        // The fixture's localization rows hold no text for the consent row, so these words do not
        // come from its catalog.
        EXPECT_EQ(f.title->consent()->get_text(), "我已阅读");
        EXPECT_EQ(f.title->policy_link()->get_text(), "《隐私政策》");
        EXPECT_EQ(f.title->policy_link()->get_font_color(), Kit::CYAN);
        // Centred on the page, with 320 units free on each side, and ending 7 units above the
        // bottom edge at 540.
        EXPECT_EQ(f.title->consent_row()->get_rect(), (Rect2{320, 485, 320, 48}));
        EXPECT_EQ(f.title->get_node_as<Label>("Content/ConsentRow/AgreeLabel")->get_text(), "并同意");
        EXPECT_FALSE(f.ticked()) << "consent is asked on every launch";
    }
    // No localization rows and no picture row. The catalog must still load, and each missing text
    // shows its key in square brackets.
    TitleFixture f({}, false);
    f.make();
    EXPECT_EQ(f.title->get_node_as<TextBlock>("Content/Heading/NameTop")->get_text(), "[title_name_top]");
    EXPECT_EQ(f.title->copy_label(0)->get_text(), "[title_tagline]");
    EXPECT_EQ(f.title->copy_label(1)->get_text(), "[title_genre]");
    EXPECT_EQ(f.title->prompt()->get_text(), "[title_start]");
    EXPECT_EQ(f.title->illustration_path(), "");
    // Without a picture the screen still works.
    f.tap(OUTSIDE);
    EXPECT_TRUE(f.title->reader());
}

// The scale is held between 1.0 and 1.5, and NaN counts as 1.0. Base sizes 22, 16 and 24 are
// multiplied and rounded down: at 1.2 the prompt is 28.8, so 28, and at 1.25 the tagline is 27.5,
// so 27.
TEST(TitleScreenTest, CopyScaleSizesTheCopyAndBreaksTheTagline) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double given;
        double scale;
        double tagline, genre, prompt;
        // Whether the tagline is split in two: not yet at 1.2, but from 1.25 up in these cases.
        bool broken;
    };
    for (const Case c : {Case{0.5, 1.0, 22, 16, 24, false}, Case{1.0, 1.0, 22, 16, 24, false},
                         Case{1.2, 1.2, 26, 19, 28, false}, Case{1.25, 1.25, 27, 20, 30, true},
                         Case{1.5, 1.5, 33, 24, 36, true}, Case{3.0, 1.5, 33, 24, 36, true},
                         Case{nan, 1.0, 22, 16, 24, false}}) {
        SCOPED_TRACE(c.given);
        // Set before setup, as the shell does, and changed afterwards: both give the same copy.
        for (bool before : {true, false}) {
            TitleFixture f;
            if (before) {
                f.make(c.given);
            } else {
                f.make();
                // A change after setup must resize and break the labels that already exist, not
                // just store the number.
                f.title->set_copy_scale(c.given);
            }
            EXPECT_EQ(f.title->copy_scale(), c.scale);
            EXPECT_EQ(f.title->copy_label(0)->get_font_size(), c.tagline);
            EXPECT_EQ(f.title->copy_label(1)->get_font_size(), c.genre);
            EXPECT_EQ(f.title->copy_label(2)->get_font_size(), c.prompt);
            // The stored text never contains the line break; only the label's text does. That way
            // the break can be worked out again for another scale.
            EXPECT_EQ(f.title->tagline_text(), "带上凝胶，穿过雾林，把战利品带回营地。");
            EXPECT_EQ(f.title->copy_label(0)->get_text(), c.broken ? "带上凝胶，穿过雾林，\n把战利品带回营地。"
                                                                   : "带上凝胶，穿过雾林，把战利品带回营地。");
        }
    }
    // The break goes after the last full-width comma, as the two-comma tagline above shows.
    // Without one the text stays whole, a half-width comma does not count, and a comma at the very
    // end still gets its break.
    EXPECT_EQ(TitleScreen::tagline_layout("没有逗号的标语", 1.5), "没有逗号的标语");
    EXPECT_EQ(TitleScreen::tagline_layout("半角,逗号", 1.5), "半角,逗号");
    EXPECT_EQ(TitleScreen::tagline_layout("结尾逗号，", 1.5), "结尾逗号，\n");
}

TEST(TitleScreenTest, TheContentIsCentredAndRisesAboveASystemBar) {
    TitleFixture f;
    f.make();
    // A title wider than the page, reaching 120 units past it on both sides. The content sits at
    // (1200 - 960) / 2 = 120 within the title, which puts it back at the page's own left edge.
    f.title->set_rect({-120, 0, 1200, 540});
    EXPECT_EQ(f.title->backdrop()->get_rect(), (Rect2{0, 0, 1200, 540}));
    EXPECT_EQ(f.title->content()->get_rect(), (Rect2{120, 0, 960, 540}));
    // Positions inside the content do not depend on the window's width.
    EXPECT_EQ(f.title->prompt()->get_position(), (Vector2{130, 268}));
    EXPECT_EQ(f.title->consent_row()->get_position(), (Vector2{320, 485}));

    // A phone 2400 x 1080 whose bar takes the bottom 80 pixels: 40 units at 540 high.
    f.title->set_safe_area({2400, 1080}, {0, 0, 2400, 1000});
    EXPECT_DOUBLE_EQ(f.title->bottom_inset(), 40.0);
    // Both move up by the 40 units of the inset: 268 becomes 228 and 485 becomes 445.
    EXPECT_EQ(f.title->prompt()->get_position(), (Vector2{130, 228}));
    EXPECT_EQ(f.title->consent_row()->get_position(), (Vector2{320, 445}));
    // A resize keeps the rule.
    f.title->set_rect({0, 0, 960, 540});
    EXPECT_EQ(f.title->content()->get_position(), (Vector2{0, 0}));
    EXPECT_EQ(f.title->consent_row()->get_position(), (Vector2{320, 445}));

    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        Vector2 screen;
        Rect2 safe;
        double height;
        double inset;
    };
    // The inset is the strip below the safe area, scaled to the title's height: (1080 - 1026) *
    // 540 / 1080 = 27, and 80 pixels at height 648 give 48. Side margins play no part. A safe area
    // taller than the screen gives 0 and not a negative inset, as do a zero or infinite screen and
    // a zero height.
    for (const Case c : {Case{{2400, 1080}, {0, 0, 2400, 1080}, 540, 0}, Case{{2400, 1080}, {0, 0, 2400, 1200}, 540, 0},
                         Case{{2400, 1080}, {90, 0, 2220, 1026}, 540, 27}, Case{{2400, 1080}, {0, 0, 2400, 1000}, 648, 48},
                         Case{{0, 0}, {0, 0, 0, 0}, 540, 0}, Case{{2400, inf}, {0, 0, 2400, 1000}, 540, 0},
                         Case{{2400, 1080}, {0, 0, 2400, 1000}, 0, 0}}) {
        EXPECT_DOUBLE_EQ(TitleScreen::bottom_inset_for(c.screen, c.safe, c.height), c.inset) << c.safe.size.y;
    }
}

TEST(TitleScreenTest, ThePromptPulsesUnlessMotionIsReduced) {
    // The prompt fades from 1.0 to 0.7 in 1.4 seconds and back in the next 1.4, so 4.2 is at the
    // bottom again.
    for (const auto& [elapsed, opacity] : {std::pair{0.0, 1.0}, std::pair{0.7, 0.85}, std::pair{1.4, 0.7},
                                           std::pair{2.8, 1.0}, std::pair{4.2, 0.7}}) {
        EXPECT_NEAR(TitleScreen::pulse_opacity(elapsed), opacity, 1e-9) << elapsed;
    }
    TitleFixture f;
    f.make();
    // Seven steps of 0.2 reach 1.4 seconds, the faintest point. The frame run by make() has a
    // delta of 0 and adds nothing.
    for (int i = 0; i < 7; ++i) f.tree.iteration(0.2);
    EXPECT_NEAR(f.title->elapsed(), 1.4, 1e-9);
    EXPECT_NEAR(f.title->prompt()->get_modulate().a, 0.7, 1e-6);

    TitleFixture still;
    still.make(1.0, true);
    EXPECT_TRUE(still.title->reduced_motion());
    for (int i = 0; i < 7; ++i) still.tree.iteration(0.2);
    // Checked at the moment a pulsing prompt would be at 0.7, and compared exactly because the
    // opacity should not move at all.
    EXPECT_EQ(still.title->prompt()->get_modulate().a, 1.0f);
}

// Compares with a small tolerance, since the rectangles come from divisions. The trace names the
// box, as a failure in here would otherwise not tell which case it belongs to.
void expect_rect_near(const Rect2& got, const Rect2& want, Vector2 box) {
    SCOPED_TRACE(std::to_string(box.x) + "x" + std::to_string(box.y));
    EXPECT_NEAR(got.position.x, want.position.x, 1e-9);
    EXPECT_NEAR(got.position.y, want.position.y, 1e-9);
    EXPECT_NEAR(got.size.x, want.size.x, 1e-9);
    EXPECT_NEAR(got.size.y, want.size.y, 1e-9);
}

TEST(TitleScreenTest, TheIllustrationCoversTheScreenCroppedEvenly) {
    struct Case {
        Vector2 picture, box;
        Rect2 region;
    };
    // The region is the part of the picture that fills the box without distortion. For 1200 x 540
    // the scale is 1200 / 960 = 1.25, so 540 / 1.25 = 432 rows are used and the other 108 are
    // cropped as 54 above and 54 below. An empty picture or box gives an empty region.
    for (const Case c : {Case{{960, 540}, {960, 540}, {0, 0, 960, 540}}, Case{{960, 540}, {1920, 1080}, {0, 0, 960, 540}},
                         Case{{960, 540}, {1200, 540}, {0, 54, 960, 432}}, Case{{960, 540}, {540, 540}, {210, 0, 540, 540}},
                         Case{{960, 540}, {0, 540}, {}}, Case{{0, 0}, {960, 540}, {}}}) {
        expect_rect_near(TitleScreen::cover_region(c.picture, c.box), c.region, c.box);
    }
}

TEST(TitleScreenTest, TheIllustrationLiesBehindThePageOnTallScreens) {
    struct Case {
        Vector2 picture, box;
        // Where the picture goes in the box. At 1200 x 900 it is 1200 * 540 / 960 = 675 high,
        // starting at (900 - 675) / 2 = 112.5. At 480 x 1280 that height would be 270, so the
        // page's 540 is used instead. At 960 x 400 the band would not fit, so the whole box is
        // taken.
        Rect2 band;
    };
    // 16:9, wide and a wide window larger than the page keep the whole screen; taller shapes get a
    // band of the picture's shape across the width (never lower than the page), centred.
    for (const Case c : {Case{{960, 540}, {960, 540}, {0, 0, 960, 540}}, Case{{960, 540}, {1200, 540}, {0, 0, 1200, 540}},
                         Case{{960, 540}, {1920, 1080}, {0, 0, 1920, 1080}}, Case{{1920, 1080}, {960, 1280}, {0, 370, 960, 540}},
                         Case{{960, 540}, {960, 600}, {0, 30, 960, 540}}, Case{{960, 540}, {1200, 900}, {0, 112.5, 1200, 675}},
                         Case{{960, 540}, {480, 1280}, {0, 370, 480, 540}}, Case{{960, 540}, {960, 400}, {0, 0, 960, 400}},
                         Case{{960, 540}, {960, 0}, {}}, Case{{0, 540}, {960, 1280}, {}}}) {
        expect_rect_near(TitleScreen::art_band(c.picture, c.box), c.band, c.box);
    }
}

}  // namespace
}  // namespace game

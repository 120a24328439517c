/*
 * Checks the kit's controls by their computed state: frames, margins, text positions, child
 * rectangles, scale and press counts. The base fixture installs fake services and hangs a fake
 * host under the tree's root; tests build controls on that host, push pointer events into the tree
 * and run frames with a chosen time step. Expected positions follow from the fake measurer, where
 * a character is half the font size wide. A derived fixture adds a small config pack for rarity,
 * and a separate palette test reads the shipped SVG files directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "core/config/config_catalog.h"
#include "engine/core/recording_canvas.h"
#include "engine/core/scene_tree.h"
#include "engine/core/tween.h"
#include "kit_fixture.h"
#include "support/pack_fixture.h"
#include "support/temp_dir.h"
#include "ui/kit/button.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/texture_rect.h"

namespace game {
namespace {

using engine::Color;
using engine::Rect2;
using engine::Side;
using engine::Vector2;
using kit_test::FakeHost;
using kit_test::KitScope;
using DrawMode = BaseButton::DrawMode;

constexpr DrawMode ALL_MODES[] = {DrawMode::NORMAL, DrawMode::HOVER, DrawMode::PRESSED, DrawMode::DISABLED};

class KitTest : public ::testing::Test {
protected:
    // Frame pictures are registered here but icons are not, so a test that depends on an icon's
    // size adds that icon itself.
    KitTest() {
        kit.add_shipped_art();
        host = tree.get_root()->add<FakeHost>();
        host->set_rect({0, 0, 960, 540});
    }

    // One frame of `seconds`.
    void frame(double seconds) { tree.iteration(seconds); }

    // Declared before the tree so that it is destroyed after it: the controls are gone before the
    // fake services they were built with. The host is owned by the tree, and the pointer to it is
    // just a shortcut.
    KitScope kit;
    engine::SceneTree tree;
    FakeHost* host = nullptr;
};

TEST_F(KitTest, ButtonFramesMarginsAndTextColoursFollowKindAndHeight) {
    struct Case {
        double height;
        double vertical_margin;
    };
    // The expected vertical margin is half of what the height has above 34, held between 0 and 12.
    // A height of 48 gives (48 - 34) / 2 = 7 and 52 gives 9; 66 would give 16 and is held at 12,
    // while 20 would be negative and is held at 0.
    for (const Case c : {Case{34, 0}, Case{20, 0}, Case{48, 7}, Case{52, 9}, Case{66, 12}, Case{90, 12}}) {
        Button* b = Kit::button(host, "B", "x", {0, 0, 100, c.height}, {});
        for (DrawMode mode : ALL_MODES) {
            EXPECT_EQ(b->frame(mode).content_margin(Side::TOP), c.vertical_margin) << c.height;
            EXPECT_EQ(b->frame(mode).content_margin(Side::BOTTOM), c.vertical_margin) << c.height;
            EXPECT_EQ(b->frame(mode).content_margin(Side::LEFT), 12.0);
            EXPECT_EQ(b->frame(mode).content_margin(Side::RIGHT), 12.0);
            EXPECT_EQ(b->frame(mode).texture_margin(Side::LEFT), 20.0);
        }
        EXPECT_EQ(b->get_size(), (Vector2{100, c.height}));
        b->queue_free();
    }
    // queue_free takes effect at the end of a frame, so a frame of zero seconds clears the buttons
    // without moving time on.
    frame(0);

    struct Kind {
        const char* kind;
        Color normal_text;
    };
    for (const Kind k : {Kind{"dark", Kit::PAPER}, Kind{"primary", Kit::INK}, Kind{"yellow", Kit::INK},
                         Kind{"selected", Kit::PAPER}}) {
        Button* b = Kit::button(host, "B", "x", {0, 0, 100, 48}, {}, "", k.kind);
        EXPECT_EQ(b->frame(DrawMode::NORMAL).texture_path(), std::string("assets/ui/controls/button_") + k.kind + ".svg");
        // Hover, pressed and disabled pictures do not depend on the kind; just the normal state
        // does. The text colour follows the same split.
        EXPECT_EQ(b->frame(DrawMode::HOVER).texture_path(), "assets/ui/controls/button_selected.svg");
        EXPECT_EQ(b->frame(DrawMode::PRESSED).texture_path(), "assets/ui/controls/button_selected.svg");
        EXPECT_EQ(b->frame(DrawMode::DISABLED).texture_path(), "assets/ui/controls/button_disabled.svg");
        EXPECT_EQ(b->get_font_color(DrawMode::NORMAL), k.normal_text) << k.kind;
        EXPECT_EQ(b->get_font_color(DrawMode::HOVER), Kit::PAPER);
        EXPECT_EQ(b->get_font_color(DrawMode::PRESSED), Kit::PAPER);
        EXPECT_EQ(b->get_font_color(DrawMode::DISABLED), Kit::MUTED);
        EXPECT_EQ(b->get_focus_mode(), engine::FocusMode::NONE);
        b->queue_free();
    }
    frame(0);
}

TEST_F(KitTest, PrimaryButtonTextTurnsPaperWhileHoveredOrPressedAndGreyWhenDisabled) {
    Button* b = Kit::button(host, "Go", "出发", {100, 100, 200, 52}, {}, "", "primary");
    // A function and not a stored value, because the colour has to be read anew after each event.
    auto colour = [&] { return b->text_style().color; };
    EXPECT_EQ(colour(), Kit::INK);
    tree.push_input(kit_test::motion({150, 120}));
    EXPECT_EQ(b->get_draw_mode(), DrawMode::HOVER);
    EXPECT_EQ(colour(), Kit::PAPER);
    tree.push_input(kit_test::left(true, {150, 120}));
    EXPECT_EQ(b->get_draw_mode(), DrawMode::PRESSED);
    EXPECT_EQ(colour(), Kit::PAPER);
    tree.push_input(kit_test::left(false, {150, 120}));
    // After the release the pointer still rests on the button, which would keep it hovered. It has
    // to move outside the 200 by 52 area before the normal colour returns.
    tree.push_input(kit_test::motion({500, 400}));
    EXPECT_EQ(colour(), Kit::INK);
    b->set_disabled(true);
    EXPECT_EQ(colour(), Kit::MUTED);
}

TEST_F(KitTest, PressFeedbackDipsAndSpringsBackUnlessMotionIsReduced) {
    int presses = 0;
    Button* b = Kit::button(host, "B", "x", {100, 100, 200, 60}, [&] { ++presses; });
    tree.push_input(kit_test::touch(0, true, {150, 120}));
    EXPECT_DOUBLE_EQ(b->get_scale().x, 0.97);
    // The pivot is the middle of the 200 by 60 button, so the dip shrinks it evenly towards its
    // centre instead of towards the top-left corner.
    EXPECT_EQ(b->get_pivot_offset(), (Vector2{100, 30}));
    tree.push_input(kit_test::touch(0, false, {150, 120}));
    EXPECT_EQ(presses, 1);
    // The spring back runs on frame time: after 0.06 seconds the scale is still between the two
    // ends, and after 0.13 in total it has arrived at exactly 1.
    frame(0.06);
    EXPECT_GT(b->get_scale().x, 0.97);
    EXPECT_LT(b->get_scale().x, 1.0);
    frame(0.07);
    EXPECT_DOUBLE_EQ(b->get_scale().x, 1.0);
    EXPECT_DOUBLE_EQ(b->get_scale().y, 1.0);

    // A HUD control scaled to 1.5 dips to 1.455 and returns to 1.5.
    b->set_scale({1.5, 1.5});
    // The feedback works relative to this base scale, so the dip is 1.5 * 0.97 = 1.455. The spring
    // must end at 1.5 and not at 1, or a scaled HUD control would change size after its first
    // press.
    b->set_hud_control_scale(1.5);
    tree.push_input(kit_test::left(true, {150, 120}));
    EXPECT_DOUBLE_EQ(b->get_scale().x, 1.455);
    tree.push_input(kit_test::left(false, {150, 120}));
    frame(0.2);
    EXPECT_DOUBLE_EQ(b->get_scale().x, 1.5);

    // Reduced motion, asked of the host above: no dip, back at once.
    b->set_hud_control_scale(1.0);
    b->set_scale({1.0, 1.0});
    // The kit finds this through the host above the button, so changing the field affects the next
    // press with no new setup.
    host->reduced = true;
    tree.push_input(kit_test::left(true, {150, 120}));
    EXPECT_DOUBLE_EQ(b->get_scale().x, 1.0);
    tree.push_input(kit_test::left(false, {150, 120}));
    EXPECT_DOUBLE_EQ(b->get_scale().x, 1.0);
    EXPECT_EQ(b->feedback_tween(), nullptr);
    // One touch, one click at scale 1.5 and one click with reduced motion: dropping the animation
    // must not drop the press.
    EXPECT_EQ(presses, 3);
}

TEST_F(KitTest, AButtonFreedByItsOwnCallbackStopsItsFeedbackAndGoesAtTheEndOfTheFrame) {
    // Freeing the button itself, and freeing the page that holds it.
    for (bool whole_page : {false, true}) {
        auto* page = host->add<engine::Control>("Page");
        page->set_rect({0, 0, 960, 540});
        Button* b = nullptr;
        // The callback captures b by reference because the button does not exist until this call
        // returns. The pointer is filled in by the assignment, well before the click runs the
        // callback.
        b = Kit::button(page, "Close", "关闭", {10, 10, 120, 48}, [&] {
            if (whole_page) page->queue_free();
            else b->queue_free();
        });
        // A plain pointer could not be tested once the button is destroyed; this reference turns
        // false instead.
        const engine::NodeRef<Button> ref(b);
        tree.push_input(kit_test::left(true, {20, 20}));
        tree.push_input(kit_test::left(false, {20, 20}));
        ASSERT_TRUE(ref);  // still there for the rest of the frame
        // The release would normally start the spring back. With the button already queued for
        // deletion, no tween may remain to work on it.
        EXPECT_EQ(ref->feedback_tween(), nullptr);
        frame(0.016);
        EXPECT_FALSE(ref) << whole_page;
        // In the first round the page outlives its button, so it is removed here, and the next
        // round starts from an empty host.
        if (!whole_page) page->queue_free();
        frame(0);
    }
}

TEST_F(KitTest, ButtonPressesOnceForATouchAndItsEmulatedMouseCopyAndNotForCancelsOrSlidesOff) {
    int presses = 0;
    Button* b = Kit::button(host, "B", "x", {100, 100, 200, 60}, [&] { ++presses; });
    using kit_test::emulated;
    // SDL reports a tap twice: as a touch and as a mouse click made from it.
    tree.push_input(kit_test::touch(0, true, {150, 120}));
    // The marked copy must not count as a second press, neither on its way down nor on its way up;
    // the four events together give one press.
    tree.push_input(emulated(kit_test::left(true, {150, 120})));
    tree.push_input(kit_test::touch(0, false, {150, 120}));
    tree.push_input(emulated(kit_test::left(false, {150, 120})));
    EXPECT_EQ(presses, 1);

    tree.push_input(kit_test::touch(0, true, {150, 120}));
    // A cancelled touch ends the hold without a press, which is why the final count does not rise.
    tree.cancel_touches();
    EXPECT_FALSE(b->is_held());
    tree.push_input(kit_test::left(true, {150, 120}));
    // The button mask says that the left button is still down, so this is a slide off a held
    // button. The release then happens outside and presses nothing.
    tree.push_input(kit_test::motion({600, 400}, engine::MOUSE_MASK_LEFT));
    EXPECT_EQ(b->get_draw_mode(), DrawMode::NORMAL);
    tree.push_input(kit_test::left(false, {600, 400}));
    tree.push_input(kit_test::left(true, {150, 120}));
    // Losing focus ends the hold, so the release that follows presses nothing although it lands on
    // the button.
    tree.notify_focus_out();
    EXPECT_FALSE(b->is_held());
    tree.push_input(kit_test::left(false, {150, 120}));
    b->set_disabled(true);
    tree.push_input(kit_test::left(true, {150, 120}));
    tree.push_input(kit_test::left(false, {150, 120}));
    EXPECT_EQ(presses, 1);
    // Longer than the spring back, so a hold ended by a cancel, a slide or a loss of focus is
    // shown to leave no dip behind.
    frame(0.2);
    EXPECT_DOUBLE_EQ(b->get_scale().x, 1.0);
}

TEST_F(KitTest, ButtonIconSitsLeftOfTheTextOrCentredAlone) {
    kit.textures.add("assets/ui/icons/check.png", {64, 64});
    Button* both = Kit::button(host, "A", "确认", {0, 0, 200, 52}, {}, "check");
    // Icon 34 wide, 8 apart from a 20-wide text: a 62-wide group centred in the 176-wide content.
    EXPECT_EQ(both->icon_rect(), (Rect2{12 + 57, 9, 34, 34}));
    EXPECT_DOUBLE_EQ(both->text_position().x, 12 + 57 + 34 + 8);
    Button* alone = Kit::button(host, "B", "", {0, 0, 48, 48}, {}, "check");
    // With no text the icon is centred by itself: (48 - 34) / 2 = 7 on both axes.
    EXPECT_EQ(alone->icon_rect(), (Rect2{7, 7, 34, 34}));
    Button* plain = Kit::button(host, "C", "确认", {0, 0, 200, 52}, {});
    EXPECT_EQ(plain->icon_rect(), Rect2{});
    // Without an icon the 20-wide text is centred in the 176-wide content: 12 + (176 - 20) / 2 =
    // 90.
    EXPECT_DOUBLE_EQ(plain->text_position().x, 90);
}

TEST_F(KitTest, MissingArtDrawsTheControlWithoutItAndIsLoggedOnce) {
    Button* b = Kit::button(host, "B", "文字", {0, 0, 200, 52}, {}, "nowhere", "nonexistent_kind");
    // A second button with the same missing names, so that the log check covers repeated requests
    // from different controls as well as repeated draws.
    Kit::button(host, "B2", "文字", {0, 60, 200, 52}, {}, "nowhere", "nonexistent_kind");
    Kit::art(host, "assets/art/none.png", {0, 120, 50, 50});
    engine::test::RecordingCanvas canvas;
    tree.draw(canvas);
    tree.draw(canvas);
    int texts = 0, pictures = 0;
    for (const auto& call : canvas.calls) {
        texts += call.kind == "text";
        pictures += call.kind == "texture" || call.kind == "nine_patch";
    }
    // Two buttons drawn twice each give four texts: missing art must not take the text with it.
    EXPECT_EQ(texts, 4);
    EXPECT_EQ(pictures, 0);
    EXPECT_THAT(kit.log, ::testing::UnorderedElementsAre("ui: missing picture assets/ui/controls/button_nonexistent_kind.svg",
                                                         "ui: missing picture assets/ui/icons/nowhere.png",
                                                         "ui: missing picture assets/art/none.png"));
    // Asking again for a path already reported returns null and adds no fourth line to the log.
    EXPECT_EQ(Kit::texture("assets/art/none.png"), nullptr);
    EXPECT_EQ(kit.log.size(), 3u);
    EXPECT_TRUE(b->is_inside_tree());
}

TEST_F(KitTest, ArtIsFittedAndCentredAndLetsPointerInputThroughWhilePanelsStopIt) {
    kit.textures.add("assets/art/wide.png", {64, 32});
    TextureRect* wide = Kit::art(host, "assets/art/wide.png", {10, 10, 100, 100});
    // The 64 by 32 picture keeps its 2:1 shape: it grows to 100 by 50 and is moved down (100 - 50)
    // / 2 = 25. The rectangle is in the control's own coordinates, so the control's position of
    // 10, 10 does not appear in it.
    EXPECT_EQ(wide->picture_rect(), (Rect2{0, 25, 100, 50}));
    EXPECT_EQ(wide->get_mouse_filter(), engine::MouseFilter::IGNORE);
    TextureRect* icon = Kit::icon(host, "coin", {0, 0, 10, 10});
    EXPECT_EQ(icon->get_texture_path(), "assets/ui/icons/coin.png");

    int presses = 0;
    Kit::button(host, "Under", "x", {300, 300, 200, 60}, [&] { ++presses; });
    // The panel covers the left half of the button, x 300 to 400, and the label below covers the
    // right half. One click goes to each half, so a count of 1 proves that exactly one of the
    // covers stops input.
    Panel* cover = Kit::panel(host, {300, 300, 100, 60});
    EXPECT_EQ(cover->frame().texture_path(), "assets/ui/controls/panel_dark.svg");
    EXPECT_EQ(Kit::panel(host, {0, 0, 1, 1}, true)->frame().texture_path(), "assets/ui/controls/panel_light.svg");
    Kit::label(host, "over", {400, 300, 100, 60});
    tree.push_input(kit_test::left(true, {350, 320}));  // on the panel
    tree.push_input(kit_test::left(false, {350, 320}));
    tree.push_input(kit_test::left(true, {450, 320}));  // on the label: reaches the button
    tree.push_input(kit_test::left(false, {450, 320}));
    EXPECT_EQ(presses, 1);
}

TEST_F(KitTest, LabelsCentreVerticallyAndAlignWhileParagraphsWrapFromTheTop) {
    Label* centred = Kit::label(host, "ab", {0, 0, 100, 40}, 20, Kit::CYAN, engine::HorizontalAlignment::center);
    // Two characters at size 20 are 2 * 10 = 20 wide and one line is 25 high, so the text starts
    // at (100 - 20) / 2 = 40 and (40 - 25) / 2 = 7.5.
    EXPECT_EQ(centred->text_rect(), (Rect2{40, 7.5, 20, 25}));
    EXPECT_EQ(centred->text_style().color, Kit::CYAN);
    EXPECT_EQ(centred->text_style().font.size, 20);
    EXPECT_EQ(centred->text_style().font.weight, 650);
    Label* right = Kit::label(host, "ab", {0, 0, 100, 40}, 20, Kit::PAPER, engine::HorizontalAlignment::right);
    EXPECT_DOUBLE_EQ(right->text_rect().position.x, 80);
    Label* para = Kit::paragraph(host, "aaaa bbbb cccc", {0, 0, 80, 200}, 20);
    EXPECT_TRUE(para->is_autowrap());
    EXPECT_EQ(para->text_style().wrap_width, 80);
    // Each word is 40 wide, and two with their space are 9 * 10 = 90, over the limit of 80, so
    // each word takes its own line and 3 * 25 = 75. The width is the full 80 of the paragraph, not
    // the 40 of its longest line.
    EXPECT_EQ(para->text_rect(), (Rect2{0, 0, 80, 75}));  // three lines from the top
    EXPECT_EQ(para->get_mouse_filter(), engine::MouseFilter::IGNORE);
}

TEST_F(KitTest, SlotsShowPictureCountAndTheirFrames) {
    // The count of 5 is passed on purpose: without a picture the slot shows no count either, so it
    // has no children.
    Button* empty = Kit::slot(host, "Empty", {0, 0, 80, 80}, "", 5, {});
    EXPECT_EQ(empty->frame(DrawMode::NORMAL).texture_path(), "assets/ui/controls/slot_empty.svg");
    EXPECT_EQ(empty->get_child_count(), 0);

    Button* one = Kit::slot(host, "One", {0, 0, 80, 80}, "assets/art/items/gel.svg", 1, {});
    EXPECT_EQ(one->frame(DrawMode::NORMAL).texture_path(), "assets/ui/controls/slot.svg");
    EXPECT_EQ(one->frame(DrawMode::NORMAL).texture_margin(Side::TOP), 16.0);
    EXPECT_EQ(one->frame(DrawMode::HOVER).texture_path(), "assets/ui/controls/slot_selected.svg");
    EXPECT_EQ(one->frame(DrawMode::PRESSED).texture_path(), "assets/ui/controls/button_selected.svg");
    EXPECT_EQ(one->frame(DrawMode::DISABLED).texture_path(), "assets/ui/controls/button_disabled.svg");
    // A count of 1 is not written out, so the picture is the single child. Later checks rely on
    // this order: the picture first, then the count.
    ASSERT_EQ(one->get_child_count(), 1);
    auto* art = dynamic_cast<TextureRect*>(one->get_child(0));
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->get_rect(), (Rect2{8, 6, 64, 64}));
    EXPECT_EQ(one->get_text(), "");

    // The given picture rectangle replaces the default one, and the height of 90 shows that the
    // count is placed from the bottom: it starts at 90 - 30 = 60 and ends 4 above the lower edge.
    Button* many = Kit::slot(host, "Many", {0, 0, 80, 90}, "assets/art/items/gel.svg", 12, {}, true, {20, 20, 40, 40});
    EXPECT_EQ(many->frame(DrawMode::NORMAL).texture_path(), "assets/ui/controls/slot_selected.svg");
    ASSERT_EQ(many->get_child_count(), 2);
    EXPECT_EQ(many->get_child(0)->as_control()->get_rect(), (Rect2{20, 20, 40, 40}));
    auto* count = dynamic_cast<Label*>(many->get_child(1));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->get_text(), "×12");
    EXPECT_EQ(count->get_rect(), (Rect2{6, 60, 66, 26}));
    EXPECT_EQ(count->get_align(), engine::HorizontalAlignment::right);
    EXPECT_EQ(count->get_outline_size(), 5.0);
    EXPECT_EQ(count->get_outline_color(), Kit::INK);

    // A small slot (the raid bag's, the carry strip's): the mark keeps most of the icon clear.
    Button* small = Kit::slot(host, "Small", {0, 0, 58, 58}, "assets/art/items/gel.svg", 12, {});
    const Rect2 icon = small->get_child(0)->as_control()->get_rect();
    auto* mark = dynamic_cast<Label*>(small->get_child(1));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->get_text(), "×12");
    const Rect2 m = mark->get_rect();
    // Each axis is held at 0 before multiplying. Otherwise two rectangles apart on both axes would
    // give two negative lengths and a positive area.
    const double overlap = std::max(0.0, std::min(m.end().x, icon.end().x) - std::max(m.position.x, icon.position.x)) *
                           std::max(0.0, std::min(m.end().y, icon.end().y) - std::max(m.position.y, icon.position.y));
    EXPECT_LE(overlap, icon.area() / 4.0);
    EXPECT_LE(mark->get_outline_size(), 3.0);
}

// WCAG's contrast of two colours: (lighter + 0.05) / (darker + 0.05) of their relative luminance.
double contrast(engine::Color a, engine::Color b) {
    const auto luminance = [](engine::Color c) {
        // Undoes the sRGB encoding of one channel, since luminance is a weighted sum of linear
        // light. Values near black use the straight part of the curve.
        const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Taking the larger value on top makes the order of the arguments irrelevant. Equal colours
    // give 1, and black against white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The muted text is drawn on the dark panels, buttons and slots: every body colour of their
// pictures (the gradient's stops past the lit corner, and the flat shadow) gives it 4.5:1.
TEST(KitPaletteTest, MutedTextIsReadableOnEveryDarkFill) {
    // The first group tells a gradient stop from a plain fill, and the second holds the six digits
    // without the #. Colours written in another form are not matched.
    const std::regex stop(R"re((stop-color|fill)="#([0-9a-fA-F]{6})")re");
    for (const char* picture : {"panel_dark", "button_dark", "button_disabled", "slot", "slot_empty"}) {
        const std::string svg = fixture::TempDir::read_file(std::filesystem::path(SLIME_SOURCE_ROOT) / "assets/ui/controls" /
                                                            (std::string(picture) + ".svg"));
        ASSERT_FALSE(svg.empty()) << picture;
        int stops = 0;
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), stop); it != std::sregex_iterator(); ++it) {
            const std::string kind = (*it)[1];
            // The counter advances just for gradient stops, because && skips its right side for a
            // fill. The first stop is passed over, and later stops and the fills go on to the
            // contrast check.
            if (kind == "stop-color" && stops++ == 0) continue;  // the lit corner
            const std::string hex = (*it)[2];
            if (hex == "ffffff") continue;  // the thin gloss line
            EXPECT_GE(contrast(Kit::MUTED, engine::Color::from_hex(hex)), 4.5) << picture << " #" << hex;
        }
        // The rule of skipping the first stop fits a gradient with three stops. A picture redrawn
        // with another number fails here, so the rule gets looked at again.
        EXPECT_EQ(stops, 3) << picture;
    }
}

TEST_F(KitTest, EquippedBadgeMarksTheSlot) {
    Button* s = Kit::slot(host, "Gear", {0, 0, 80, 80}, "assets/art/items/gel.svg", 1, {});
    // Set beforehand to show that the badge replaces the slot's tooltip and does not add to it.
    s->set_tooltip_text("旧的");
    Kit::equipped_badge(s);
    EXPECT_EQ(s->frame(DrawMode::NORMAL).texture_path(), "assets/ui/controls/slot_selected.svg");
    EXPECT_EQ(s->get_tooltip_text(), "已装备");
    auto* badge = s->get_node_as<Panel>("EquippedBadge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->get_rect(), (Rect2{4, 4, 28, 26}));
    EXPECT_EQ(badge->get_mouse_filter(), engine::MouseFilter::IGNORE);
    EXPECT_EQ(badge->frame().bg_color, Kit::CYAN);
    EXPECT_EQ(badge->frame().border_color, Kit::INK);
    EXPECT_EQ(badge->frame().border_width, 2.0);
    EXPECT_EQ(badge->frame().corner_radius, 7.0);
    // The badge is drawn from flat colours, so its frame must name no picture.
    EXPECT_EQ(badge->frame().texture_path(), "");
    auto* tick = dynamic_cast<Label*>(badge->get_child(0));
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(tick->get_text(), "✓");
    // The tick's box has the badge's size but sits 2 higher, so it reaches slightly past the
    // badge's upper edge.
    EXPECT_EQ(tick->get_rect(), (Rect2{0, -2, 28, 26}));
    EXPECT_EQ(tick->get_color(), Kit::INK);
    EXPECT_EQ(tick->get_font_size(), 21);
}

TEST_F(KitTest, EveryFrameIsANewValueOwnedByItsControl) {
    Button* a = Kit::button(host, "A", "x", {0, 0, 100, 48}, {});
    Button* b = Kit::button(host, "B", "x", {0, 0, 100, 48}, {});
    // frame() gives access to the control's own frame, so the change is made in place. If two
    // buttons shared one frame object, this line would alter both.
    a->frame(DrawMode::NORMAL).set_content_margin(Side::LEFT, 30);
    a->frame(DrawMode::HOVER).modulate = Kit::RED;
    EXPECT_EQ(b->frame(DrawMode::NORMAL).content_margin(Side::LEFT), 12);
    // Hover and pressed use the same picture, yet tinting one must leave the other plain: frames
    // are separate between states as well as between buttons.
    EXPECT_EQ(a->frame(DrawMode::PRESSED).modulate, (Color{}));
    EXPECT_EQ(b->frame(DrawMode::HOVER).modulate, (Color{}));
}

// A pack with the four shipped rarity tokens, one outside them, and a few items.
class RarityTest : public KitTest {
protected:
    // Builds the pack on disk and loads it through the real catalog. A rarity row points to its
    // display name by a key, so each one also needs a localization row with that key.
    RarityTest() {
        struct Row {
            const char* id;
            const char* token;
            const char* name;
        };
        for (const Row r : {Row{"rarity_common", "纸白", "普通"}, Row{"rarity_uncommon", "电青", "精良"},
                            Row{"rarity_rare", "珊瑚红", "稀有"}, Row{"rarity_legendary", "信号黄", "传说"},
                            Row{"rarity_odd", "酸绿", "奇异"}}) {
            pack.add_row("rarity", r.id, {{"color_token", r.token}, {"name_key", std::string(r.id) + "_name"}});
            pack.add_row("localization", std::string(r.id) + "_name", {{"zh_cn", r.name}});
        }
        pack.add_row("item", "item_rare", {{"rarity_id", "rarity_rare"}});
        pack.add_row("item", "item_odd", {{"rarity_id", "rarity_odd"}});
        pack.write(dir.path());
        catalog = std::make_unique<ConfigCatalog>(dir.path(), nullptr);
        // The usual validation stage is replaced by one that looks at nothing, because this pack
        // holds just the few tables and fields that these tests read.
        catalog->set_validation_stage([](const RawTables&, ResourceInspector&) { return std::string(); });
        // EXPECT and not ASSERT, because a failing ASSERT returns from the function, which
        // GoogleTest does not support in a constructor.
        EXPECT_EQ(catalog->load_pack(), ConfigCatalog::LoadStatus::ok) << catalog->last_error();
    }

    fixture::PackFixture pack;
    // Declared before the catalog, so the catalog that was loaded from this directory is destroyed
    // first.
    fixture::TempDir dir;
    std::unique_ptr<ConfigCatalog> catalog;
};

TEST_F(RarityTest, RarityColoursAndFramesFollowTheTokens) {
    struct Case {
        const char* rarity;
        Color color;
        const char* suffix;
    };
    // The frame is chosen by colour, not by rarity id, so the names do not line up: rarity_rare is
    // RED and gets the "epic" frame, and rarity_uncommon gets "rare". A token outside the four and
    // an id with no row both fall back to PAPER and "common".
    for (const Case c : {Case{"rarity_common", Kit::PAPER, "common"}, Case{"rarity_uncommon", Kit::CYAN, "rare"},
                         Case{"rarity_rare", Kit::RED, "epic"}, Case{"rarity_legendary", Kit::YELLOW, "legendary"},
                         Case{"rarity_odd", Kit::PAPER, "common"}, Case{"rarity_missing", Kit::PAPER, "common"}}) {
        const Color color = Kit::rarity_color(*catalog, c.rarity);
        EXPECT_EQ(color, c.color) << c.rarity;
        Button* b = Kit::slot(host, "S", {0, 0, 80, 80}, "x.png", 1, {});
        Kit::rarity_border(b, color);
        // The border replaces the frame in all four states, so such a slot no longer changes its
        // picture on hover or press. The margins still differ by control: 16 for slots and 20 for
        // panels.
        for (DrawMode mode : ALL_MODES) {
            EXPECT_EQ(b->frame(mode).texture_path(), std::string("assets/ui/controls/slot_rarity_") + c.suffix + ".svg");
            EXPECT_EQ(b->frame(mode).texture_margin(Side::LEFT), 16.0);
        }
        Panel* p = Kit::panel(host, {0, 0, 80, 80});
        Kit::rarity_border(p, color);
        EXPECT_EQ(p->frame().texture_path(), std::string("assets/ui/controls/panel_dark_rarity_") + c.suffix + ".svg");
        EXPECT_EQ(p->frame().texture_margin(Side::LEFT), 20.0);
    }
    // Alpha does not matter; other colours are common; other controls are left alone.
    EXPECT_EQ(Kit::rarity_suffix(Kit::YELLOW.with_alpha(0.3f)), "legendary");
    EXPECT_EQ(Kit::rarity_suffix(Kit::GREEN), "common");
    Label* l = Kit::label(host, "x", {0, 0, 10, 10});
    // A label has neither a button's nor a panel's frame, so the call must pass over it without
    // harm.
    Kit::rarity_border(l, Kit::RED);
    EXPECT_EQ(l->get_text(), "x");
}

TEST_F(RarityTest, ItemMarksAddTheRarityNameAndTheLockBadge) {
    Button* locked = Kit::slot(host, "Locked", {0, 0, 80, 80}, "x.png", 1, {});
    Kit::item_marks(locked, *catalog, "item_rare", true);
    EXPECT_EQ(locked->frame(DrawMode::NORMAL).texture_path(), "assets/ui/controls/slot_rarity_epic.svg");
    // The slot had no tooltip, so the rarity name comes first and no empty line stands before it.
    EXPECT_EQ(locked->get_tooltip_text(), "稀有\n同名物品已锁定，一键出售会保留");
    auto* badge = locked->get_node_as<engine::Control>("LockedBadge");
    ASSERT_NE(badge, nullptr);
    // The badge keeps 4 from the right edge: 80 - 4 - 27 = 49. After the slot grows to 120 wide
    // the same sum gives 89, with no second call to item_marks.
    EXPECT_EQ(badge->get_rect(), (Rect2{49, 4, 27, 26}));
    EXPECT_EQ(badge->get_mouse_filter(), engine::MouseFilter::IGNORE);
    auto* lock = badge->get_node_as<TextureRect>("LockIcon");
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->get_texture_path(), "assets/ui/icons/lock.svg");
    EXPECT_EQ(lock->get_rect(), (Rect2{0, 0, 27, 26}));
    locked->set_size({120, 80});  // anchored to the top-right corner
    EXPECT_EQ(badge->get_rect(), (Rect2{89, 4, 27, 26}));

    Panel* named = Kit::panel(host, {0, 0, 200, 100});
    named->set_tooltip_text("凝胶");
    Kit::item_marks(named, *catalog, "item_odd", false);
    // An existing tooltip stays and the rarity name goes on a new line below it. The name comes
    // from the item's own rarity row even though its colour falls back to the common one.
    EXPECT_EQ(named->get_tooltip_text(), "凝胶\n奇异");
    EXPECT_EQ(named->frame().texture_path(), "assets/ui/controls/panel_dark_rarity_common.svg");
    EXPECT_EQ(named->find_child("LockedBadge"), nullptr);

    Button* unknown = Kit::slot(host, "Unknown", {0, 0, 80, 80}, "x.png", 1, {});
    // An id that the catalog does not know adds nothing at all, not even the lock badge, although
    // locked is passed as true.
    Kit::item_marks(unknown, *catalog, "item_nowhere", true);
    EXPECT_EQ(unknown->get_tooltip_text(), "");
    EXPECT_EQ(unknown->frame(DrawMode::NORMAL).texture_path(), "assets/ui/controls/slot.svg");
    EXPECT_EQ(unknown->find_child("LockedBadge"), nullptr);
}

}  // namespace
}  // namespace game

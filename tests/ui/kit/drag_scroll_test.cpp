/*
 * Pushes touch, mouse and wheel events through a scene tree into a DragScroll list and checks who
 * takes each press, how far the list scrolls and which rows are tapped. The container tracks one
 * pointer at a time: it takes the press itself, then either scrolls or, on release, passes a tap
 * to the button it found under the press. It does so only while it is shown, its page is the
 * host's active screen and no transition runs. Rows record their taps in a shared list, and the
 * offset is read from the vertical scroll bar. Freed nodes go away at the next tree iteration, so
 * tests run one before they go on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "kit_fixture.h"
#include "ui/kit/button.h"
#include "ui/kit/drag_scroll.h"
#include "ui/kit/kit.h"

namespace game {
namespace {

using engine::Vector2;
using kit_test::drag;
using kit_test::emulated;
using kit_test::FakeHost;
using kit_test::KitScope;
using kit_test::left;
using kit_test::touch;

// A page with a list of ten rows, 280 by 50 each and touching, in a container at (100, 100) of
// 300 by 200: 500 units of content, 300 of them out of view.
class DragScrollTest : public ::testing::Test {
protected:
    // Sets the content height as well as the number of rows; expected values such as the largest
    // offset of 300 are written for 10.
    static constexpr int ROWS = 10;

    DragScrollTest() {
        host = tree.get_root()->add<FakeHost>();
        host->set_rect({0, 0, 960, 540});
        page = host->add<engine::Control>("Page");
        page->set_rect({0, 0, 960, 540});
        // The page spans the whole screen, so it must not take pointer events itself: some tests
        // expect an event beside the list to pass unhandled.
        page->set_mouse_filter(engine::MouseFilter::IGNORE);
        // The container reacts only while the page it sits on is the host's active screen.
        host->active = page;
        scroll = page->add<DragScroll>("List");
        scroll->app = host;
        scroll->set_rect({100, 100, 300, 200});
        scroll->set_horizontal_scroll_mode(ScrollContainer::ScrollMode::DISABLED);
        content = scroll->add<engine::Control>("Content");
        // Only the height is asked for; with horizontal scrolling disabled the content gets the
        // width of the view.
        content->set_custom_minimum_size({0, ROWS * 50});
        for (int i = 0; i < ROWS; ++i) {
            // The index is captured by value, so taps lists the pressed rows in order and would
            // show a double press as two entries.
            rows.push_back(Kit::button(content, "Row" + std::to_string(i), "第" + std::to_string(i) + "行",
                                       {0, i * 50.0, 280, 50}, [this, i] { taps.push_back(i); }));
        }
        tree.iteration(0);
    }

    // The bar's value holds the offset even while the bar is hidden.
    double offset() const { return scroll->get_v_scroll_bar()->get_value(); }
    // The screen point of content point (x, y) at the current offset.
    Vector2 at(double x, double y) const { return {100 + x, 100 + y - offset()}; }

    // Declared before the tree, so it is set up before any button is made and outlives the tree.
    KitScope kit;
    engine::SceneTree tree;
    // Plain pointers to nodes in the tree. They are not cleared when a test frees a node, so don't
    // use them after that.
    FakeHost* host = nullptr;
    engine::Control* page = nullptr;
    DragScroll* scroll = nullptr;
    engine::Control* content = nullptr;
    std::vector<Button*> rows;
    std::vector<int> taps;
};

TEST_F(DragScrollTest, ContentIsSizedAndTheBarShowsForTheOverflow) {
    EXPECT_EQ(scroll->content_size(), (Vector2{0, 500}));
    // The shown bar takes 12 of the 300 units of width, which leaves 288 for the view and for the
    // content stretched to it.
    EXPECT_EQ(scroll->view_size(), (Vector2{288, 200}));
    EXPECT_EQ(content->get_size(), (Vector2{288, 500}));
    ScrollBar* bar = scroll->get_v_scroll_bar();
    EXPECT_TRUE(bar->is_visible());
    EXPECT_FALSE(scroll->get_h_scroll_bar()->is_visible());
    EXPECT_EQ(bar->get_rect(), (engine::Rect2{288, 0, 12, 200}));
    // The range is content less view: 500 - 200 = 300.
    EXPECT_EQ(bar->get_max_value(), 300);
    scroll->set_scroll_vertical(1000);  // kept within range
    EXPECT_EQ(offset(), 300);
    EXPECT_EQ(content->get_position(), (Vector2{0, -300}));
    content->set_custom_minimum_size({0, 350});  // content shrinks: offset follows
    // The range is now 350 - 200 = 150, so the old offset of 300 is pulled back to it.
    EXPECT_EQ(offset(), 150);
    content->set_custom_minimum_size({0, 100});
    EXPECT_EQ(offset(), 0);
    EXPECT_FALSE(bar->is_visible());
    // Content of 100 fits into the view of 200, so the bar gives its width back and the content is
    // stretched to fill the whole view.
    EXPECT_EQ(content->get_size(), (Vector2{300, 200}));

    // A hidden bar still scrolls; an always-shown one takes its width even with nothing to scroll.
    content->set_custom_minimum_size({0, 500});
    scroll->set_vertical_scroll_mode(ScrollContainer::ScrollMode::SHOW_NEVER);
    EXPECT_FALSE(bar->is_visible());
    EXPECT_EQ(scroll->view_size(), (Vector2{300, 200}));
    tree.push_input(touch(0, true, {150, 250}));
    tree.push_input(drag(0, {150, 150}));
    tree.push_input(touch(0, false, {150, 150}));
    EXPECT_EQ(offset(), 100);
    content->set_custom_minimum_size({0, 100});
    scroll->set_vertical_scroll_mode(ScrollContainer::ScrollMode::SHOW_ALWAYS);
    EXPECT_TRUE(bar->is_visible());
    EXPECT_EQ(scroll->view_size(), (Vector2{288, 200}));
    EXPECT_EQ(bar->get_max_value(), 0);
}

TEST_F(DragScrollTest, ATapOnAButtonInsideAScrolledListReachesTheButtonOnRelease) {
    scroll->set_scroll_vertical(120);
    // Row 3 covers content heights 150 to 200, so this is its middle.
    const Vector2 p = at(50, 175);  // row 3
    EXPECT_TRUE(tree.push_input(touch(0, true, p)));
    EXPECT_EQ(scroll->pointer(), 0);
    EXPECT_EQ(scroll->tap_button(), rows[3]);
    // The button itself never saw the press: no pressed look, no dip.
    EXPECT_FALSE(rows[3]->is_held());
    EXPECT_EQ(rows[3]->get_draw_mode(), BaseButton::DrawMode::NORMAL);
    EXPECT_EQ(rows[3]->get_scale(), (Vector2{1, 1}));
    EXPECT_TRUE(taps.empty());
    // A move of (3, -4) is 5 units long, half the dead zone of 10, and stays on row 3.
    tree.push_input(drag(0, p + Vector2{3, -4}));  // within the dead zone
    EXPECT_FALSE(scroll->dragging());
    EXPECT_TRUE(tree.push_input(touch(0, false, p + Vector2{3, -4})));
    EXPECT_EQ(taps, std::vector<int>{3});
    EXPECT_EQ(scroll->pointer(), DragScroll::NO_POINTER);
    EXPECT_EQ(offset(), 120);

    // The same with the mouse.
    EXPECT_TRUE(tree.push_input(left(true, at(50, 130))));
    EXPECT_EQ(scroll->pointer(), DragScroll::MOUSE_POINTER);
    tree.push_input(left(false, at(50, 130)));
    EXPECT_EQ(taps, (std::vector<int>{3, 2}));
}

TEST_F(DragScrollTest, ADragPastTheDeadZoneScrollsWithTheFingerAndSendsNoTap) {
    const Vector2 p{150, 250};
    tree.push_input(touch(0, true, p));
    tree.push_input(drag(0, p - Vector2{0, 10}));  // exactly the dead zone: not yet
    EXPECT_FALSE(scroll->dragging());
    EXPECT_EQ(offset(), 0);
    // The offset follows the whole distance from the press, 60, with the dead zone not taken off.
    tree.push_input(drag(0, p - Vector2{0, 60}));
    EXPECT_TRUE(scroll->dragging());
    EXPECT_EQ(offset(), 60);
    tree.push_input(drag(0, p - Vector2{40, 1000}));  // stops at the end
    EXPECT_EQ(offset(), 300);
    tree.push_input(drag(0, p));  // back where it began: still a drag
    EXPECT_EQ(offset(), 0);
    EXPECT_TRUE(scroll->dragging());
    // The finger lifts exactly where it pressed, yet no row is tapped: a drag once begun is not
    // undone by coming back.
    tree.push_input(touch(0, false, p));
    EXPECT_TRUE(taps.empty());
    EXPECT_FALSE(scroll->dragging());

    // The mouse drags the same way, from the offset it starts at.
    scroll->set_scroll_vertical(100);
    tree.push_input(left(true, p));
    EXPECT_EQ(scroll->initial_offset(), 100);
    tree.push_input(kit_test::motion(p + Vector2{0, 30}, engine::MOUSE_MASK_LEFT));
    // Pulling down by 30 lowers the offset: 100 - 30 = 70.
    EXPECT_EQ(offset(), 70);
    tree.push_input(left(false, p + Vector2{0, 30}));
    EXPECT_TRUE(taps.empty());
}

TEST_F(DragScrollTest, WithNoDeadZoneOnlyAReleaseAtThePressPointIsATap) {
    scroll->set_scroll_deadzone(0);
    const Vector2 p{150, 120};
    tree.push_input(touch(0, true, p));
    // With a dead zone of 0 any movement counts, even this sideways one in a list that scrolls
    // vertically.
    tree.push_input(drag(0, p + Vector2{0.5, 0}));
    EXPECT_TRUE(scroll->dragging());
    tree.push_input(touch(0, false, p + Vector2{0.5, 0}));
    EXPECT_TRUE(taps.empty());
    tree.push_input(touch(0, true, p));
    tree.push_input(touch(0, false, p));
    EXPECT_EQ(taps, std::vector<int>{0});
}

TEST_F(DragScrollTest, ATapThatSlidesOntoAnotherButtonOrWhoseButtonWentAwayPressesNothing) {
    tree.push_input(touch(0, true, at(50, 45)));   // row 0
    // The move is 10 units, exactly the dead zone, so it is no drag; the tap is dropped because
    // the release is over a different row.
    tree.push_input(touch(0, false, at(50, 55)));  // row 1, within the dead zone
    rows[1]->set_disabled(true);
    tree.push_input(touch(0, true, at(50, 70)));
    EXPECT_EQ(scroll->tap_button(), nullptr);  // disabled buttons are passed over
    tree.push_input(touch(0, false, at(50, 70)));
    rows[1]->set_disabled(false);
    tree.push_input(touch(0, true, at(50, 70)));
    // This time the row is enabled at the press and disabled before the release, so the button has
    // to be checked again at the release.
    rows[1]->set_disabled(true);
    tree.push_input(touch(0, false, at(50, 70)));
    tree.push_input(touch(0, true, at(50, 120)));
    rows[2]->hide();
    tree.push_input(touch(0, false, at(50, 120)));
    tree.push_input(touch(0, true, at(50, 170)));
    rows[3]->queue_free();
    // Carries out the free before the finger lifts, so the container must no longer hold the row
    // it found at the press.
    tree.iteration(0);
    tree.push_input(touch(0, false, at(50, 170)));
    EXPECT_TRUE(taps.empty());
    EXPECT_EQ(scroll->pointer(), DragScroll::NO_POINTER);
}

TEST_F(DragScrollTest, ASecondFingerNeitherScrollsNorEndsTheFirstOnesGesture) {
    const Vector2 first{150, 250};
    tree.push_input(touch(0, true, first));
    // The container leaves the second finger to the controls.
    tree.push_input(touch(1, true, {150, 150}));
    // Screen height 150 is content height 50, the edge shared by rows 0 and 1; it belongs to the
    // lower row.
    EXPECT_TRUE(rows[1]->is_held());
    tree.push_input(drag(1, {150, 100}));
    EXPECT_EQ(scroll->pointer(), 0);
    EXPECT_EQ(offset(), 0);
    // Finger 1 lifts over row 0, away from the row it holds, so row 1 is not pressed.
    tree.push_input(touch(1, false, {150, 100}));
    EXPECT_EQ(scroll->pointer(), 0);
    tree.push_input(drag(0, first - Vector2{0, 50}));
    EXPECT_EQ(offset(), 50);
    tree.push_input(touch(0, false, first - Vector2{0, 50}));
    EXPECT_TRUE(taps.empty());
}

TEST_F(DragScrollTest, APressOnTheVisibleScrollBarIsLeftToTheBar) {
    ScrollBar* bar = scroll->get_v_scroll_bar();
    // The bar covers x from 388 to 400 on the screen, so 394 is its middle.
    const Vector2 grab{394, 110};  // on the grabber at the top of the bar
    EXPECT_TRUE(bar->grabber_rect().has_point(bar->screen_to_local(grab)));
    EXPECT_TRUE(tree.push_input(touch(0, true, grab)));
    EXPECT_EQ(scroll->pointer(), DragScroll::NO_POINTER);
    EXPECT_TRUE(bar->is_dragging());
    // The grabber is 80 of 200 units long: 120 units of travel for 300 of offset.
    tree.push_input(drag(0, grab + Vector2{0, 60}));
    // Half of the travel gives half of the range: 60 / 120 * 300 = 150.
    EXPECT_DOUBLE_EQ(offset(), 150);
    tree.push_input(touch(0, false, grab + Vector2{0, 60}));
    EXPECT_FALSE(bar->is_dragging());
    EXPECT_TRUE(taps.empty());
    // A touch cancel ends the bar's drag too.
    const Vector2 grabber = bar->get_global_rect().position + bar->grabber_rect().center();
    // The grabber moved with the offset and now covers 60 to 140 along the bar, so the old grab
    // point at 10 would miss it.
    tree.push_input(touch(0, true, grabber));
    EXPECT_TRUE(bar->is_dragging());
    tree.cancel_touches();
    EXPECT_FALSE(bar->is_dragging());
}

TEST_F(DragScrollTest, OnlyTheContainerOfTheScreenOnTopReacts) {
    // A window opens in the middle of a gesture: the page's container lets go.
    tree.push_input(touch(0, true, {150, 120}));
    auto* window = host->add<engine::Control>("Window");
    window->set_rect({0, 0, 960, 540});
    // Nothing is called on the container itself; it lets go of its gesture when the next event
    // finds another screen active.
    host->active = window;
    tree.push_input(touch(0, false, {150, 120}));
    EXPECT_EQ(scroll->pointer(), DragScroll::NO_POINTER);
    EXPECT_TRUE(taps.empty());
    tree.push_input(touch(0, true, {150, 250}));
    EXPECT_EQ(scroll->pointer(), DragScroll::NO_POINTER);
    tree.push_input(touch(0, false, {150, 250}));

    // The same list inside the window works.
    window->queue_free();
    tree.iteration(0);
    host->active = page;
    host->transitioning = true;  // during a page fade the container lets everything pass
    tree.push_input(touch(0, true, {150, 120}));
    EXPECT_EQ(scroll->pointer(), DragScroll::NO_POINTER);
    // The press goes straight to the row, which shows as held, unlike a press the container has
    // taken.
    EXPECT_TRUE(rows[0]->is_held());
    // Ends the press on row 0 without a tap; a release here would add one to the single tap
    // expected at the end.
    tree.cancel_touches();
    host->transitioning = false;
    scroll->hide();
    tree.push_input(touch(0, true, {150, 120}));
    EXPECT_EQ(scroll->pointer(), DragScroll::NO_POINTER);
    tree.push_input(touch(0, false, {150, 120}));
    scroll->show();
    tree.push_input(touch(0, true, {150, 120}));
    tree.push_input(touch(0, false, {150, 120}));
    EXPECT_EQ(taps, std::vector<int>{0});
}

TEST_F(DragScrollTest, ACancelledGestureReleasesTheGrabAndPassesNoTap) {
    // Touch cancel (the platform lost the finger), focus loss with a finger and with the mouse.
    tree.push_input(touch(0, true, {150, 120}));
    tree.cancel_touches();
    EXPECT_EQ(scroll->pointer(), DragScroll::NO_POINTER);
    tree.push_input(touch(0, true, {150, 120}));
    tree.notify_focus_out();
    EXPECT_EQ(scroll->pointer(), DragScroll::NO_POINTER);
    tree.push_input(left(true, {150, 120}));
    EXPECT_EQ(scroll->pointer(), DragScroll::MOUSE_POINTER);
    tree.notify_focus_out();
    EXPECT_EQ(scroll->pointer(), DragScroll::NO_POINTER);
    // The release of the lost press still arrives late and must not count as a tap.
    tree.push_input(left(false, {150, 120}));
    tree.push_input(left(true, {150, 120}));
    tree.notify_app_paused();
    EXPECT_EQ(scroll->pointer(), DragScroll::NO_POINTER);
    tree.push_input(left(false, {150, 120}));
    EXPECT_TRUE(taps.empty());
    // Freed in the middle of a gesture: nothing is left behind to act on.
    tree.push_input(touch(0, true, {150, 120}));
    scroll->queue_free();
    tree.iteration(0);
    // The release arrives with the container already gone and must reach no row.
    tree.push_input(touch(0, false, {150, 120}));
    EXPECT_TRUE(taps.empty());
}

TEST_F(DragScrollTest, AnEmulatedMouseCopyOfATouchIsNotHandledTwice) {
    const Vector2 p = at(50, 75);  // row 1
    tree.push_input(touch(0, true, p));
    EXPECT_TRUE(tree.push_input(emulated(left(true, p))));  // swallowed, not acted on
    EXPECT_EQ(scroll->pointer(), 0);
    tree.push_input(touch(0, false, p));
    // The copy comes after the touch has ended and nothing is tracked, yet it is still swallowed
    // over the list; passed on, it could tap row 1 a second time.
    EXPECT_TRUE(tree.push_input(emulated(left(false, p))));
    EXPECT_EQ(taps, std::vector<int>{1});
    // Outside the container and with nothing tracked, emulated events pass on.
    EXPECT_FALSE(tree.push_input(emulated(left(true, {600, 400}))));
    EXPECT_FALSE(tree.push_input(emulated(left(false, {600, 400}))));
    // A touch made from the mouse is swallowed while the mouse drags.
    tree.push_input(left(true, {150, 250}));
    EXPECT_TRUE(tree.push_input(emulated(touch(0, true, {150, 250}))));
    tree.push_input(kit_test::motion({150, 200}, engine::MOUSE_MASK_LEFT));
    EXPECT_TRUE(tree.push_input(emulated(drag(0, {150, 200}))));
    // The pointer moved up from 250 to 200, so the offset is 50.
    EXPECT_EQ(offset(), 50);
    tree.push_input(left(false, {150, 200}));
    EXPECT_EQ(scroll->pointer(), DragScroll::NO_POINTER);
    EXPECT_EQ(taps, std::vector<int>{1});
}

TEST_F(DragScrollTest, TheWheelScrollsAndOtherMouseButtonsPass) {
    const auto wheel = [](engine::MouseButton b, Vector2 p) { return engine::InputEvent::make_mouse_button(b, true, p); };
    EXPECT_TRUE(tree.push_input(wheel(engine::MouseButton::WHEEL_DOWN, {150, 120})));  // over a button
    EXPECT_EQ(offset(), 25);
    tree.push_input(wheel(engine::MouseButton::WHEEL_UP, {150, 120}));
    EXPECT_EQ(offset(), 0);
    EXPECT_FALSE(tree.push_input(wheel(engine::MouseButton::WHEEL_DOWN, {600, 400})));  // elsewhere
    // Only the press is sent: a right button press must not start a gesture that a later release
    // would have to end.
    tree.push_input(wheel(engine::MouseButton::RIGHT, {150, 120}));
    EXPECT_EQ(scroll->pointer(), DragScroll::NO_POINTER);
    EXPECT_EQ(offset(), 0);
}

TEST_F(DragScrollTest, ATapWhoseHandlerRebuildsThePageIsSafe) {
    // Runs while the container is still handling the release. The free is put off until the next
    // iteration, so the container and the row outlive the call.
    rows[0]->pressed.connect([this] { page->queue_free(); });
    tree.push_input(touch(0, true, {150, 120}));
    tree.push_input(touch(0, false, {150, 120}));
    EXPECT_EQ(taps, std::vector<int>{0});
    tree.iteration(0);
    EXPECT_EQ(host->find_child("Page"), nullptr);
}

TEST_F(DragScrollTest, AHorizontalContainerDragsAlongX) {
    scroll->set_horizontal_scroll_mode(ScrollContainer::ScrollMode::AUTO);
    scroll->set_vertical_scroll_mode(ScrollContainer::ScrollMode::DISABLED);
    content->set_custom_minimum_size({900, 0});
    EXPECT_TRUE(scroll->is_horizontal());
    // The bar along the bottom takes 12 of the 200 units of height, which leaves 188.
    EXPECT_EQ(content->get_size(), (Vector2{900, 188}));
    tree.push_input(touch(0, true, {300, 150}));
    tree.push_input(drag(0, {200, 100}));
    // The drag is diagonal, 100 left and 50 up; only the part along x scrolls.
    EXPECT_EQ(scroll->get_h_scroll_bar()->get_value(), 100);
    EXPECT_EQ(offset(), 0);
    EXPECT_EQ(content->get_position(), (Vector2{-100, 0}));
    tree.push_input(touch(0, false, {200, 100}));
    EXPECT_TRUE(taps.empty());
}

}  // namespace
}  // namespace game

/*
 * Pushes hand-built input events through a SceneTree and checks which nodes hear them, in what
 * order, and whether the tree reports them as handled. Recorder controls and Listener nodes append
 * short strings to one shared Log, so a single list shows the path across the input, GUI and
 * unhandled stages. Recorders also keep the events themselves, for checks on touch index, position
 * and flags. Each test builds its own tree, and declares the Log before it so that the log
 * outlives the nodes pointing at it. The last test covers quit requests instead of input.
 */
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/canvas_layer.h"
#include "engine/core/control.h"
#include "engine/core/input_event.h"
#include "engine/core/node.h"
#include "engine/core/scene_tree.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Log = std::vector<std::string>;

// A control that logs what reaches it and may accept it.
class Recorder : public Control {
public:
    Recorder(std::string name, Log* log) : Control(std::move(name)), log_(log) {}
    // Set this before the event is pushed. It is read after logging and storing, so an accepted
    // event still shows up in both the log and the events list.
    bool accept = false;
    // Copies, in order of arrival, so a test can inspect an event after its dispatch has ended.
    std::vector<InputEvent> events;

protected:
    void _gui_input(const InputEvent& e) override {
        log_->push_back("gui " + get_name());
        events.push_back(e);
        if (accept) accept_event();
    }

private:
    // Borrowed from the test, which shares one log among several nodes to get their relative
    // order.
    Log* log_;
};

// A plain node that logs the first and last stages and may mark events handled there.
class Listener : public Node {
public:
    Listener(std::string name, Log* log) : Node(std::move(name)), log_(log) {}
    // The two flags act at different stages: this one ends the event before any control sees it,
    // the other after the GUI stage has let it through.
    bool handle_input = false;
    bool handle_unhandled = false;

protected:
    void _input(const InputEvent&) override {
        log_->push_back("input " + get_name());
        // Logged first and marked second, so the node that stops an event is the last entry in the
        // log.
        if (handle_input) get_tree()->set_input_as_handled();
    }
    void _unhandled_input(const InputEvent&) override {
        log_->push_back("unhandled " + get_name());
        if (handle_unhandled) get_tree()->set_input_as_handled();
    }

private:
    Log* log_;
};

// The rect is relative to the parent. The returned pointer is borrowed, since the parent owns the
// node. The default STOP filter ends a click at this box even if it does not accept it, so tests
// that need the event to travel further pass PASS.
Recorder* add_box(Node* parent, const char* name, Rect2 rect, Log* log, MouseFilter filter = MouseFilter::STOP) {
    auto* r = parent->add<Recorder>(name, log);
    r->set_rect(rect);
    r->set_mouse_filter(filter);
    return r;
}

// The mask gives the buttons held once the event has happened: left for a press, none for a
// release.
InputEvent left_press(Vector2 p) { return InputEvent::make_mouse_button(MouseButton::LEFT, true, p, MOUSE_MASK_LEFT); }
InputEvent left_release(Vector2 p) { return InputEvent::make_mouse_button(MouseButton::LEFT, false, p, 0); }

// A is added before B, so reverse tree order puts B first in both listener stages. The panel uses
// PASS because a STOP box would consume the click and the unhandled stage would stay silent.
TEST(InputDispatch, StagesRunInputThenGuiThenUnhandledInReverseTreeOrder) {
    Log log;
    SceneTree tree;
    tree.get_root()->add<Listener>("A", &log);
    tree.get_root()->add<Listener>("B", &log);
    add_box(tree.get_root(), "Panel", Rect2(0, 0, 100, 100), &log, MouseFilter::PASS);

    EXPECT_FALSE(tree.push_input(left_press({10, 10})));
    EXPECT_THAT(log, ElementsAre("input B", "input A", "gui Panel", "unhandled B", "unhandled A"));

    // Keys with no focused control skip the GUI stage.
    log.clear();
    // False here means that no node handled the key, not that the push failed.
    EXPECT_FALSE(tree.push_input(InputEvent::make_key(Key::E, true)));
    EXPECT_THAT(log, ElementsAre("input B", "input A", "unhandled B", "unhandled A"));
}

TEST(InputDispatch, MarkingHandledEndsTheJourney) {
    struct Case {
        const char* what;
        bool b_handles_input;
        bool panel_accepts;
        bool b_handles_unhandled;
        std::vector<std::string> expected;
    };
    // Each expected list is a prefix of the full path and ends with the node that handled the
    // event. In the last row B handles it in the unhandled stage, so A is missing there although
    // it was heard in the input stage.
    const std::vector<Case> cases = {
        {"first stage", true, false, false, {"input B"}},
        {"control accepts", false, true, false, {"input B", "input A", "gui Panel"}},
        {"last stage", false, false, true, {"input B", "input A", "gui Panel", "unhandled B"}},
    };
    // A new tree and log for each case keep flags and entries from carrying over.
    for (const Case& c : cases) {
        Log log;
        SceneTree tree;
        tree.get_root()->add<Listener>("A", &log);
        auto* b = tree.get_root()->add<Listener>("B", &log);
        auto* panel = add_box(tree.get_root(), "Panel", Rect2(0, 0, 100, 100), &log, MouseFilter::PASS);
        b->handle_input = c.b_handles_input;
        b->handle_unhandled = c.b_handles_unhandled;
        panel->accept = c.panel_accepts;
        EXPECT_TRUE(tree.push_input(left_press({10, 10}))) << c.what;
        EXPECT_EQ(log, c.expected) << c.what;
        EXPECT_FALSE(tree.is_input_handled()) << c.what;  // the flag belongs to one dispatch
    }
}

TEST(InputDispatch, MouseFilterDecidesWhoIsHitAndHowFarItBubbles) {
    struct Case {
        const char* what;
        MouseFilter parent;
        MouseFilter child;
        bool child_accepts;
        std::vector<std::string> expected;
        // The result of push_input. It is true when a control accepts the event, and also when the
        // event reaches a STOP control that accepts nothing.
        bool handled;
    };
    // The click at (20, 20) lies inside all three nested boxes, as Child spans 10 to 60 on both
    // axes. An IGNORE control is neither hit nor told of a bubbling event, but bubbling goes on
    // past it: with Parent on IGNORE the event goes from Child straight to Grand.
    const std::vector<Case> cases = {
        {"child stops", MouseFilter::STOP, MouseFilter::STOP, false, {"gui Child"}, true},
        {"child passes to a stopping parent", MouseFilter::STOP, MouseFilter::PASS, false,
         {"gui Child", "gui Parent"}, true},
        {"both pass", MouseFilter::PASS, MouseFilter::PASS, false,
         {"gui Child", "gui Parent", "gui Grand", "unhandled L"}, false},
        {"accepted child ends it", MouseFilter::PASS, MouseFilter::PASS, true, {"gui Child"}, true},
        {"ignored child lets the parent be hit", MouseFilter::STOP, MouseFilter::IGNORE, false, {"gui Parent"}, true},
        {"ignored parent is skipped while bubbling", MouseFilter::IGNORE, MouseFilter::PASS, false,
         {"gui Child", "gui Grand", "unhandled L"}, false},
    };
    for (const Case& c : cases) {
        Log log;
        SceneTree tree;
        tree.get_root()->add<Listener>("L", &log);
        auto* grand = add_box(tree.get_root(), "Grand", Rect2(0, 0, 500, 500), &log, MouseFilter::PASS);
        auto* parent = add_box(grand, "Parent", Rect2(0, 0, 200, 200), &log, c.parent);
        auto* child = add_box(parent, "Child", Rect2(10, 10, 50, 50), &log, c.child);
        child->accept = c.child_accepts;
        const bool handled = tree.push_input(left_press({20, 20}));
        // L hears the input stage in every case, so that entry is dropped and the expected lists
        // show just the GUI and unhandled stages.
        log.erase(std::remove_if(log.begin(), log.end(), [](const std::string& s) { return s == "input L"; }),
                  log.end());
        EXPECT_EQ(log, c.expected) << c.what;
        EXPECT_EQ(handled, c.handled) << c.what;
    }
}

TEST(InputDispatch, TopmostDrawnControlIsHitFirst) {
    Log log;
    SceneTree tree;
    add_box(tree.get_root(), "Under", Rect2(0, 0, 100, 100), &log);
    auto* over = add_box(tree.get_root(), "Over", Rect2(50, 50, 100, 100), &log);
    // (60, 60) is inside both boxes, and the sibling added later is drawn on top and wins.
    EXPECT_EQ(tree.gui_find_control({60, 60}), over);
    EXPECT_EQ(tree.gui_find_control({10, 10})->get_name(), "Under");
    EXPECT_EQ(tree.gui_find_control({500, 500}), nullptr);

    auto* raised = add_box(tree.get_root(), "Raised", Rect2(0, 0, 80, 80), &log);
    auto* top = add_box(tree.get_root(), "Later", Rect2(0, 0, 80, 80), &log);
    // Later covers the same area and comes after Raised in the tree, so only the z index can make
    // Raised win.
    raised->set_z_index(1);
    EXPECT_EQ(tree.gui_find_control({10, 10}), raised);

    auto* layer = tree.get_root()->add<CanvasLayer>("UI", 5);
    // With this offset OnLayer covers x from 100 to 150 on screen. A hit at (110, 10) is therefore
    // (10, 10) in the layer's own coordinates, and screen point (10, 10) misses it.
    layer->set_offset({100.0, 0.0});
    auto* on_layer = add_box(layer, "OnLayer", Rect2(0, 0, 50, 50), &log);
    EXPECT_EQ(tree.gui_find_control({110, 10}), on_layer);  // the layer's offset moves it
    EXPECT_EQ(tree.gui_find_control({10, 10}), raised);

    // Hidden controls, and controls under a hidden layer, are not hit.
    raised->hide();
    EXPECT_EQ(tree.gui_find_control({10, 10}), top);
    layer->set_visible(false);
    // No other box covers this point: Under ends at x = 100 and Over starts at y = 50.
    EXPECT_EQ(tree.gui_find_control({110, 10}), nullptr);
}

// Item spans y from 80 to 180 while Scroll ends at 100. The point at y = 150 is on Item but
// outside Scroll, so it can be hit until clipping is on; y = 90 is inside both and stays hittable.
TEST(InputDispatch, ClippingControlHidesTheHitsOfWhatOverflowsIt) {
    Log log;
    SceneTree tree;
    auto* scroll = add_box(tree.get_root(), "Scroll", Rect2(0, 0, 100, 100), &log, MouseFilter::PASS);
    auto* item = add_box(scroll, "Item", Rect2(0, 80, 100, 100), &log);
    EXPECT_EQ(tree.gui_find_control({50, 150}), item);
    scroll->set_clip_contents(true);
    EXPECT_EQ(tree.gui_find_control({50, 150}), nullptr);
    EXPECT_EQ(tree.gui_find_control({50, 90}), item);
}

TEST(InputDispatch, TouchesStayWithTheControlTheyStartedOnByIndex) {
    Log log;
    SceneTree tree;
    auto* stick = add_box(tree.get_root(), "Stick", Rect2(0, 0, 100, 100), &log);
    auto* attack = add_box(tree.get_root(), "Attack", Rect2(200, 0, 100, 100), &log);

    tree.push_input(InputEvent::make_touch(0, true, {50, 50}));
    tree.push_input(InputEvent::make_touch(1, true, {250, 50}));
    // Ownership is kept per touch index, so two fingers can hold two controls at once.
    EXPECT_EQ(tree.get_touch_owner(0), stick);
    EXPECT_EQ(tree.get_touch_owner(1), attack);
    // Finger 0 slides over the attack button and lifts there: it still belongs to the stick.
    tree.push_input(InputEvent::make_touch_drag(0, {240, 50}, {190, 0}));
    tree.push_input(InputEvent::make_touch(0, false, {240, 50}));
    EXPECT_EQ(tree.get_touch_owner(0), nullptr);
    // Press, drag and release, although the last two happened at x = 240, inside Attack's 200 to
    // 300. Attack has just its own press.
    ASSERT_EQ(stick->events.size(), 3u);
    EXPECT_EQ(stick->events[1].type, InputEventType::TOUCH_DRAG);
    EXPECT_EQ(stick->events[2].index, 0);
    EXPECT_FALSE(stick->events[2].pressed);
    EXPECT_FALSE(stick->events[2].canceled);
    ASSERT_EQ(attack->events.size(), 1u);

    // Focus loss cancels the finger still down, at its last position.
    int focus_out = 0;
    tree.focus_out.connect([&] {
        ++focus_out;
        // Checked inside the handler because the order matters: by the time focus_out fires, the
        // control has already been told that its touch ended.
        EXPECT_EQ(attack->events.size(), 2u);  // the cancel came first
    });
    tree.notify_focus_out();
    EXPECT_EQ(focus_out, 1);
    ASSERT_EQ(attack->events.size(), 2u);
    EXPECT_TRUE(attack->events[1].canceled);
    EXPECT_FALSE(attack->events[1].pressed);
    EXPECT_EQ(attack->events[1].index, 1);
    // Finger 1 never moved, so its last position is where it was pressed.
    EXPECT_EQ(attack->events[1].position, Vector2(250, 50));
    EXPECT_EQ(tree.get_touch_owner(1), nullptr);

    // Nothing is down any more: another cancel sends nothing.
    tree.cancel_touches();
    EXPECT_EQ(attack->events.size(), 2u);
}

// A touch can lose its owner through a hidden ancestor or through removal from the tree. In both
// cases the control gets a canceled event, so it is not left believing that a finger is still
// down.
TEST(InputDispatch, ControlThatLosesItsTouchHearsACancel) {
    Log log;
    SceneTree tree;
    auto* hud = tree.get_root()->add<Control>("HUD");
    hud->set_mouse_filter(MouseFilter::IGNORE);
    auto* button = add_box(hud, "Attack", Rect2(0, 0, 100, 100), &log);
    tree.get_root()->add<Listener>("World", &log);

    tree.push_input(InputEvent::make_touch(3, true, {10, 10}));
    hud->hide();
    ASSERT_EQ(button->events.size(), 2u);
    EXPECT_TRUE(button->events[1].canceled);
    EXPECT_EQ(button->events[1].index, 3);

    // The finger is still down; its later moves reach no control and fall to the world.
    log.clear();
    EXPECT_FALSE(tree.push_input(InputEvent::make_touch_drag(3, {20, 20}, {10, 10})));
    EXPECT_THAT(log, ElementsAre("input World", "unhandled World"));

    // A rebuild: the owner leaves the tree while a finger is on it.
    hud->show();
    // A new index is used because finger 3 was never lifted.
    tree.push_input(InputEvent::make_touch(4, true, {10, 10}));
    ASSERT_EQ(tree.get_touch_owner(4), button);
    const std::size_t before = button->events.size();
    // The returned pointer must be held: it now owns the button, and dropping it would destroy the
    // node that the checks below still read.
    std::unique_ptr<Node> gone = hud->remove_child(button);
    ASSERT_EQ(button->events.size(), before + 1);
    EXPECT_TRUE(button->events.back().canceled);
    EXPECT_EQ(tree.get_touch_owner(4), nullptr);
}

TEST(InputDispatch, EventsArriveUnchangedWithTheirEmulatedFlag) {
    Log log;
    SceneTree tree;
    auto* box = add_box(tree.get_root(), "Box", Rect2(0, 0, 100, 100), &log);
    InputEvent from_touch = left_press({5, 5});
    from_touch.emulated = true;
    from_touch.double_click = true;
    tree.push_input(from_touch);
    InputEvent from_mouse = InputEvent::make_touch(0, true, {6, 6});
    from_mouse.emulated = true;
    tree.push_input(from_mouse);
    ASSERT_EQ(box->events.size(), 2u);
    EXPECT_TRUE(box->events[0].emulated);
    EXPECT_TRUE(box->events[0].double_click);
    EXPECT_TRUE(box->events[1].emulated);
    EXPECT_EQ(box->events[1].position, Vector2(6, 6));
}

// While the button is down, motion and release go to the control that was pressed, even over
// another one. A gets the first motion, the press, the drag to x = 250 and the release; B gets
// only the motion after the release.
TEST(InputDispatch, PressedMouseKeepsItsControlAndHoverFollowsThePointer) {
    Log log;
    SceneTree tree;
    auto* a = add_box(tree.get_root(), "A", Rect2(0, 0, 100, 100), &log);
    auto* b = add_box(tree.get_root(), "B", Rect2(200, 0, 100, 100), &log);
    Log hover;
    a->mouse_entered.connect([&] { hover.push_back("enter A"); });
    a->mouse_exited.connect([&] { hover.push_back("exit A"); });
    b->mouse_entered.connect([&] { hover.push_back("enter B"); });

    tree.push_input(InputEvent::make_mouse_motion({10, 10}, {}));
    tree.push_input(left_press({10, 10}));
    tree.push_input(InputEvent::make_mouse_motion({250, 10}, {240, 0}, MOUSE_MASK_LEFT));
    tree.push_input(left_release({250, 10}));
    tree.push_input(InputEvent::make_mouse_motion({251, 10}, {1, 0}));
    EXPECT_THAT(log, ElementsAre("gui A", "gui A", "gui A", "gui A", "gui B"));
    // This fixes the order of the hover signals, with the exit from A before the entry to B, but
    // not which event causes each one.
    EXPECT_THAT(hover, ElementsAre("enter A", "exit A", "enter B"));
    EXPECT_EQ(tree.get_hovered_control(), b);
    EXPECT_EQ(tree.get_mouse_position(), Vector2(251, 10));
}

TEST(InputDispatch, KeysGoToTheFocusedControlAndTabMovesFocus) {
    Log log;
    SceneTree tree;
    auto* name_field = add_box(tree.get_root(), "Name", Rect2(0, 0, 100, 30), &log);
    auto* ok = add_box(tree.get_root(), "Ok", Rect2(0, 40, 100, 30), &log);
    auto* label = add_box(tree.get_root(), "Label", Rect2(0, 80, 100, 30), &log);
    // Label is left without a focus mode, so clicking it, calling grab_focus on it and pressing
    // Tab all pass it over.
    name_field->set_focus_mode(FocusMode::ALL);
    ok->set_focus_mode(FocusMode::ALL);
    Log focus;
    name_field->focus_entered.connect([&] { focus.push_back("in Name"); });
    name_field->focus_exited.connect([&] { focus.push_back("out Name"); });
    ok->focus_entered.connect([&] { focus.push_back("in Ok"); });

    // A control without a focus mode takes none. (Its release never comes, as when the window
    // loses the mouse mid-click; the next press must not stay stuck to it.)
    tree.push_input(left_press({10, 90}));
    EXPECT_EQ(tree.get_focus_owner(), nullptr);
    label->grab_focus();
    EXPECT_FALSE(label->has_focus());

    tree.push_input(left_press({10, 10}));
    tree.push_input(left_release({10, 10}));
    EXPECT_TRUE(name_field->has_focus());
    // Drops the entries of the clicks so that only the key's path is checked.
    log.clear();
    tree.push_input(InputEvent::make_key(Key::A, true));
    EXPECT_THAT(log, ElementsAre("gui Name"));

    // Tab counts as handled when it moves the focus. With two focusable controls, the second Tab
    // comes back to Name.
    EXPECT_TRUE(tree.push_input(InputEvent::make_key(Key::TAB, true)));
    EXPECT_TRUE(ok->has_focus());
    tree.push_input(InputEvent::make_key(Key::TAB, true));
    EXPECT_TRUE(name_field->has_focus());  // wraps around
    // No handler is connected for Ok losing focus, so the step from Ok back to Name adds just one
    // entry.
    EXPECT_THAT(focus, ElementsAre("in Name", "out Name", "in Ok", "in Name"));

    // Hiding the focused control clears the focus and does not hand it to the next control.
    name_field->hide();
    EXPECT_EQ(tree.get_focus_owner(), nullptr);
    ok->grab_focus();
    ok->release_focus();
    EXPECT_EQ(tree.get_focus_owner(), nullptr);
}

TEST(InputDispatch, PausedNodesHearNothingButAlwaysNodesDo) {
    Log log;
    SceneTree tree;
    tree.get_root()->add<Listener>("World", &log);
    auto* ui = tree.get_root()->add<Node>("UI");
    // Set on the parent alone: Menu and Button inherit it and keep hearing events while the tree
    // is paused. World and RaidButton are outside this branch and go silent.
    ui->set_process_mode(ProcessMode::ALWAYS);
    ui->add<Listener>("Menu", &log);
    add_box(ui, "Button", Rect2(0, 0, 50, 50), &log, MouseFilter::PASS);
    auto* raid_button = add_box(tree.get_root(), "RaidButton", Rect2(100, 0, 50, 50), &log);

    tree.set_paused(true);
    tree.push_input(left_press({10, 10}));
    EXPECT_THAT(log, ElementsAre("input Menu", "gui Button", "unhandled Menu"));

    // A paused control still blocks what lies beneath it, without hearing the event.
    log.clear();
    // Handled because RaidButton has the STOP filter, which consumes the click at its place even
    // though the paused control is not told.
    EXPECT_TRUE(tree.push_input(left_press({110, 10})));
    EXPECT_TRUE(raid_button->events.empty());
}

TEST(Lifecycle, CloseAndBackRequestsQuitOnlyWhenAllowed) {
    SceneTree tree;
    int closes = 0;
    int backs = 0;
    tree.close_request.connect([&] { ++closes; });
    tree.go_back_request.connect([&] { ++backs; });
    // With both settings off, the two requests still emit their signals but no longer ask for a
    // quit, which leaves the decision to the connected handlers.
    tree.set_auto_accept_quit(false);
    tree.set_quit_on_go_back(false);
    tree.notify_close_request();
    tree.notify_go_back_request();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(backs, 1);
    EXPECT_FALSE(tree.is_quit_requested());
    // An explicit quit takes effect whatever those settings are, and carries its own exit code.
    tree.quit(3);
    EXPECT_TRUE(tree.is_quit_requested());
    EXPECT_EQ(tree.get_exit_code(), 3);

    // A tree with untouched settings accepts a close request by itself and exits with code 0.
    SceneTree plain;
    plain.notify_close_request();
    EXPECT_TRUE(plain.is_quit_requested());
    EXPECT_EQ(plain.get_exit_code(), 0);
}

}  // namespace
}  // namespace engine

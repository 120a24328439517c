/*
 * Pushes raw SDL events into SDL's own queue, lets the frame loop pump them and checks what a
 * control or the tree receives. Input passes from the queue through the loop and its translator to
 * a control that covers the whole page and records each event. Window and app events arrive
 * instead as signals of the tree, and some of them also cancel held touches. Nothing is delivered
 * until pump_events or step runs, so a test can queue a whole sequence and then check the order.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/control.h"
#include "engine/core/input_event.h"
#include "engine/core/scene_tree.h"
#include "engine/sdl/frame_loop.h"
#include "engine/sdl/input_translator.h"
#include "engine/sdl/render_device.h"
#include "engine/sdl/sdl_canvas.h"
#include "engine/sdl/sdl_window.h"
#include "headless.h"

namespace engine {
namespace {

// Stores a copy of each event in order of arrival, so a test can inspect them after the pump has
// returned.
class RecordingControl : public Control {
public:
    RecordingControl() : Control("Recorder") {}
    std::vector<InputEvent> events;

protected:
    void _gui_input(const InputEvent& event) override {
        events.push_back(event);
        accept_event();
    }
};

// A real window on the offscreen driver, a tree with one control over the whole page, and the
// loop that feeds SDL's event queue to it.
class InputTest : public ::testing::Test {
protected:
    // The order matters: the canvas draws with the device of the open window, and the loop takes
    // both. The control comes last, because its size is read from the tree's viewport.
    void SetUp() override {
        testing::ensure_headless();
        ASSERT_TRUE(window.open("input test", 1440, 648, true)) << window.last_error();
        canvas = std::make_unique<SdlCanvas>(window.device());
        loop = std::make_unique<FrameLoop>(window, *canvas, tree);
        // The tests compare exact event counts, so nothing from opening the window may stay
        // queued.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the window's own start-up events
        control = tree.get_root()->add<RecordingControl>();
        control->set_rect({{0, 0}, tree.get_viewport_size()});
    }

    // SDL gives finger positions as fractions of the window from 0 to 1, not in pixels. The
    // default device id stands for an ordinary touch screen.
    static void push_finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        // SDL copies the event, so a local is enough. It returns 1 when the event was queued, 0
        // when a filter dropped it and a negative value on error.
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    static void push_window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    // Unlike fingers, mouse positions are in window pixels. The which field tells a real mouse
    // from SDL_TOUCH_MOUSEID, SDL's mark for mouse events it made from touches.
    static void push_mouse_button(Uint32 type, Uint32 which, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    // Members are destroyed in reverse order: the loop goes first, then the canvas, and the tree
    // and window they refer to after them.
    SdlWindow window;
    SceneTree tree;
    std::unique_ptr<SdlCanvas> canvas;
    std::unique_ptr<FrameLoop> loop;
    RecordingControl* control = nullptr;
};

TEST_F(InputTest, TouchDownMoveAndSynthesisedCancelReachTheControlInOrder) {
    EXPECT_EQ(tree.get_viewport_size(), (Vector2{1200, 540}));  // the stretch rule at 1440 x 648
    // A quarter of 1200 units is 300 and half of 540 is 270, the position expected below.
    push_finger(SDL_FINGERDOWN, 9001, 0.25f, 0.5f);
    push_finger(SDL_FINGERMOTION, 9001, 0.5f, 0.5f);
    // Losing focus with a finger down ends the touch with a cancel. The finger is then no longer
    // tracked, so of the five events pushed here only three reach the control.
    push_window(SDL_WINDOWEVENT_FOCUS_LOST);
    push_finger(SDL_FINGERMOTION, 9001, 0.75f, 0.5f);  // after the cancel: ignored
    push_finger(SDL_FINGERUP, 9001, 0.75f, 0.5f);
    loop->pump_events();

    ASSERT_EQ(control->events.size(), 3u);
    const InputEvent& down = control->events[0];
    EXPECT_EQ(down.type, InputEventType::TOUCH);
    EXPECT_TRUE(down.pressed);
    EXPECT_EQ(down.index, 0);
    EXPECT_NEAR(down.position.x, 300.0, 1e-3);
    EXPECT_NEAR(down.position.y, 270.0, 1e-3);
    EXPECT_FALSE(down.emulated);
    const InputEvent& drag = control->events[1];
    EXPECT_EQ(drag.type, InputEventType::TOUCH_DRAG);
    // The move from 0.25 to 0.5 of the width is 0.25 * 1200 = 300 units.
    EXPECT_NEAR(drag.relative.x, 300.0, 1e-3);
    const InputEvent& cancel = control->events[2];
    EXPECT_EQ(cancel.type, InputEventType::TOUCH);
    EXPECT_FALSE(cancel.pressed);
    EXPECT_TRUE(cancel.canceled);
    EXPECT_EQ(cancel.index, 0);
    EXPECT_EQ(loop->input().active_touch_count(), 0);
}

TEST_F(InputTest, HiddenWindowAndRebuildsCancelHeldTouches) {
    push_finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f);
    // Hiding the window cancels a held touch just as losing focus does.
    push_window(SDL_WINDOWEVENT_HIDDEN);
    loop->pump_events();
    ASSERT_EQ(control->events.size(), 2u);
    EXPECT_TRUE(control->events[1].canceled);

    control->events.clear();
    push_finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f);
    loop->pump_events();
    loop->cancel_touches();  // what a rebuild asks for
    // The finger was cancelled already, so its release must not arrive as a third event.
    push_finger(SDL_FINGERUP, 2, 0.1f, 0.1f);
    loop->pump_events();
    ASSERT_EQ(control->events.size(), 2u);
    EXPECT_TRUE(control->events[1].canceled);
}

TEST_F(InputTest, FingersGetTheLowestFreeIndex) {
    // SDL's finger ids can be any number, while the control sees small indices. Finger 500 takes 0
    // and finger 77 takes 1; lifting 500 frees 0, so the next finger gets 0 and not 2.
    push_finger(SDL_FINGERDOWN, 500, 0.1f, 0.1f);
    push_finger(SDL_FINGERDOWN, 77, 0.2f, 0.1f, 8);  // another touch device
    push_finger(SDL_FINGERUP, 500, 0.1f, 0.1f);
    push_finger(SDL_FINGERDOWN, 123456789, 0.3f, 0.1f);
    loop->pump_events();
    ASSERT_EQ(control->events.size(), 4u);
    EXPECT_EQ(control->events[0].index, 0);
    EXPECT_EQ(control->events[1].index, 1);
    EXPECT_EQ(control->events[2].index, 0);
    EXPECT_FALSE(control->events[2].pressed);
    EXPECT_EQ(control->events[3].index, 0);
}

TEST_F(InputTest, EmulatedFlagMarksMouseFromTouchAndTouchFromMouse) {
    // The point is the middle of the 1440 x 648 window. Divided by 1.2 pixels per unit it becomes
    // (600, 270).
    push_mouse_button(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 720, 324);
    push_mouse_button(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 720, 324);
    push_mouse_button(SDL_MOUSEBUTTONDOWN, 0, 720, 324);
    push_mouse_button(SDL_MOUSEBUTTONUP, 0, 720, 324);
    // SDL_MOUSE_TOUCHID is the reverse mark: a touch that SDL made from the mouse.
    push_finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);
    push_finger(SDL_FINGERUP, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);
    loop->pump_events();
    ASSERT_EQ(control->events.size(), 6u);
    EXPECT_EQ(control->events[0].type, InputEventType::MOUSE_BUTTON);
    EXPECT_TRUE(control->events[0].emulated);
    EXPECT_NEAR(control->events[0].position.x, 600.0, 1e-9);
    EXPECT_NEAR(control->events[0].position.y, 270.0, 1e-9);
    EXPECT_TRUE(control->events[1].emulated);
    EXPECT_FALSE(control->events[2].emulated);
    EXPECT_FALSE(control->events[3].emulated);
    EXPECT_EQ(control->events[4].type, InputEventType::TOUCH);
    EXPECT_TRUE(control->events[4].emulated);
    EXPECT_TRUE(control->events[5].emulated);

    // Our own touch emulation: the left button also drives touch 0, flagged; mouse events that
    // came from a touch are not turned back into touches.
    control->events.clear();
    loop->input().set_emulate_touch_from_mouse(true);
    push_mouse_button(SDL_MOUSEBUTTONDOWN, 0, 100, 100);
    push_mouse_button(SDL_MOUSEBUTTONUP, 0, 100, 100);
    push_mouse_button(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 100, 100);
    loop->pump_events();
    // Each of the two real button events arrives as a mouse event followed by its touch, which
    // makes four. The third comes from a touch and stays a single mouse event; turning it back
    // would report one touch twice.
    ASSERT_EQ(control->events.size(), 5u);
    EXPECT_EQ(control->events[1].type, InputEventType::TOUCH);
    EXPECT_TRUE(control->events[1].pressed);
    EXPECT_TRUE(control->events[1].emulated);
    EXPECT_EQ(control->events[3].type, InputEventType::TOUCH);
    EXPECT_FALSE(control->events[3].pressed);
    EXPECT_EQ(control->events[4].type, InputEventType::MOUSE_BUTTON);
}

TEST_F(InputTest, KeysGoByPhysicalPosition) {
    // Keys go to the control that holds the focus, so it has to accept focus and take it first.
    control->set_focus_mode(FocusMode::ALL);
    control->grab_focus();
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_W;
    e.key.keysym.sym = SDLK_z;  // what the W position types on a French layout
    SDL_PushEvent(&e);
    // The same event is pushed again as a held key's repeat, which must arrive as an echo. The
    // flag is cleared again before the release.
    e.key.repeat = 1;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.repeat = 0;
    SDL_PushEvent(&e);
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_F7;  // no portable key: dropped
    SDL_PushEvent(&e);
    loop->pump_events();
    ASSERT_EQ(control->events.size(), 3u);
    // The key follows the scancode W, although the layout's symbol says Z.
    EXPECT_TRUE(control->events[0].is_key_press(Key::W));
    EXPECT_TRUE(control->events[1].echo);
    EXPECT_FALSE(control->events[2].pressed);
    EXPECT_EQ(InputTranslator::key_for_scancode(SDL_SCANCODE_0), Key::DIGIT_0);
    // The keypad's Enter is folded into the ordinary one, so controls need to handle only one key.
    EXPECT_EQ(InputTranslator::key_for_scancode(SDL_SCANCODE_KP_ENTER), Key::ENTER);
    EXPECT_EQ(InputTranslator::key_for_scancode(SDL_SCANCODE_PAGEUP), Key::PAGE_UP);
    EXPECT_EQ(InputTranslator::key_for_scancode(SDL_SCANCODE_PAGEDOWN), Key::PAGE_DOWN);
}

TEST_F(InputTest, LifecycleEventsBecomeTreeNotifications) {
    // With both settings off, back and close are only announced and the tree does not quit by
    // itself, so the whole sequence can be observed.
    tree.set_auto_accept_quit(false);
    tree.set_quit_on_go_back(false);
    std::vector<std::string> seen;
    tree.close_request.connect([&] { seen.push_back("close"); });
    tree.go_back_request.connect([&] { seen.push_back("back"); });
    tree.focus_in.connect([&] { seen.push_back("focus_in"); });
    tree.focus_out.connect([&] { seen.push_back("focus_out"); });
    tree.app_paused.connect([&] { seen.push_back("paused"); });
    tree.app_resumed.connect([&] { seen.push_back("resumed"); });

    push_window(SDL_WINDOWEVENT_FOCUS_LOST);
    push_window(SDL_WINDOWEVENT_FOCUS_GAINED);
    SDL_Event e{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    SDL_PushEvent(&e);
    e.type = SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&e);
    // SDL_Event is a union, so it is cleared before being used as another kind of event.
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    SDL_PushEvent(&e);
    push_window(SDL_WINDOWEVENT_CLOSE);
    e = {};
    e.type = SDL_QUIT;  // follows the window's close: still one request
    SDL_PushEvent(&e);
    loop->pump_events();
    EXPECT_EQ(seen, (std::vector<std::string>{"focus_out", "focus_in", "paused", "resumed", "back", "close"}));
    EXPECT_TRUE(control->events.empty());  // the back key is no key event
    EXPECT_FALSE(tree.is_quit_requested());

    tree.set_auto_accept_quit(true);
    // The event still holds SDL_QUIT. In a new pump it counts as a fresh request, and now that
    // quitting is accepted, step returns false to end the loop.
    SDL_PushEvent(&e);
    EXPECT_FALSE(loop->step(1.0 / 60.0));
}

}  // namespace
}  // namespace engine

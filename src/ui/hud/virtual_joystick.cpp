/*
 * Turns one pointer's drag into a direction and a knob position. A fixed stick is taken through
 * `_gui_input`; a floating one through `_unhandled_input`, which first moves it under the touch.
 * From then on both modes are driven by `_input`, which follows the owner until it lifts.
 * `_follow` sets direction and knob together and `release` resets both, so the picture matches the
 * value being polled.
 */
#include "ui/hud/virtual_joystick.h"

#include <string>

#include "engine/core/canvas.h"
#include "engine/core/input_event.h"
#include "engine/core/scene_tree.h"
#include "ui/kit/kit.h"

namespace game {

using engine::InputEvent;
using engine::InputEventType;
using engine::MouseButton;
using engine::Vector2;

namespace {

bool left_mouse(const InputEvent& event) {
    return event.type == InputEventType::MOUSE_BUTTON && event.button == MouseButton::LEFT && !event.emulated;
}

bool touch_press(const InputEvent& event) {
    return event.type == InputEventType::TOUCH && event.pressed && !event.canceled;
}

}  // namespace

VirtualJoystick::VirtualJoystick()
    : engine::Control("MoveJoystick"),
      base_(std::string(Kit::CONTROLS) + "joystick_base.svg"),
      knob_(std::string(Kit::CONTROLS) + "joystick_knob.svg") {}

void VirtualJoystick::_enter_tree() {
    knob_center_ = get_size() * 0.5;
    if (engine::SceneTree* tree = get_tree()) {
        // Without these a lift that is not delivered while the application is away would leave the
        // direction set and the hero walking.
        focus_out_ = tree->focus_out.connect(sigc::mem_fun(*this, &VirtualJoystick::release));
        paused_ = tree->app_paused.connect(sigc::mem_fun(*this, &VirtualJoystick::release));
    }
}

void VirtualJoystick::_exit_tree() {
    focus_out_.disconnect();
    paused_.disconnect();
}

void VirtualJoystick::set_fixed(bool value) {
    // The first release runs under the old mode and brings a floating stick back home, so the
    // position recorded next is not that of a passing touch. The second applies the new mode's
    // visibility and position.
    release();
    home_ = get_position();
    fixed_ = value;
    set_visible(fixed_);
    set_mouse_filter(fixed_ ? engine::MouseFilter::STOP : engine::MouseFilter::IGNORE);
    release();
}

void VirtualJoystick::release() {
    if (!fixed_) set_position(home_);
    set_visible(fixed_);
    pointer = NO_POINTER;
    direction = {};
    knob_center_ = get_size() * 0.5;
}

void VirtualJoystick::_handled() {
    if (engine::SceneTree* tree = get_tree()) tree->set_input_as_handled();
}

// Example for a stick 100 wide, whose reach is 32: a point 16 right of the centre gives (0.5, 0)
// and moves the knob 16; a point 64 right is limited to (1, 0), with the knob at 32.
void VirtualJoystick::_follow(Vector2 screen_point) {
    const Vector2 center = get_size() * 0.5;
    Vector2 point = screen_to_local(screen_point);
    // A floating stick measures travel from where the touch began. Both points are converted to
    // local units, so the HUD scale applies to the difference too.
    if (!fixed_) point = center + (point - screen_to_local(origin_));
    const double reach = radius();
    // A stick without width has no reach and yields zero instead of a division by zero.
    Vector2 next = reach > 0.0 ? (point - center) / reach : Vector2{};
    if (!next.is_finite()) next = {};
    direction = next.limit_length(1.0);
    knob_center_ = center + direction * reach;
}

// Follows at once, so in fixed mode a press away from the centre already gives a direction.
void VirtualJoystick::_take(int owner, Vector2 screen_point) {
    pointer = owner;
    origin_ = screen_point;
    _follow(screen_point);
}

void VirtualJoystick::_input(const InputEvent& event) {
    if (locked) {
        // The check lets an idle locked stick skip the reset on each event.
        if (pointer != NO_POINTER || direction != Vector2{}) release();
        return;
    }
    // The sign test keeps the negative markers for no pointer and the mouse from being compared
    // with a finger index.
    if (pointer >= 0 && event.is_touch() && event.index == pointer) {
        if (event.type == InputEventType::TOUCH_DRAG) {
            _follow(event.position);
            _handled();
        } else if (!event.pressed) {
            release();
            _handled();
        }
    } else if (pointer == MOUSE_POINTER && event.is_mouse() && !event.emulated) {
        if (event.type == InputEventType::MOUSE_MOTION) {
            _follow(event.position);
            _handled();
        } else if (left_mouse(event) && !event.pressed) {
            release();
            _handled();
        }
    }
}

void VirtualJoystick::_gui_input(const InputEvent& event) {
    if (!fixed_ || locked || pointer != NO_POINTER) return;
    if (touch_press(event)) {
        _take(event.index, event.position);
        accept_event();
    } else if (left_mouse(event) && event.pressed) {
        _take(MOUSE_POINTER, event.position);
        accept_event();
    }
}

void VirtualJoystick::_unhandled_input(const InputEvent& event) {
    if (fixed_ || locked || pointer != NO_POINTER || !is_inside_tree()) return;
    // The idle floating stick is itself hidden, so the parent's visibility decides whether it may
    // appear.
    const auto* parent = dynamic_cast<const engine::CanvasItem*>(get_parent());
    if (parent && !parent->is_visible_in_tree()) return;
    int owner = NO_POINTER;
    if (touch_press(event)) {
        owner = event.index;
    } else if (left_mouse(event) && event.pressed) {
        owner = MOUSE_POINTER;
    } else {
        return;
    }
    const Vector2 in_parent = parent ? parent->screen_to_local(event.position) : event.position;
    // Centres the stick on the touch in the parent's units: a touch at (200, 300) on a stick 100
    // square puts its corner at (150, 250).
    set_position(in_parent - get_size() * 0.5);
    show();
    pointer = owner;
    origin_ = event.position;
    // The direction stays zero until the first drag, since the touch point is the centre.
    direction = {};
    knob_center_ = get_size() * 0.5;
    _handled();
}

void VirtualJoystick::_draw(engine::Canvas& canvas) {
    const engine::Color white{1.0f, 1.0f, 1.0f, 1.0f};
    if (auto texture = base_.get()) canvas.draw_texture(texture, {{}, get_size()}, {}, white);
    if (auto texture = knob_.get()) {
        const Vector2 half{KNOB_SIZE / 2.0, KNOB_SIZE / 2.0};
        canvas.draw_texture(texture, {knob_center_ - half, {KNOB_SIZE, KNOB_SIZE}}, {}, white);
    }
}

}  // namespace game

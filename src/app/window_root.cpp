/*
 * Implements a window's root control, which turns a press beside the window's own controls into
 * one callback and can be shut off while the window leaves.
 */
#include "app/window_root.h"

#include "engine/core/input_event.h"
#include "ui/kit/base_button.h"

namespace game {

namespace {

// Changes only what lies beneath `node`, so an inert root keeps its own STOP filter.
void disable_hit_targets(engine::Node* node) {
    for (engine::Node* child : node->get_children()) {
        if (engine::Control* control = child->as_control()) {
            control->set_mouse_filter(engine::MouseFilter::IGNORE);
            if (auto* button = dynamic_cast<BaseButton*>(control)) button->set_disabled(true);
        }
        // Goes down through nodes that are not controls as well, since controls may sit beneath
        // them.
        disable_hit_targets(child);
    }
}

}  // namespace

WindowRoot::WindowRoot(std::string name) : engine::Control(std::move(name)) {
    set_mouse_filter(engine::MouseFilter::STOP);
}

void WindowRoot::make_inert() {
    inert_ = true;
    on_tap = nullptr;
    disable_hit_targets(this);
}

void WindowRoot::_gui_input(const engine::InputEvent& event) {
    if (event.emulated) return;
    const bool press = (event.type == engine::InputEventType::MOUSE_BUTTON && event.pressed &&
                        event.button == engine::MouseButton::LEFT) ||
                       (event.type == engine::InputEventType::TOUCH && event.pressed);
    if (!press) return;
    // Comes before the check below, so a press is accepted even when no callback will run.
    accept_event();
    if (inert_ || !on_tap) return;
    // The callback may free this root.
    std::function<void()> tap = on_tap;
    tap();
}

}  // namespace game

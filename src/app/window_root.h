#pragma once

#include <functional>
#include <string>

#include "engine/core/control.h"

namespace game {

// The root of one window: it covers the page and takes every pointer event that reaches it,
// so nothing beneath the window reacts. A left mouse button press or a touch press that reaches
// it (one that falls beside the window's own controls) runs `on_tap`; events the platform
// emulated from the other device are ignored, so one tap closes one window. Once made inert
// (the window is leaving) it still catches the pointer but runs nothing.
class WindowRoot : public engine::Control {
public:
    explicit WindowRoot(std::string name);

    std::string_view get_class_name() const override { return "WindowRoot"; }

    std::function<void()> on_tap;
    bool is_inert() const { return inert_; }
    // Stops `on_tap` for good, lets no control inside take the pointer and disables every button
    // inside.
    void make_inert();

protected:
    void _gui_input(const engine::InputEvent& event) override;

private:
    bool inert_ = false;
};

}  // namespace game

#pragma once

#include "engine/core/control.h"
#include "ui/kit/frame.h"

namespace game {

// A framed box. It stops pointer input, so a tap on it never reaches what lies beneath.
class Panel : public engine::Control {
public:
    Panel() { set_mouse_filter(engine::MouseFilter::STOP); }
    explicit Panel(std::string name) : engine::Control(std::move(name)) {
        set_mouse_filter(engine::MouseFilter::STOP);
    }

    std::string_view get_class_name() const override { return "Panel"; }

    Frame& frame() { return frame_; }
    const Frame& frame() const { return frame_; }
    void set_frame(Frame frame) { frame_ = std::move(frame); }

protected:
    void _draw(engine::Canvas& canvas) override { frame_.draw(canvas, {{}, get_size()}); }

private:
    Frame frame_;
};

}  // namespace game

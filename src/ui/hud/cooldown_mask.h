#pragma once

#include "engine/core/color.h"
#include "engine/core/control.h"
#include "ui/kit/kit_picture.h"

namespace game {

// The shade over the active-skill control while the skill cools down: the dark circle picture,
// tinted, filling clockwise from twelve o'clock over value ÷ 100 of a turn. It ignores pointer
// input.
class CooldownMask : public engine::Control {
public:
    static constexpr int STEPS = 48;
    static constexpr engine::Color TINT{0.09f, 0.086f, 0.16f, 0.78f};

    CooldownMask();
    std::string_view get_class_name() const override { return "CooldownMask"; }

    // 0..100.
    double value = 0.0;

protected:
    void _draw(engine::Canvas& canvas) override;

private:
    KitPicture picture_;
};

}  // namespace game

#pragma once

#include "engine/core/control.h"
#include "ui/kit/kit_picture.h"

namespace game {

// The HUD's health bar: a nine-patch track over the whole control and a nine-patch fill whose
// width is the value's share of the maximum. It ignores pointer input.
class HudBar : public engine::Control {
public:
    static constexpr double SIDE_MARGIN = 12.0;

    HudBar();
    std::string_view get_class_name() const override { return "HudBar"; }

    double max_value = 100.0;
    double value = 0.0;
    // The filled share, 0..1; 0 for a maximum of 0 or less.
    double ratio() const;

protected:
    void _draw(engine::Canvas& canvas) override;

private:
    KitPicture track_;
    KitPicture fill_;
};

}  // namespace game

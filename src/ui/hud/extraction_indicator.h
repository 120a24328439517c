#pragma once

#include <vector>

#include "engine/core/control.h"
#include "engine/core/rect2.h"
#include "engine/core/vector2.h"
#include "ui/kit/kit_picture.h"

namespace game {

// The arrow toward an exit that lies off screen: shown only then, placed where the ray from the
// screen centre toward the target meets a rectangle inset from the screen edges, and slid toward
// the centre until it covers none of the HUD's controls. Its position is the centre of the drawing,
// in HUD (screen) units. It ignores pointer input.
class ExtractionIndicator : public engine::Control {
public:
    static constexpr double INSET_X = 78.0;
    static constexpr double INSET_Y = 164.0;
    static constexpr double STEP = 8.0;
    static constexpr int MAX_STEPS = 70;
    static constexpr double DISC_RADIUS = 25.0;
    static constexpr double TIP = 48.0;
    static constexpr double ICON_SIZE = 44.0;

    ExtractionIndicator();
    std::string_view get_class_name() const override { return "ExtractionIndicator"; }

    // A unit vector from the screen centre toward the target.
    engine::Vector2 direction{1.0, 0.0};
    engine::Vector2 view_center() const { return view_center_; }
    // The centre of the drawing.
    engine::Vector2 anchor() const { return anchor_; }

    // Shown exactly when the target lies outside the viewport grown by `target_radius`; when
    // shown, re-aims at it.
    void update_target(engine::Vector2 screen_target, engine::Vector2 viewport_size, double target_radius = 0.0);
    // Re-aims and re-places; whether it shows is left alone. A target on the centre keeps the
    // previous direction.
    void update_bearing(engine::Vector2 screen_target, engine::Vector2 viewport_size);
    // Steps the shown indicator toward the centre until it is clear of every visible control.
    void avoid_controls(const std::vector<engine::Control*>& controls);
    // 56 x 56 about the centre, grown to hold the arrow's tip side.
    engine::Rect2 indicator_bounds() const;

protected:
    void _draw(engine::Canvas& canvas) override;

private:
    void _place(engine::Vector2 center);

    engine::Vector2 view_center_;
    engine::Vector2 anchor_;
    KitPicture icon_;
};

}  // namespace game

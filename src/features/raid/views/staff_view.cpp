/*
 * Copies the weapon's pose into the node's transform and draws the staff around the node's origin.
 */
#include "features/raid/views/staff_view.h"

#include "engine/core/canvas.h"

namespace game {

void StaffView::sync(const StaffPose& pose) {
    pose_ = pose;
    set_position(pose.position);
    set_rotation(pose.rotation);
}

void StaffView::_draw(engine::Canvas& canvas) {
    if (!texture || texture->is_empty()) return;
    const double width = pose_.size.x * pose_.width_scale;
    const double height = pose_.size.y;
    // With height 100 and grip 0.75 the picture runs from y -75 to 25, so rotation turns about the
    // grip.
    canvas.draw_texture(texture, engine::Rect2(-width * 0.5, -height * pose_.grip, width, height), engine::Rect2(),
                        engine::Color());
}

}  // namespace game

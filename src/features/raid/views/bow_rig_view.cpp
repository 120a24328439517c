/*
 * Draws the bow from a copy of the weapon's rig taken at sync. The node itself carries the pivot's
 * position and rotation, so the draw code works in pivot coordinates, and the order of its calls
 * decides what covers what.
 */
#include "features/raid/views/bow_rig_view.h"

#include "engine/core/canvas.h"
#include "features/raid/weapons/player_archery.h"

namespace game {

namespace {

// Draws centred on a point and skips a missing or empty texture or a size without area, so callers
// need not check.
void picture(engine::Canvas& canvas, const std::shared_ptr<engine::Texture>& texture, engine::Vector2 centre,
             engine::Vector2 size, float alpha = 1.0f) {
    if (!texture || texture->is_empty() || size.x <= 0.0 || size.y <= 0.0) return;
    canvas.draw_texture(texture, engine::Rect2(centre - size * 0.5, size), engine::Rect2(),
                        engine::Color(1.0f, 1.0f, 1.0f, alpha));
}

}  // namespace

void BowRigView::sync(const BowRig& rig) {
    rig_ = rig;
    set_position(rig.pivot);
    set_rotation(rig.rotation);
}

void BowRigView::_draw(engine::Canvas& canvas) {
    const BowRig& r = rig_;
    // The glow lights the bow from behind; over it, it would hide the bow and the arrow.
    if (r.glow_visible) picture(canvas, charge, r.glow_position, r.glow_size, static_cast<float>(r.glow_opacity));
    // The arm runs from the pivot to the string's middle point, so the hand follows the draw. The
    // 5-wide stroke under the 3-wide one leaves an outline of 1 on each side.
    if (r.arm_visible) {
        canvas.draw_line({}, r.string[1], OUTLINE_COLOR, 5.0);
        canvas.draw_line({}, r.string[1], ARM_COLOR, 3.0);
    }
    picture(canvas, bow, r.bow_position, r.bow_size);
    canvas.draw_polyline({r.string[0], r.string[1], r.string[2]}, STRING_COLOR, 1.2);
    if (r.nocked_visible) {
        const bool giant = r.nocked_texture == PlayerArchery::GIANT_ARROW_TEXTURE;
        picture(canvas, giant ? giant_arrow : arrow, r.nocked_position, r.nocked_size);
    }
}

}  // namespace game

/*
 * Draws one portal as a square cut from a shared atlas picture. `sync` copies the record's state
 * into the node and keeps no reference to it; `_draw` uses that copied state and draws nothing
 * until `setup` has given it a filled atlas.
 */
#include "features/raid/views/tower_portal_view.h"

#include <cmath>

#include "engine/core/canvas.h"

namespace game {

TowerPortalView::TowerPortalView(std::string name) : engine::Node2D(std::move(name)) {
    set_z_index(TowerPortal::Z_INDEX);
    hide();
}

void TowerPortalView::setup(std::shared_ptr<engine::Texture> atlas) { atlas_ = std::move(atlas); }

void TowerPortalView::sync(const TowerPortal& portal) {
    kind = portal.kind;
    region_left = portal.region_left();
    set_position(portal.position);
    // A rotation or scale that is not finite becomes 0, so no NaN reaches the node; a scale of 0
    // shrinks the picture to nothing.
    set_rotation(std::isfinite(portal.rotation) ? portal.rotation : 0.0);
    const double scale = std::isfinite(portal.scale) ? portal.scale : 0.0;
    set_scale({scale, scale});
    set_visible(portal.visible);
}

void TowerPortalView::_draw(engine::Canvas& canvas) {
    if (!atlas_ || atlas_->is_empty()) return;
    constexpr double SIDE = TowerPortal::REGION_SIZE;
    const engine::Rect2 region({region_left, TowerPortal::REGION_TOP}, {SIDE, SIDE});
    canvas.draw_texture(atlas_, engine::Rect2({-SIDE * 0.5, -SIDE * 0.5}, {SIDE, SIDE}), region, engine::Color());
}

}  // namespace game

/*
 * Keeps one portal's motion as plain numbers: setup fixes its place, size and rates, then advance
 * derives rotation and scale from the accumulated age. Setup must come first, because base_scale
 * is zero until then.
 */
#include "features/raid/tower/tower_portal.h"

#include <cmath>

#include "core/config/config_catalog.h"
#include "core/config/generated/config_types.h"

namespace game {

void TowerPortal::setup(const ConfigCatalog* catalog, Kind portal_kind, engine::Vector2 point,
                        double display_size_px) {
    kind = portal_kind;
    position = point;
    // A size that is not finite and positive becomes 0, which keeps the scale at 0; a size of 352
    // gives 352 / 704 = 0.5.
    display_size = std::isfinite(display_size_px) && display_size_px > 0.0 ? display_size_px : 0.0;
    visible = false;
    age = 0.0;
    rotation_speed = DEFAULT_ROTATION_SPEED;
    pulse = DEFAULT_PULSE;
    if (catalog) {
        if (const auto row = catalog->get<TowerRuleDef>("tower_default")) {
            rotation_speed = row->portal_rotation_speed();
            pulse = row->portal_pulse();
        }
    }
    base_scale = display_size / REGION_SIZE;
    rotation = 0.0;
    scale = base_scale;
}

void TowerPortal::advance(double delta, bool reduced_motion) {
    // The age stands still here, so the swirl later resumes from where it stopped.
    if (reduced_motion) {
        rotation = 0.0;
        scale = base_scale;
        return;
    }
    // At the default rates one wrap spans 1200 whole turns and 2500 whole pulses, so the picture
    // does not jump.
    if (std::isfinite(delta) && delta > 0.0) age = std::fmod(age + delta, AGE_WRAP);
    const double turn = age * rotation_speed;
    rotation = is_return() ? turn : -turn;
    scale = base_scale * (1.0 + std::sin(PULSE_RATE * age) * pulse);
}

}  // namespace game

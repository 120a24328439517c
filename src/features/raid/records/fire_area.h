#pragma once

#include <string>
#include <vector>

#include "engine/core/vector2.h"

namespace game {

// What one ring picture of the fire mage shows, at `center`: the landing preview or a meteor's
// warning (preview style: rings, a centre cross, a large cross when the point is invalid), or a
// burning-ground field (outline style: its dashed outline, cut by walls, and its fill).
struct FireArea {
    std::string uid;  // unique within the raid; the views follow it
    bool visible = true;
    engine::Vector2 center;
    double radius = 100.0;  // px, of the landing circle
    bool valid = true;
    bool preview = true;
    engine::Vector2 caster_offset;  // from the centre, px; centre of the cast-range ring
    double cast_range = 320.0;      // px; 0 draws no ring
    // Outline points of a field, from the centre; they also bound its fill.
    std::vector<engine::Vector2> boundary;
    // The fill picture's coordinate of each boundary point, as a fraction of the picture's size.
    std::vector<engine::Vector2> fill_uvs;
    std::string fill_texture;  // package path; empty for no fill
    double fill_opacity = 0.0;
};

}  // namespace game

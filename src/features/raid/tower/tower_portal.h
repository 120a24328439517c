#pragma once

#include <string>
#include <string_view>

#include "engine/core/vector2.h"

namespace game {

class ConfigCatalog;

// One swirling portal of a floor as the simulation keeps it: where it stands, whether it shows,
// and its turn and pulse. The portal view draws it; nothing here is a node.
class TowerPortal {
public:
    // The return portal takes the player home with the loot; the next one to the next floor.
    enum class Kind { home, next };

    // "return", "next": the portal views' names.
    static constexpr std::string_view to_string(Kind kind) { return kind == Kind::home ? "return" : "next"; }

    static constexpr std::string_view ATLAS = "assets/environment/tower/portals.png";
    // The swirl's square region of the atlas: its side, the left edges of the two kinds and the
    // shared top edge, in atlas pixels.
    static constexpr double REGION_SIZE = 704.0;
    static constexpr double RETURN_REGION_LEFT = 32.0;
    static constexpr double NEXT_REGION_LEFT = 800.0;
    static constexpr double REGION_TOP = 144.0;
    static constexpr double DEFAULT_ROTATION_SPEED = 1.2;
    static constexpr double DEFAULT_PULSE = 0.04;
    static constexpr double PULSE_RATE = 2.5;
    // 2π × 1000: the age wraps there so the angles keep their precision over a long floor.
    static constexpr double AGE_WRAP = 6283.185307179586;
    static constexpr int Z_INDEX = -1;

    // Places the portal, hidden, and reads the turn and pulse of the row "tower_default" (the
    // defaults without it). The catalog may be null.
    void setup(const ConfigCatalog* catalog, Kind portal_kind, engine::Vector2 point, double display_size);
    // With reduced motion the swirl rests; otherwise it turns (the return portal clockwise, the
    // next one the other way) and pulses.
    void advance(double delta, bool reduced_motion);

    bool is_return() const { return kind == Kind::home; }
    // The atlas region's left edge for this kind.
    double region_left() const { return is_return() ? RETURN_REGION_LEFT : NEXT_REGION_LEFT; }

    Kind kind = Kind::home;
    engine::Vector2 position;
    double display_size = 0.0;
    bool visible = false;
    double age = 0.0;
    // display_size / REGION_SIZE: the drawn diameter is display_size.
    double base_scale = 0.0;
    double rotation_speed = DEFAULT_ROTATION_SPEED;
    double pulse = DEFAULT_PULSE;
    // What the view draws.
    double rotation = 0.0;
    double scale = 0.0;
};

}  // namespace game

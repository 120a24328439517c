#pragma once

#include <array>
#include <string>

#include "engine/core/vector2.h"

namespace game {

// The bow on the archer's body as the last pose left it. Everything but the pivot is in the
// pivot's frame, x pointing along the drawn direction; the pivot sits at `pivot` from the body's
// ground point and is turned by `rotation`.
struct BowRig {
    engine::Vector2 pivot{0.0, -21.0};
    double rotation = 0.0;  // radians
    engine::Vector2 bow_position{18.0, 0.0};  // centre of the bow picture
    engine::Vector2 bow_size{16.0, 32.0};
    // The string: top tip, middle, bottom tip.
    std::array<engine::Vector2, 3> string{engine::Vector2{13.0, -14.0}, engine::Vector2{13.0, 0.0},
                                          engine::Vector2{13.0, 14.0}};
    // While drawing: the arm from the pivot to the string's middle and the nocked arrow.
    bool arm_visible = false;
    bool nocked_visible = false;
    std::string nocked_texture;
    engine::Vector2 nocked_position;  // centre
    engine::Vector2 nocked_size{26.0, 7.0};
    // The charge glow of the giant arrow.
    bool glow_visible = false;
    engine::Vector2 glow_position;
    engine::Vector2 glow_size{40.0, 40.0};
    double glow_opacity = 0.0;
};

}  // namespace game

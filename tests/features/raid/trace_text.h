#pragma once

#include <cstdio>
#include <string>

#include "engine/core/vector2.h"

namespace game::raid_test {

// A number written with every digit a double holds, so that a trace hash changes with any bit.
inline std::string number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

inline std::string point(engine::Vector2 p) { return number(p.x) + "," + number(p.y); }

}  // namespace game::raid_test

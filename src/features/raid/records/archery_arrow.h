#pragma once

#include <set>
#include <string>

#include "features/raid/records/player_shot.h"

namespace game {

// An arrow in flight: the homing arrow of the basic attack, or the giant arrow that pierces.
// Its picture is anchored at the tip and reaches back `length` px (it grows out of the bow until
// it has flown its own length).
struct ArcheryArrow : PlayerShot {
    bool pierces = false;  // the giant arrow
    bool homing = false;   // steers at every sub-step (the basic attack's "homing_first")
    // Every enemy this arrow has hit; none is hit twice.
    std::set<std::string, std::less<>> hit_ids;
    double travelled = 0.0;  // px flown so far
    double length = 0.0;     // drawn length of the picture, px
    bool trail_visible = false;
};

}  // namespace game

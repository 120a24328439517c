#pragma once

#include <string>
#include <vector>

#include "features/raid/records/burn_source.h"

namespace game {

// The burning state of one enemy: its tick schedule and the sources applied to it, in the order
// they were first applied. The enemy is held by uid and looked up whenever a tick is dealt.
struct BurnEntry {
    std::string enemy;     // uid
    double next = 0.0;     // clock time of the next tick
    double interval = 0.0; // s between ticks, > 0
    std::vector<BurnSource> sources;
};

}  // namespace game

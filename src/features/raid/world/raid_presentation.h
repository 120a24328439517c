#pragma once

#include "features/raid/records/one_shot_visual.h"

namespace game {

// Where the simulation sends its one-shot visual events. This base shows nothing: it is what a
// world without views (tests, benchmarks) uses. The views draw the events.
class RaidPresentation {
public:
    virtual ~RaidPresentation();

    virtual void show(const OneShotVisual& visual);
};

}  // namespace game

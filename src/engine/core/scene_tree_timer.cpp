/*
 * Counts a one-shot timer down and latches it before emitting, so it fires only once.
 */
#include "engine/core/scene_tree_timer.h"

namespace engine {

bool SceneTreeTimer::_advance(double delta) {
    if (fired_) return false;
    time_left_ -= delta;
    if (time_left_ > TIME_EPSILON) return false;
    time_left_ = 0.0;
    fired_ = true;
    timeout.emit();
    return true;
}

}  // namespace engine

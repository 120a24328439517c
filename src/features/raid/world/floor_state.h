#pragma once

#include <string_view>

namespace game {

// Where a floor of the tower or the rift stands: fought, emptied with its portals open, being
// replaced by the next, or waiting for a card choice (no step runs then). Maps without floors
// have none.
enum class FloorState { none, battle, cleared, transition, choosing };

// "", "battle", "cleared", "transition", "choosing".
constexpr std::string_view to_string(FloorState state) {
    switch (state) {
        case FloorState::battle: return "battle";
        case FloorState::cleared: return "cleared";
        case FloorState::transition: return "transition";
        case FloorState::choosing: return "choosing";
        case FloorState::none: break;
    }
    return {};
}

}  // namespace game

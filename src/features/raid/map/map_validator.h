#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "features/raid/layout/cell_set.h"
#include "features/raid/layout/map_layout.h"
#include "features/raid/layout/room_link.h"

namespace game {

// Decides whether a forest layout may be played, and answers the reachability questions the
// generator's bridge repair asks. Stateless.
class MapValidator {
public:
    static constexpr int ROOM_COUNT = 30;

    static constexpr std::string_view REQUIRES_ROOMS = "requires 30 regions";
    static constexpr std::string_view DISCONNECTED = "disconnected walkable geometry";
    static constexpr std::string_view EXIT_COUNT = "requires two ordinary exits and one shortcut";
    static constexpr std::string_view SINGLE_APPROACH = "region depends on a single approach";
    static constexpr std::string_view OUTSIDE_MARGIN = "walkable cell outside world margin";
    static constexpr std::string_view UNREACHABLE_ROOM = "unreachable region";
    static constexpr std::string_view DUPLICATE_UID = "duplicate instance identity";
    static constexpr std::string_view ENTITY_IN_WALL = "entity inside wall or disconnected";
    static constexpr std::string_view ENTITY_CLEARANCE = "insufficient entity clearance";
    static constexpr std::string_view ENEMY_IN_START = "enemy in safe spawn region";
    static constexpr std::string_view BUDGET_MISMATCH = "content budget mismatch";
    static constexpr std::string_view LANDMARK_SUPPLIES = "landmark missing promised supplies";
    static constexpr std::string_view UNREACHABLE_SWITCH = "unreachable shortcut switch";
    static constexpr std::string_view EXIT_CONTRACT = "invalid exit contract";

    // Room ids reachable from `start` over `edges` with the one link equal to `excluded` left
    // out, in the order found (start first). Breadth-first, scanning the links in list order.
    static std::vector<int> graph_reachable(const std::vector<RoomLink>& edges, int start, RoomLink excluded);

    // Walkable cells reachable from `start` through the four side neighbours (left, right, up,
    // down), in breadth-first order; empty when `start` is not walkable.
    static CellSet reachable(const CellSet& walkable, Cell start);

    // "" for a playable layout, else the reason of the first rule that fails.
    static std::string validate(const MapLayout& layout);
};

}  // namespace game

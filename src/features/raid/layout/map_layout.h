#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "features/raid/layout/cell.h"
#include "features/raid/layout/cell_set.h"
#include "features/raid/layout/map_exit.h"
#include "features/raid/layout/map_room.h"
#include "features/raid/layout/map_spawn.h"
#include "features/raid/layout/room_link.h"

namespace game {

// The record of one generated map, read by the grid world, the map view, the art, the spawner
// and the HUD. A plain value: copying it copies everything.
//
// It holds the keys every layout has and the forest's own keys. Floor generators (tower, rift)
// extend it by deriving a struct of their own that adds their keys, e.g.
//     struct TowerFloor : MapLayout { int64_t floor_number; ... };
// and readers that serve every map take `const MapLayout&`. The base has no virtual destructor
// (it stays an aggregate): keep a derived floor by value or in a shared_ptr made from the
// derived type, never delete it through a MapLayout pointer.
struct MapLayout {
    // Whose layout it is, which also chooses the art that draws it.
    enum class Kind { forest, tower, rift };

    // "" for the forest, "tower", "rift": the words of a layout's text.
    static constexpr std::string_view to_string(Kind kind) {
        return kind == Kind::tower ? "tower" : kind == Kind::rift ? "rift" : "";
    }

    // -- every layout
    // Seed text of the build that produced the layout (requested, derived or fallback).
    std::string seed;
    // Generator version.
    std::string version;
    // Forest: first 16 hex digits of the SHA-256 of the template list's text.
    std::string template_version;
    int cell_size = 0;
    Cell grid_size;
    // The list index equals the room id.
    std::vector<MapRoom> rooms;
    // Links of the room graph in the order they were added; empty on floor layouts.
    std::vector<RoomLink> edges;
    // Every walkable cell; every other cell of the grid is wall.
    CellSet walkable;
    // Forest: containers first, then monsters.
    std::vector<MapSpawn> spawns;
    // Forest: north, south, shortcut.
    std::vector<MapExit> exits;
    Cell start;
    Cell switch_cell;
    int switch_room = 0;

    // -- forest keys (floor layouts may leave them at their defaults)
    std::string config_version;
    bool fallback = false;
    std::string requested_seed;
    // The validator's reasons for every rejected attempt, in attempt order.
    std::vector<std::string> rejections;
    Kind kind = Kind::forest;
    std::int64_t container_count = 0;
    std::int64_t encounter_count = 0;
    int start_room = 0;

    // The empty record: what a failed generation returns.
    bool empty() const {
        return seed.empty() && version.empty() && rooms.empty() && walkable.empty() && edges.empty() &&
               spawns.empty() && exits.empty();
    }
};

}  // namespace game

#pragma once

#include <cstdint>
#include <vector>

#include "features/raid/layout/cell.h"
#include "features/raid/layout/map_layout.h"
#include "features/raid/tower/species_count.h"
#include "features/raid/tower/tower_obstacle.h"

namespace game {

// One floor of the tower or the rift: a layout of a single walled room (so the grid world, the
// minimap and the art read it like any generated map) with its obstacles, portal cells and enemy
// plan. A plain value; keep it by value or in a shared_ptr made from this type (MapLayout has no
// virtual destructor).
struct TowerFloor : MapLayout {
    // The template's placements after this floor's jitter.
    std::vector<TowerObstacle> obstacles;
    Cell return_cell;
    Cell next_cell;
    // 1-based.
    std::int64_t floor_number = 0;
    std::int64_t enemy_total = 0;
    // Each species at least 1, summing to enemy_total, in the order the controller's weighted
    // pick walks them.
    std::vector<SpeciesCount> enemy_counts;
    // Rift floors only; neutral on the tower.
    double rift_hp_multiplier = 1.0;
    double rift_attack_multiplier = 1.0;
    bool rift_elite_floor = false;
};

}  // namespace game

#pragma once

#include <cstdint>
#include <string>

#include "features/raid/layout/cell.h"

namespace game {

// The numbers and ids a forest build reads, taken from the map's map_generation and map_runtime
// rows, so the build itself never touches the catalog.
struct ForestRule {
    int cell_size = 64;
    // map_runtime width and height, each divided by cell_size as whole numbers.
    Cell grid_size{96, 64};
    int corridor_width = 3;
    std::int64_t extra_links = 1;
    std::int64_t max_attempts = 1;
    std::int64_t container_count = 18;
    std::int64_t encounter_count = 12;
    std::int64_t landmark_count = 4;
    std::string supply_container_id;
    std::string rare_container_id;
    std::string heal_container_id;
};

}  // namespace game

#pragma once

#include <cstdint>
#include <string>

#include "core/config/raw_tables.h"
#include "core/config/validators/loaded_asset.h"
#include "engine/core/scene_document.h"

namespace game {

// Generated forest maps: one generation rule with the generator's fixed grid, the fixed world
// size, at least ten chunk templates whose scenes keep the chunk contract, the three exits open
// from the start, no static spawns, and encounter groups of one to three enemies in both risk
// tiers.
class MapConfigValidator {
public:
    static constexpr std::int64_t COLUMNS = 6;
    static constexpr std::int64_t ROWS = 5;
    static constexpr std::int64_t CELL_SIZE = 64;
    static constexpr std::int64_t CORRIDOR_WIDTH = 3;
    static constexpr std::int64_t WORLD_WIDTH = 6144;
    static constexpr std::int64_t WORLD_HEIGHT = 4096;
    static constexpr std::int64_t MAX_ACTOR_RADIUS = 24;
    static constexpr std::int64_t MIN_TEMPLATES = 10;
    static constexpr std::int64_t SLOTS = 7;

    static std::string validate(const RawTables& tables, const AssetMap& assets);

    // The chunk contract: a root "size_cells" of 9/11/13 by 7/9, "ports" "nesw", only marker
    // children on distinct whole cells inside the footprint, blocks clear of the central cross,
    // and exactly seven slots.
    static bool is_valid_chunk(const engine::SceneDocument& scene);
};

}  // namespace game

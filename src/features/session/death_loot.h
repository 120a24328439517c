#pragma once

#include <cstdint>

#include "core/config/config_catalog.h"
#include "engine/core/seeded_stream.h"
#include "features/session/item_stack.h"

namespace game {

// What a death lets the player keep: a share of the carried units, never weapons or armour.
class DeathLoot {
public:
    // keep_bp / 10000 of the non-equipment units, rounded down, drawn one unit at a time without
    // replacement, each remaining unit equally likely. Kept units are stacked in the order their
    // items were first drawn.
    static ItemList select(const ItemList& items, const ConfigCatalog& catalog, std::int64_t keep_bp,
                           engine::SeededStream& rng);
};

}  // namespace game

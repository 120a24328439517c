#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/config_catalog.h"
#include "core/config/generated/config_types.h"
#include "engine/core/seeded_stream.h"
#include "features/raid/records/loot_row.h"

namespace game {

// What a searched container or a killed monster yields. No state: the loot tables through the
// catalog, the caller's stream, and the rows out. The draws happen in a fixed order, so one
// stream state and one pack always give the same rows.
class LootResolver {
public:
    // A count total never passes this; further units of that item are dropped.
    static constexpr std::int64_t COUNT_CAP = 2147483647;

    // `rolls` rolls of one pool, one row per item with its units summed, in the order the items
    // were first counted. An unknown pool or rolls of 0 or less draw nothing.
    static std::vector<LootRow> roll_pool(const ConfigCatalog& catalog, std::string_view pool_id, std::int64_t rolls,
                                          engine::SeededStream& rng, double chance_multiplier = 1.0);
    // The container's pool rows, then (when its equipment chance hits) one roll of its equipment
    // pool as rows of their own.
    static std::vector<LootRow> container_loot(const ConfigCatalog& catalog, const LootContainerDef& container,
                                               engine::SeededStream& rng);
    // The rows of every on-death drop rule of the monster that fires, rule by rule. The multiplier
    // raises the rule's chance for a weighted pool, each entry's chance for an independent one.
    static std::vector<LootRow> monster_loot(const ConfigCatalog& catalog, std::string_view monster_id,
                                             engine::SeededStream& rng, double chance_multiplier = 1.0);
    // The item an entry names ("" for none) and a container's equipment pool ("" for none).
    static std::string entry_item(const LootPoolEntryDef& entry);
    static std::string equipment_pool(const LootContainerDef& container);
    // The chance in basis points times the multiplier, rounded half away from zero, within 0..10000.
    static std::int64_t scaled_chance(std::int64_t base, double multiplier);
};

}  // namespace game

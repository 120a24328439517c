/*
 * Pools the stacks that may survive a death, works out how many units to keep, then draws that
 * many through the caller's generator, weighting each stack by its remaining count.
 */
#include "features/session/death_loot.h"

#include <algorithm>

#include "engine/core/numbers.h"
#include "features/session/inventory_store.h"

namespace game {

ItemList DeathLoot::select(const ItemList& items, const ConfigCatalog& catalog, std::int64_t keep_bp,
                           engine::SeededStream& rng) {
    ItemList candidates;
    std::int64_t total = 0;
    for (const ItemStack& stack : items) {
        const auto item = catalog.get_item(stack.item_id);
        if (!item || item->category() == "weapon" || item->category() == "armor" || stack.count <= 0) continue;
        candidates.push_back(stack);
        total += stack.count;  // a bag holds a few hundred units at most
    }
    const std::int64_t bp = std::clamp<std::int64_t>(keep_bp, 0, engine::Numbers::BASIS_POINTS);
    // The product is taken in 128 bits so it cannot overflow before the division; 7 units at 5000
    // keep 3.
    const auto keep = static_cast<std::int64_t>(static_cast<__int128>(total) * bp / engine::Numbers::BASIS_POINTS);

    ItemList kept;
    const auto slots = static_cast<std::int64_t>(items.size());
    for (std::int64_t n = 0; n < keep; ++n) {
        // `keep` never exceeds the starting total, so at least one unit is left on every pass.
        std::int64_t ticket = rng.range_int(0, total - 1);
        for (ItemStack& candidate : candidates) {
            // With counts 3 and 2, ticket 4 skips the first stack, becomes 1 and lands in the
            // second.
            if (ticket >= candidate.count) {
                ticket -= candidate.count;
                continue;
            }
            InventoryStore::add(kept, candidate.item_id, 1, slots, catalog);
            --candidate.count;
            --total;
            break;
        }
    }
    return kept;
}

}  // namespace game

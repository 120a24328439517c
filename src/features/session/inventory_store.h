#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/json_reader.h"
#include "features/session/item_stack.h"

namespace game {

class ConfigCatalog;

// The one set of stack rules for every item list. A stack holds 1 to its item's `max_stack`
// units and takes one slot; removals take from the end of the list.
class InventoryStore {
public:
    // The slot limit of lists that have none (pending loot, loadout, carried and settlement lists).
    static constexpr std::int64_t UNLIMITED = 2147483647;
    // What any list may hold, whatever its slot limit: far beyond every capacity of a pack and
    // what one grant can fill, well within what a profile file holds.
    static constexpr std::int64_t MAX_STACKS = 65536;
    // Sort rank of a category: weapon, armor, consumable, material, collectible, then any other.
    static int category_rank(std::string_view category);

    static std::int64_t count_of(const ItemList& list, std::string_view item_id);
    // Adds up to `count` units in place: first into the item's existing stacks, then as new
    // stacks while the list has fewer than `capacity`. Returns the number accepted. What fits is
    // worked out before anything is built; a count whose accepted part would take the list past
    // MAX_STACKS is refused whole (0, the list untouched).
    static std::int64_t add(ItemList& list, std::string_view item_id, std::int64_t count, std::int64_t capacity,
                            const ConfigCatalog& catalog);
    // Removes exactly `count` units, last stacks first, or changes nothing and returns false.
    static bool remove(ItemList& list, std::string_view item_id, std::int64_t count);
    // Merged into full stacks, ordered by category rank, rarity id text, item id (the stash order).
    static ItemList normalized(const ItemList& list, const ConfigCatalog& catalog);
    // Merged, ordered by the rarity's sort order, category rank, item id (the bag order).
    static ItemList by_rarity(const ItemList& list, const ConfigCatalog& catalog);

    // Whether a value read from a profile is a valid item list.
    static bool valid(const engine::Json& value, const ConfigCatalog& catalog);
    // The stacks of a list value; entries that are not stacks are skipped.
    static ItemList from_json(const engine::Json& value);
    static engine::Json to_json(const ItemList& list);
};

}  // namespace game

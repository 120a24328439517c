/*
 * Proves that each collectible has one monster, one price and one way to drop, then that the
 * income computed from all prices stays representable. Lookup maps are built first, the main loop
 * checks each collection entry against them and records its monster, item and pool, and the later
 * loops use those records to find uncovered rows and forbidden sources. The income check comes
 * last because it needs the full price total. The first failure is returned as text, an empty text
 * means success.
 */
#include "core/config/validators/collection_config_validator.h"

#include <set>

#include "core/config/validators/raw_rows.h"
#include "engine/core/numbers.h"

namespace game {

// Each step is checked for overflow before its result is used, so a sum beyond 64 bits gives false
// instead of wrapping. For a total price of 1000, a capacity of 28800 and a divisor of 100 the sum
// is 28800000 + 360000 - 1 = 29159999, which fits.
bool CollectionConfigValidator::income_fits(std::int64_t total_price, std::int64_t capacity_seconds,
                                            std::int64_t value_divisor) {
    std::int64_t income = 0;
    std::int64_t remainder = 0;
    std::int64_t sum = 0;
    if (!engine::Numbers::checked_mul(total_price, capacity_seconds, income)) return false;
    if (!engine::Numbers::checked_mul(value_divisor, 3600, remainder)) return false;
    // The largest remainder of a division by D x 3600 is one less than that divisor, hence the -
    // 1. It cannot underflow for the divisors validate lets through, which are at least 1.
    if (!engine::Numbers::checked_add(income, remainder - 1, sum)) return false;
    return sum <= MAX_EXACT_INTEGER;
}

std::string CollectionConfigValidator::validate(const RawTables& tables) {
    const auto& rules = RawRows::table(tables, "collection_rule");
    if (rules.size() != 1 || RawRows::id(rules[0]) != RULE_ID)
        return "collection_rule: exactly one collection_default required";
    const std::int64_t divisor = RawRows::whole(rules[0], "value_divisor");
    const std::int64_t capacity = RawRows::whole(rules[0], "capacity_seconds");
    // Both ends are inclusive. The lower bound of 1 on the divisor also keeps the remainder term
    // in income_fits positive.
    if (divisor < 1 || divisor > 1000000 || capacity < 1 || capacity > 604800) {
        return "collection_rule: invalid divisor or capacity";
    }

    const auto& items = RawRows::table(tables, "item");
    const auto& monsters = RawRows::table(tables, "monster");
    const RawRows::Index item_index = RawRows::index_by(items, "id");
    const RawRows::Index monster_index = RawRows::index_by(monsters, "id");
    const RawRows::Index pool_index = RawRows::index_by(RawRows::table(tables, "loot_pool"), "id");
    // Base price by item id. A second price row for the same item is refused, whether or not the
    // item is collectible, since the lookup below needs one answer.
    std::map<std::string, std::int64_t, std::less<>> prices;
    for (const auto& economy : RawRows::table(tables, "item_economy")) {
        if (!prices.emplace(RawRows::text(economy, "item_id"), RawRows::whole(economy, "sell_price"))
                 .second) {
            return "collection_entry: ambiguous base item price";
        }
    }

    const auto& loot_entries = RawRows::table(tables, "loot_pool_entry");
    const RawRows::Groups entries_by_pool = RawRows::group_by(loot_entries, "loot_pool_id");
    // Built by hand because only entries that yield an item count, and their item_id may be null
    // otherwise. The groups hold pointers to the table's rows, not copies.
    RawRows::Groups item_entries_by_item;
    for (const auto& entry : loot_entries) {
        if (RawRows::text(entry, "result_kind") == "item" && !RawRows::is_null(entry, "item_id")) {
            item_entries_by_item[RawRows::text(entry, "item_id")].push_back(&entry);
        }
    }
    const RawRows::Groups drops_by_pool =
        RawRows::group_by(RawRows::table(tables, "monster_drop"), "loot_pool_id");

    std::set<std::string, std::less<>> entry_monsters;
    std::set<std::string, std::less<>> entry_items;
    std::set<std::int64_t> orders;
    std::set<std::string, std::less<>> collection_pools;
    std::int64_t total = 0;
    for (const auto& entry : RawRows::table(tables, "collection_entry")) {
        const std::string monster_id = RawRows::text(entry, "monster_id");
        const std::string item_id = RawRows::text(entry, "item_id");
        // The tests run left to right: the monster must exist before it is recorded, and each
        // insert fails on a value that an earlier entry already used.
        if (!RawRows::find(monster_index, monster_id) || !entry_monsters.insert(monster_id).second ||
            !entry_items.insert(item_id).second ||
            !orders.insert(RawRows::whole(entry, "sort_order")).second) {
            return "collection_entry: duplicate or invalid species, item or order";
        }
        const auto* item = RawRows::find(item_index, item_id);
        if (!item || RawRows::text(*item, "category") != "collectible")
            return "collection_entry: item must be collectible";
        const auto price = prices.find(item_id);
        // A missing price counts as 0, so it is refused together with zero and negative prices.
        const std::int64_t base_price = price == prices.end() ? 0 : price->second;
        if (base_price <= 0) return "collection_entry: positive base price required";
        // Saturates so that a huge sum cannot wrap to a small one and slip past the income check
        // at the end.
        total = RawRows::saturating_add(total, base_price);

        const auto& yielding = RawRows::group(item_entries_by_item, item_id);
        // Exactly one loot entry in the whole table may yield the item; none would make it
        // unobtainable from loot, two would open a second way to it.
        if (yielding.size() != 1) return "collection_entry: collectible requires one exclusive loot entry";
        const auto& loot = *yielding.front();
        const std::string pool_id = RawRows::text(loot, "loot_pool_id");
        // Remembered so that the container loop can refuse this pool later.
        collection_pools.insert(pool_id);
        const auto* pool = RawRows::find(pool_index, pool_id);
        if (!pool || RawRows::text(*pool, "mode") != "weighted_one" ||
            RawRows::group(entries_by_pool, pool_id).size() != 1 || RawRows::whole(loot, "min_count") != 1 ||
            RawRows::whole(loot, "max_count") != 1) {
            return "collection_entry: exclusive weighted pool must drop exactly one";
        }
        // With a single weighted entry any positive weight selects it on each roll. An inner
        // chance_bp would add a second probability, so it must be null.
        if (RawRows::is_null(loot, "weight") || RawRows::whole(loot, "weight") <= 0 ||
            !RawRows::is_null(loot, "chance_bp")) {
            return "collection_entry: positive weight and no inner probability required";
        }
        const auto& drops = RawRows::group(drops_by_pool, pool_id);
        // The size test guards front(). One drop row, of the same monster, on death, with one
        // roll, ties the pool to that species.
        if (drops.size() != 1 || RawRows::text(*drops.front(), "monster_id") != monster_id ||
            RawRows::text(*drops.front(), "trigger") != "on_death" ||
            RawRows::whole(*drops.front(), "rolls") != 1) {
            return "collection_entry: pool must roll once on matching species death only";
        }
    }
    // The main loop showed that entries name distinct, existing monsters; this shows the reverse,
    // that no monster is left without one.
    for (const auto& monster : monsters) {
        if (!entry_monsters.contains(RawRows::id(monster)))
            return "collection_entry: missing species " + RawRows::id(monster);
    }
    // The same reverse check for items: each item of the collectible category needs an entry.
    for (const auto& item : items) {
        if (RawRows::text(item, "category") == "collectible" && !entry_items.contains(RawRows::id(item))) {
            return "collection_entry: missing item " + RawRows::id(item);
        }
    }
    for (const auto& container : RawRows::table(tables, "loot_container")) {
        // Either pool field may be null, and a null one is skipped before its text is read.
        for (const char* field : {"loot_pool_id", "equipment_pool_id"}) {
            if (!RawRows::is_null(container, field) &&
                collection_pools.contains(RawRows::text(container, field))) {
                return "collection_entry: container cannot use collectible pool";
            }
        }
    }
    // These tables share the item_id column, so one loop covers them all; rows that grant no item
    // have it null and pass.
    for (const char* table : {"shop_offer", "summon_reward", "starting_item"}) {
        for (const auto& row : RawRows::table(tables, table)) {
            if (!RawRows::is_null(row, "item_id") && entry_items.contains(RawRows::text(row, "item_id"))) {
                return "collection_entry: other item grant sources forbidden";
            }
        }
    }
    if (!income_fits(total, capacity, divisor))
        return "collection_rule: income exceeds exact JSON integer range";
    return {};
}

}  // namespace game

/*
 * Follows the equipment pools from the containers that name them to the entries that fill them.
 * The container pass decides which pools matter, later passes ignore the rest, and the entry pass
 * sums weights per pool for the final range check. The first broken rule is returned as text, an
 * empty text means success.
 */
#include "core/config/validators/chest_equipment_rules.h"

#include <map>
#include <set>
#include <vector>

#include "core/config/validators/raw_rows.h"

namespace game {

std::string ChestEquipmentRules::validate(const RawTables& tables) {
    // Pools in the order in which containers first name them, with their total weight.
    std::vector<std::string> order;
    // Also serves as the set of equipment pools: a pool absent from these keys is not checked
    // here.
    std::map<std::string, std::int64_t, std::less<>> totals;
    for (const auto& container : RawRows::table(tables, "loot_container")) {
        // Without a pool the chance has to be 0, and the container adds nothing to the later
        // passes.
        if (RawRows::is_null(container, "equipment_pool_id")) {
            if (RawRows::whole(container, "equipment_chance_bp") != 0) {
                return "loot_container/" + RawRows::id(container) + ": equipment chance requires a pool";
            }
            continue;
        }
        const std::string pool = RawRows::text(container, "equipment_pool_id");
        // A pool shared by several containers is inserted once, so it appears once in the order
        // and its sum starts at 0.
        if (totals.emplace(pool, 0).second) order.push_back(pool);
    }
    for (const auto& pool : RawRows::table(tables, "loot_pool")) {
        if (totals.contains(RawRows::id(pool)) && RawRows::text(pool, "mode") != "weighted_one") {
            return "loot_pool/" + RawRows::id(pool) + ": equipment pool must select one result by weight";
        }
    }
    // Item ids that some equipment row stands for; an entry's item must be among them.
    std::set<std::string, std::less<>> equipment_items;
    for (const auto& equipment : RawRows::table(tables, "equipment"))
        equipment_items.insert(RawRows::text(equipment, "item_id"));
    for (const auto& entry : RawRows::table(tables, "loot_pool_entry")) {
        const auto total = totals.find(RawRows::text(entry, "loot_pool_id"));
        if (total == totals.end()) continue;
        const std::string id = RawRows::id(entry);
        // The null test on item_id comes before its text is read.
        if (RawRows::text(entry, "result_kind") != "item" || RawRows::is_null(entry, "item_id") ||
            !equipment_items.contains(RawRows::text(entry, "item_id")) ||
            RawRows::whole(entry, "min_count") != 1 || RawRows::whole(entry, "max_count") != 1) {
            return "loot_pool_entry/" + id + ": expected one piece of equipment";
        }
        // The pool picks by weight alone, so a separate chance on the entry is refused.
        if (RawRows::is_null(entry, "weight") || RawRows::whole(entry, "weight") <= 0 ||
            !RawRows::is_null(entry, "chance_bp")) {
            return "loot_pool_entry/" + id + ": expected a positive equipment weight";
        }
        // Saturating keeps an enormous sum large instead of wrapping, so the cap check below still
        // refuses it.
        total->second = RawRows::saturating_add(total->second, RawRows::whole(entry, "weight"));
    }
    // Walking in first-named order makes the reported pool follow the container table rather than
    // the map's sorting. Weights 30 and 70 give 100 and pass; a pool without entries stays at 0
    // and fails.
    for (const std::string& pool : order) {
        const std::int64_t total = totals[pool];
        if (total <= 0 || total > WEIGHT_CAP) return "loot_pool/" + pool + ": invalid total equipment weight";
    }
    return {};
}

}  // namespace game

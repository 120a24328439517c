/*
 * Rolls loot tables into rows of item and count. Containers and monsters both end in the same pool
 * roll, which either picks one entry by weight or tries each entry on its own chance, then sums
 * the units per item. Random numbers come only from the caller's stream, so the order of draws,
 * including the cases that skip a draw, is part of the result: reordering calls changes the loot
 * for a given stream state.
 */
#include "features/raid/rules/loot_resolver.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/numbers.h"
#include "features/session/saturating_math.h"

namespace game {

namespace {

constexpr std::string_view WEIGHTED = "weighted_one";

// A nullable whole number of the pack (it may be stored as a floating-point number); 0 for
// null or anything that is not a whole number within 0..2^53.
std::int64_t json_int(const nlohmann::json& value) {
    // Stored integers are returned as they are, sign included; weight_of later raises a negative
    // one to 0.
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (!value.is_number()) return 0;
    const double number = value.get<double>();
    // Whole values up to this limit convert from floating point without loss, so 25.0 reads as 25
    // while 2.5 reads as 0.
    if (!engine::Numbers::is_whole(number) || std::abs(number) > static_cast<double>(engine::Numbers::MAX_SAFE_INTEGER)) {
        return 0;
    }
    return static_cast<std::int64_t>(number);
}

// Running totals per item, in the order items first receive a count.
class Totals {
public:
    void add(const std::string& item_id, std::int64_t count) {
        // A linear search keeps the rows in the order of first count, which a sorted map would
        // lose.
        for (LootRow& row : rows_) {
            if (row.item_id == item_id) {
                row.count = std::min(LootResolver::COUNT_CAP, SaturatingMath::add(row.count, count));
                return;
            }
        }
        // The first count is capped too, since a single draw may already exceed the limit.
        rows_.push_back({item_id, std::min(LootResolver::COUNT_CAP, count)});
    }
    // Moves the rows out, so the totals are spent afterwards; roll_pool calls it once, as its last
    // step.
    std::vector<LootRow> take() { return std::move(rows_); }

private:
    std::vector<LootRow> rows_;
};

// The units of one result: nothing for a "none" entry or one without an item; a draw of
// min..max otherwise, except when min lies above max (the entry then adds nothing, undrawn).
void count_result(const LootPoolEntryDef& entry, engine::SeededStream& rng, Totals& totals) {
    if (entry.result_kind() != "item") return;
    const std::string item_id = LootResolver::entry_item(entry);
    if (item_id.empty()) return;
    const std::int64_t lo = entry.min_count();
    const std::int64_t hi = entry.max_count();
    // Leaving before the draw keeps reversed bounds away from the stream, so such an entry does
    // not shift later results.
    if (lo > hi) return;
    const std::int64_t count = rng.range_int(lo, hi);
    if (count > 0) totals.add(item_id, count);
}

// A weighted entry's share; a missing or negative weight counts as none.
std::int64_t weight_of(const LootPoolEntryDef& entry) { return std::max<std::int64_t>(0, json_int(entry.weight())); }

void append(std::vector<LootRow>& to, std::vector<LootRow> rows) {
    for (LootRow& row : rows) to.push_back(std::move(row));
}

}  // namespace

std::string LootResolver::entry_item(const LootPoolEntryDef& entry) {
    const nlohmann::json& value = entry.item_id();
    return value.is_string() ? value.get<std::string>() : std::string();
}

std::string LootResolver::equipment_pool(const LootContainerDef& container) {
    const nlohmann::json& value = container.equipment_pool_id();
    return value.is_string() ? value.get<std::string>() : std::string();
}

std::int64_t LootResolver::scaled_chance(std::int64_t base, double multiplier) {
    const std::int64_t scaled = engine::Numbers::round_half_away(static_cast<double>(base) * multiplier);
    // The clamp holds raised chances at certainty: 9000 x 1.5 = 13500 becomes 10000.
    return std::clamp<std::int64_t>(scaled, 0, engine::Numbers::BASIS_POINTS);
}

std::vector<LootRow> LootResolver::roll_pool(const ConfigCatalog& catalog, std::string_view pool_id,
                                             std::int64_t rolls, engine::SeededStream& rng, double chance_multiplier) {
    const auto pool = catalog.get<LootPoolDef>(pool_id);
    if (!pool || rolls <= 0) return {};
    const auto entries = catalog.entries_for_pool(pool_id);
    const bool weighted = pool->mode() == WEIGHTED;
    std::int64_t total = 0;
    if (weighted) {
        // Uses the same weight_of as the ticket loop below; if the two read weights differently, a
        // ticket could run past the last entry or favour the wrong one.
        for (const auto& entry : entries) total = SaturatingMath::add(total, weight_of(*entry));
    }
    Totals totals;
    for (std::int64_t roll = 0; roll < rolls; ++roll) {
        if (weighted) {
            // A pool without entries or with no positive weight yields nothing and draws nothing.
            if (total <= 0) continue;
            std::int64_t ticket = rng.range_int(1, total);
            for (const auto& entry : entries) {
                // With weights 5, 0 and 3 the ticket is drawn from 1..8; a 6 becomes 1, stays 1,
                // then falls to -2, so the third entry wins. The ticket is at least 1 on reaching
                // an entry, so a weight of 0 can never win.
                ticket -= weight_of(*entry);
                if (ticket <= 0) {
                    count_result(*entry, rng, totals);
                    break;
                }
            }
            continue;
        }
        for (const auto& entry : entries) {
            // Entries are tried independently, so one roll may yield several items or none. A base
            // of 2000 with multiplier 1.5 becomes 3000, a 30 percent chance.
            const std::int64_t chance = scaled_chance(json_int(entry->chance_bp()), chance_multiplier);
            if (engine::Numbers::chance_bp(chance, rng)) count_result(*entry, rng, totals);
        }
    }
    return totals.take();
}

std::vector<LootRow> LootResolver::container_loot(const ConfigCatalog& catalog, const LootContainerDef& container,
                                                  engine::SeededStream& rng) {
    std::vector<LootRow> rows = roll_pool(catalog, container.loot_pool_id(), container.rolls(), rng);
    const std::int64_t chance = container.equipment_chance_bp();
    // The first test short-circuits, so a container without an equipment chance takes no draw for
    // it.
    if (chance > 0 && engine::Numbers::chance_bp(chance, rng)) {
        // Rows are appended, not merged: an item found in both pools appears in two rows.
        append(rows, roll_pool(catalog, equipment_pool(container), 1, rng));
    }
    return rows;
}

std::vector<LootRow> LootResolver::monster_loot(const ConfigCatalog& catalog, std::string_view monster_id,
                                                engine::SeededStream& rng, double chance_multiplier) {
    std::vector<LootRow> rows;
    for (const auto& rule : catalog.drops_for_monster(monster_id)) {
        if (rule->trigger() != "on_death") continue;
        const auto pool = catalog.get<LootPoolDef>(rule->loot_pool_id());
        const bool weighted = pool && pool->mode() == WEIGHTED;
        // The multiplier is applied once per rule, here for a weighted pool or inside roll_pool
        // otherwise; using it in both places would square its effect. An unknown pool keeps its
        // plain chance, is still rolled, and then yields no rows.
        const std::int64_t chance = scaled_chance(rule->chance_bp(), weighted ? chance_multiplier : 1.0);
        if (!engine::Numbers::chance_bp(chance, rng)) continue;
        append(rows, roll_pool(catalog, rule->loot_pool_id(), rule->rolls(), rng, weighted ? 1.0 : chance_multiplier));
    }
    return rows;
}

}  // namespace game

/*
 * Gathers the reward rows of a summon pool, draws one by weight and checks stored miss counts
 * against the catalog. The rows that `rewards` returns are what `choose` expects, and `choose`
 * takes its ticket range from `total_weight`. Nothing is kept between calls; an ordinary draw
 * advances the caller's random stream.
 */
#include "features/session/summon_rules.h"

#include <limits>

#include "engine/core/numbers.h"
#include "features/session/profile_value.h"

namespace game {

SummonRules::Rewards SummonRules::rewards(const ConfigCatalog& catalog, std::string_view pool_id) {
    Rewards out;
    for (const auto& row : catalog.rows<SummonRewardDef>()) {
        if (row->pool_id() == pool_id) out.push_back(row);
    }
    return out;
}

std::int64_t SummonRules::total_weight(const Rewards& entries) {
    std::int64_t total = 0;
    for (const auto& row : entries) {
        // One overflowing sum settles the result, so the remaining rows are not read.
        if (!engine::Numbers::checked_add(total, row->weight(), total))
            return std::numeric_limits<std::int64_t>::max();
    }
    return total;
}

std::shared_ptr<const SummonRewardDef> SummonRules::choose(const Rewards& entries, bool guaranteed,
                                                           engine::SeededStream& generator) {
    if (guaranteed) {
        for (const auto& row : entries) {
            if (row->reward_kind() == "stone") return row;
        }
        return nullptr;
    }
    const std::int64_t total = total_weight(entries);
    if (total <= 0) return nullptr;
    // With weights 5, 3 and 2 the ticket runs from 1 to 10: 1 to 5 takes the first row, 6 to 8 the
    // second, 9 and 10 the third. Ticket 6 drops to 1, then to -2 at the second row.
    std::int64_t ticket = generator.range_int(1, total);
    for (const auto& row : entries) {
        ticket -= row->weight();
        if (ticket <= 0) return row;
    }
    return nullptr;
}

bool SummonRules::valid_progress(const engine::Json& value, const ConfigCatalog& catalog) {
    if (!value.is_object()) return false;
    for (const auto& [pool_id, misses] : value.items()) {
        const auto pool = catalog.get<SummonPoolDef>(pool_id);
        // An unknown pool id rejects the whole object. With a `pity_limit` of 10, counts 0 to 9
        // pass.
        if (!pool || !ProfileValue::whole_in(misses, 0, pool->pity_limit() - 1)) return false;
    }
    return true;
}

std::shared_ptr<const SummonExchangeDef> SummonRules::exchange_for_player(const ConfigCatalog& catalog,
                                                                          std::string_view player_id) {
    for (const auto& row : catalog.rows<SummonExchangeDef>()) {
        if (row->player_id() == player_id) return row;
    }
    return nullptr;
}

}  // namespace game

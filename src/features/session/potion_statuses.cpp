/*
 * Keeps the running timed effects in one map keyed by kind and turns them into changed stats, an
 * attack factor and healing. Callers ask can_apply first, because apply overwrites the entry
 * without comparing tiers. Time moves only in advance, which pays out regeneration and erases
 * ended entries; next_event_seconds supplies a step size for it.
 */
#include "features/session/potion_statuses.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/numbers.h"

namespace game {

namespace {

double fraction_bp(std::int64_t amount) {
    return static_cast<double>(amount) / static_cast<double>(engine::Numbers::BASIS_POINTS);
}

// floor(total * k / n) without overflow for any whole total.
std::int64_t share(std::int64_t total, std::int64_t k, std::int64_t n) {
    // Without a tick count there is nothing to divide by, so the whole total is due.
    if (n <= 0) return total;
    // The product can exceed 64 bits, hence the 128-bit step. A total of 100 over 3 ticks gives
    // 33, 66 and then exactly 100.
    const __int128 due = static_cast<__int128>(total) * k / n;
    return static_cast<std::int64_t>(due);
}

}  // namespace

void PotionStatuses::clear() { entries_.clear(); }

bool PotionStatuses::can_apply(const StatusEffectDef& row) const {
    const auto it = entries_.find(row.kind());
    return it == entries_.end() || it->second.tier <= row.tier();
}

void PotionStatuses::apply(const StatusEffectDef& row, std::int64_t healing_bonus) {
    StatusEntry entry;
    entry.kind = row.kind();
    entry.tier = row.tier();
    entry.amount = row.amount();
    entry.duration = engine::Numbers::seconds(row.duration_ms());
    entry.remaining = entry.duration;
    entry.tick_seconds = engine::Numbers::seconds(row.tick_ms());
    std::int64_t total = 0;
    // The bonus is added for every kind, but only regen entries are paid from heal_total. An
    // overflowing sum stays at the largest value instead of wrapping.
    entry.heal_total = engine::Numbers::checked_add(row.amount(), healing_bonus, total)
                           ? total
                           : std::numeric_limits<std::int64_t>::max();
    entry.icon_asset_id = row.icon_asset_id();
    // std::move is only a cast; the entry is emptied inside the assignment, after its kind has
    // been read as the key.
    entries_[entry.kind] = std::move(entry);
}

std::vector<StatusEntry> PotionStatuses::snapshots() const {
    std::vector<StatusEntry> out;
    // The map iterates alphabetically, so the display order has to come from walking ORDER.
    for (std::string_view kind : ORDER) {
        const auto it = entries_.find(kind);
        if (it != entries_.end()) out.push_back(it->second);
    }
    return out;
}

PlayerStats PotionStatuses::apply_stats(const PlayerStats& stats) const {
    // Works on a copy, so repeated calls with the same base stats never compound the bonuses.
    PlayerStats out = stats;
    if (const auto it = entries_.find("speed"); it != entries_.end()) {
        out.move_speed *= 1.0 + fraction_bp(it->second.amount);
    }
    if (const auto it = entries_.find("max_health"); it != entries_.end()) {
        out.max_hp = engine::Numbers::round_half_away(static_cast<double>(out.max_hp) *
                                                      (1.0 + fraction_bp(it->second.amount)));
    }
    if (const auto it = entries_.find("defense"); it != entries_.end()) {
        std::int64_t sum = 0;
        out.damage_reduction = engine::Numbers::checked_add(out.damage_reduction, it->second.amount, sum)
                                   ? sum
                                   : std::numeric_limits<std::int64_t>::max();
    }
    return out;
}

double PotionStatuses::attack_multiplier() const {
    const auto it = entries_.find("attack");
    return it == entries_.end() ? 1.0 : 1.0 + fraction_bp(it->second.amount);
}

double PotionStatuses::next_event_seconds() const {
    double next = std::numeric_limits<double>::infinity();
    for (const auto& [kind, entry] : entries_) {
        next = std::min(next, entry.remaining);
        if (kind == "regen" && entry.tick_seconds > 0.0) {
            // Ticks sit at fixed multiples of the interval: with 2 ticks done, a 1.5 s interval
            // and 3.5 s elapsed, the next is 4.5 - 3.5 = 1 s away.
            next = std::min(next, static_cast<double>(entry.ticks + 1) * entry.tick_seconds - entry.elapsed);
        }
    }
    // Rounding can leave a zero or slightly negative wait; the lower bound keeps a stepping caller
    // moving forward.
    return std::max(next, EPSILON);
}

PotionStatuses::Advance PotionStatuses::advance(double delta) {
    Advance out;
    for (auto it = entries_.begin(); it != entries_.end();) {
        StatusEntry& entry = it->second;
        entry.elapsed = std::min(entry.duration, entry.elapsed + delta);
        entry.remaining = std::max(0.0, entry.duration - entry.elapsed);
        if (entry.kind == "regen" && entry.tick_seconds > 0.0) {
            // The planned tick count is at least 1, even when the duration is much shorter than
            // the interval; 10 s at 3 s gives 3.
            const std::int64_t n = std::max<std::int64_t>(
                1, engine::Numbers::round_half_away(entry.duration / entry.tick_seconds));
            // EPSILON lets an elapsed sum of 2.9999999 still count as the tick at 3 s.
            const auto reached = static_cast<std::int64_t>(std::floor((entry.elapsed + EPSILON) / entry.tick_seconds));
            entry.ticks = std::min(n, reached);
            const std::int64_t due = share(entry.heal_total, entry.ticks, n);
            // The due amount is cumulative and only the difference is paid, so one long step heals
            // as much as several short ones.
            out.healed += due - entry.healed;
            entry.healed = due;
        }
        // Expiry is tested after the healing above, so a tick that falls on the last moment is
        // still paid.
        if (entry.remaining <= EPSILON) {
            it = entries_.erase(it);
            out.expired = true;
        } else {
            ++it;
        }
    }
    return out;
}

}  // namespace game

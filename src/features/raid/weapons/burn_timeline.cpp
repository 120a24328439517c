/*
 * Keeps one entry per burning enemy, with its damage sources and the time of its next tick.
 * `apply` creates or extends entries; `advance_to` deals the due ticks through the world and drops
 * what has run out. Damage and tick handlers may call back into this object, so entries are looked
 * up by uid again afterwards, and a counter of clears tells the loops to stop.
 */
#include "features/raid/weapons/burn_timeline.h"

#include <algorithm>
#include <cmath>

#include "features/raid/world/raid_world.h"

namespace game {

namespace {

// Tests the end alone, unlike `live_at`: a source that has yet to start still keeps its entry and
// tick phase alive.
bool active_at(const BurnSource& source, double at) { return source.expires >= at - BurnTimeline::EPSILON; }

// Both ends count, so a burn from 0 to 3 that ticks every second deals its damage at 1, 2 and 3.
bool live_at(const BurnSource& source, double at) {
    return source.expires + BurnTimeline::EPSILON >= at && source.starts <= at + BurnTimeline::EPSILON;
}

}  // namespace

bool BurnTimeline::apply(const EnemyRecord& enemy, std::string_view source, std::int64_t damage, double duration,
                         double interval, double at) {
    if (!std::isfinite(interval) || interval <= 0.0) {
        last_error = "burn " + std::string(source) + ": the tick interval must be a positive number";
        return false;
    }
    if (!std::isfinite(duration) || !std::isfinite(at)) {
        last_error = "burn " + std::string(source) + ": the duration and time must be finite";
        return false;
    }
    if (!enemy.alive || enemy.removed || damage <= 0) return true;

    BurnEntry* entry = _entry(enemy.uid);
    if (entry && std::none_of(entry->sources.begin(), entry->sources.end(),
                              [at](const BurnSource& s) { return active_at(s, at); })) {
        // Burnt out: a new burn starts a fresh tick phase.
        std::erase_if(entries_, [&](const BurnEntry& e) { return e.enemy == enemy.uid; });
        entry = nullptr;
    }
    if (!entry) {
        // The first tick comes one interval after the burn is set. A later `apply` to this entry
        // leaves its interval as it is.
        entries_.push_back({enemy.uid, at + interval, interval, {}});
        entry = &entries_.back();
    }
    // The damage is part of the key: one source at 10 and again at 4 makes two records, and the
    // weaker takes over once the stronger has expired.
    const std::string key = std::string(source) + ":" + std::to_string(damage);
    const auto found = std::find_if(entry->sources.begin(), entry->sources.end(),
                                    [&](const BurnSource& s) { return s.key == key; });
    if (found == entry->sources.end()) {
        entry->sources.push_back({key, damage, at, at + duration});
    } else {
        found->damage = damage;
        // The window can only widen, so a shorter refresh never cuts a running burn.
        found->starts = std::min(at, found->starts);
        found->expires = std::max(at + duration, found->expires);
    }
    return true;
}

bool BurnTimeline::advance_to(RaidWorld& world, double until, const TickHandler& on_tick) {
    if (!std::isfinite(until)) {
        last_error = "burn timeline: the time must be finite";
        return false;
    }
    // The uids are copied because a handler may add or erase entries, which would invalidate an
    // iterator over the list.
    std::vector<std::string> uids;
    uids.reserve(entries_.size());
    for (const BurnEntry& entry : entries_) uids.push_back(entry.enemy);
    const std::uint64_t clears = clears_;
    for (const std::string& uid : uids) {
        BurnEntry* entry = _entry(uid);
        if (!entry) continue;
        if (!_tick(world, *entry, until, on_tick)) return true;
        if (clears != clears_) return true;
        // Looked up again: the tick's handler may have changed the list.
        entry = _entry(uid);
        if (!entry) continue;
        // Expired sources go only after the ticks are dealt. With `until` at 5, a burn that ended
        // at 3 still deals the ticks it owed up to 3.
        std::erase_if(entry->sources, [until](const BurnSource& s) { return s.expires <= until + EPSILON; });
        const EnemyRecord* enemy = world.find_enemy(uid);
        if (!enemy || !enemy->alive || entry->sources.empty()) {
            std::erase_if(entries_, [&](const BurnEntry& e) { return e.enemy == uid; });
        }
    }
    return true;
}

bool BurnTimeline::_tick(RaidWorld& world, BurnEntry& first, double until, const TickHandler& on_tick) {
    const std::string uid = first.enemy;
    const std::uint64_t clears = clears_;
    BurnEntry* entry = &first;
    while (entry && entry->next <= until + EPSILON) {
        EnemyRecord* enemy = world.find_enemy(uid);
        if (!enemy || !enemy->alive) break;
        const double at = entry->next;
        std::int64_t damage = 0;
        for (const BurnSource& source : entry->sources) {
            if (live_at(source, at)) damage = std::max(damage, source.damage);
        }
        if (damage <= 0) break;
        // An interval lost against a huge clock would tick forever at one instant.
        if (!(at + entry->interval > at)) {
            entry->sources.clear();
            break;
        }
        // Moved on before the damage, so a handler that calls `advance_to` again cannot deal this
        // same tick twice.
        entry->next = at + entry->interval;
        world.damage_enemy(*enemy, damage, false);
        // The counter reveals a clear even when the handler has already set a new burn on the same
        // enemy.
        if (clears != clears_) return false;
        if (on_tick) on_tick(*enemy, damage);
        if (clears != clears_) return false;
        if (!enemy->alive) break;
        // The handler may have grown the list and moved its entries in memory, so the old pointer
        // is not reused.
        entry = _entry(uid);
    }
    return true;
}

void BurnTimeline::prune(const RaidWorld& world) {
    std::erase_if(entries_, [&](const BurnEntry& entry) {
        return std::none_of(world.enemies().begin(), world.enemies().end(), [&](const EnemyRecord& enemy) {
            return enemy.alive && !enemy.removed && enemy.uid == entry.enemy;
        });
    });
}

void BurnTimeline::clear() {
    ++clears_;
    entries_.clear();
}

const BurnEntry* BurnTimeline::entry(std::string_view enemy_uid) const {
    const auto found =
        std::find_if(entries_.begin(), entries_.end(), [&](const BurnEntry& e) { return e.enemy == enemy_uid; });
    return found == entries_.end() ? nullptr : &*found;
}

BurnEntry* BurnTimeline::_entry(std::string_view enemy_uid) {
    return const_cast<BurnEntry*>(static_cast<const BurnTimeline*>(this)->entry(enemy_uid));
}

}  // namespace game

#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "features/raid/records/burn_entry.h"

namespace game {

class RaidWorld;
struct EnemyRecord;

// The burns of every enemy the fire mage set alight, on the weapon's clock. Each tick deals the
// damage of the strongest source live at that tick's own scheduled time, so burns refresh and take
// over from each other but never stack, and a refresh never shifts an entry's tick phase.
class BurnTimeline {
public:
    // Every time comparison allows this much.
    static constexpr double EPSILON = 0.0000001;

    using TickHandler = std::function<void(const EnemyRecord& enemy, std::int64_t damage)>;

    // Adds or extends the burn `source` of `damage` per tick on a living enemy, lasting `duration`
    // s from clock time `at` and ticking every `interval` s on a fresh entry. A dead enemy or a
    // damage of 0 or less changes nothing. False with `last_error` for an interval that is not a
    // positive number, or a duration or time that is not finite: such a burn would never end.
    bool apply(const EnemyRecord& enemy, std::string_view source, std::int64_t damage, double duration,
               double interval, double at);
    // Deals every tick due up to clock time `until` through the world's `damage_enemy` (without
    // the hit sound), calling `on_tick` after each. Entries of enemies that died or left go first,
    // without a tick. False with `last_error` for a time that is not finite (nothing is dealt).
    bool advance_to(RaidWorld& world, double until, const TickHandler& on_tick = {});
    // Drops the entries of enemies that are dead, gone or about to leave the raid.
    void prune(const RaidWorld& world);
    // Drops every entry: no further tick is dealt, also from inside a tick's handler.
    void clear();

    // The entry of an enemy by uid, or null.
    const BurnEntry* entry(std::string_view enemy_uid) const;
    bool contains(std::string_view enemy_uid) const { return entry(enemy_uid) != nullptr; }
    const std::vector<BurnEntry>& entries() const { return entries_; }

    std::string last_error;

private:
    BurnEntry* _entry(std::string_view enemy_uid);
    // Deals the ticks of one entry due up to `until`; false when the timeline was cleared meanwhile.
    bool _tick(RaidWorld& world, BurnEntry& entry, double until, const TickHandler& on_tick);

    std::vector<BurnEntry> entries_;
    std::uint64_t clears_ = 0;
};

}  // namespace game

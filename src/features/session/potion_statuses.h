#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/config_catalog.h"
#include "features/session/player_stats.h"
#include "features/session/status_entry.h"

namespace game {

// The raid's timed potion effects, one per kind. The same tier refreshes, a higher tier
// replaces, a lower tier is refused (`can_apply`).
class PotionStatuses {
public:
    // Display order of the kinds.
    static constexpr std::array<std::string_view, 5> ORDER = {"regen", "speed", "max_health", "defense", "attack"};
    static constexpr double EPSILON = 0.000001;

    struct Advance {
        std::int64_t healed = 0;  // life due from regeneration ticks in this call
        bool expired = false;     // at least one entry ended
    };

    void clear();
    bool empty() const { return entries_.empty(); }
    bool can_apply(const StatusEffectDef& row) const;
    // A fresh entry of the row's kind, replacing any entry of that kind.
    void apply(const StatusEffectDef& row, std::int64_t healing_bonus);
    // Copies of the entries in ORDER.
    std::vector<StatusEntry> snapshots() const;
    // Speed scales `move_speed`, maximum life scales `max_hp`, defense adds to `damage_reduction`.
    PlayerStats apply_stats(const PlayerStats& stats) const;
    // 1 + amount / 10000 while an attack status runs, else 1.
    double attack_multiplier() const;
    // Time to the nearest expiry or regeneration tick, at least EPSILON; infinite with no entry.
    // Advancing by no more than this never jumps over a tick or an expiry.
    double next_event_seconds() const;
    Advance advance(double delta);

    const std::map<std::string, StatusEntry, std::less<>>& entries() const { return entries_; }

private:
    std::map<std::string, StatusEntry, std::less<>> entries_;
};

}  // namespace game

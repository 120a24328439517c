#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "features/session/item_stack.h"
#include "features/session/player_stats.h"
#include "features/session/raid_result.h"

namespace game {

// The account of the current (or last) raid, kept by the session from departure to settlement.
// The raid world writes `hp`, `elapsed` and the map and floor keys directly.
struct RaidRecord {
    // What the player wears in the raid; "" for an empty slot.
    struct Equipment {
        std::string weapon;
        std::string armor;

        bool operator==(const Equipment&) const = default;
        // The slot by name ("weapon" or "armor"); null for any other name.
        std::string* slot(std::string_view name);
        const std::string* slot(std::string_view name) const;
        // Worn per the item id, either slot.
        bool wears(std::string_view item_id) const;
    };

    bool active = false;
    bool settling = false;  // ended, and its settlement not yet saved
    std::string map_id;
    std::string raid_id;
    Equipment equipment;
    PlayerStats stats;
    std::int64_t damage_events = 0;  // hits taken; the world compares it step to step
    std::int64_t capacity = 0;       // bag slots, fixed at departure
    ItemList inventory;              // everything carried, worn items included
    std::int64_t hp = 0;
    std::int64_t max_hp = 0;
    std::int64_t kills = 0;
    double elapsed = 0.0;
    std::optional<RaidResult> result;  // once the settlement was saved

    // Potion use and the shared potion cooldown, in seconds.
    double use_remaining = 0.0;
    double cooldown_remaining = 0.0;
    std::optional<double> use_duration;  // length of the current or last use
    std::string item_in_use;
    std::string quick_potion_id;

    // Written by the map controllers of generated maps; absent on static maps.
    std::optional<std::string> map_seed;
    std::optional<std::string> generator_version;
    std::optional<std::string> template_version;
    // Written by the tower and rift floors.
    std::optional<std::int64_t> tower_floor;
    std::optional<std::int64_t> tower_cleared;

    bool operator==(const RaidRecord&) const = default;
};

}  // namespace game

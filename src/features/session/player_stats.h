#pragma once

#include <cstdint>

#include "engine/core/json_reader.h"

namespace game {

// What a player character brings into a raid: computed on demand, kept by the raid as `stats`.
struct PlayerStats {
    std::int64_t max_hp = 0;
    double move_speed = 0.0;
    std::int64_t damage_bonus = 0;      // added to the effect amount of every player skill
    std::int64_t damage_reduction = 0;  // subtracted from every hit the player takes

    bool operator==(const PlayerStats&) const = default;

    engine::Json to_json() const {
        return {{"max_hp", max_hp},
                {"move_speed", move_speed},
                {"damage_bonus", damage_bonus},
                {"damage_reduction", damage_reduction}};
    }
};

}  // namespace game

#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/core/json_reader.h"
#include "features/session/item_stack.h"

namespace game {

// How a raid ended, built once per raid: the raid record's `result`, the profile's
// `last_result` and the payload of `settled`.
struct RaidResult {
    bool success = false;
    std::string reason;
    ItemList items;       // what the player keeps
    ItemList lost_items;  // what the player loses
    bool death_retention = false;
    std::int64_t death_keep_bp = 0;
    std::int64_t kills = 0;
    double elapsed = 0.0;
    std::string raid_id;
    std::int64_t growth = 0;
    std::string map_id;
    // Rift raids only.
    std::optional<std::int64_t> rift_floor;
    std::optional<std::int64_t> rift_cleared;
    std::optional<std::map<std::string, std::int64_t>> rift_cards;
    // Tower and rift raids only.
    std::optional<std::int64_t> tower_floor;
    std::optional<std::int64_t> tower_cleared;
    std::string map_seed;
    std::string generator_version;
    std::string template_version;
    std::string config_version;

    bool operator==(const RaidResult&) const = default;

    // Every key; the optional ones only when set.
    engine::Json to_json() const;
    // Reads a stored result. Absent keys keep their defaults, so the short record of an
    // interrupted raid reads too; false for a value that is no object or a key of the wrong type.
    static bool from_json(const engine::Json& value, RaidResult& out);
};

}  // namespace game

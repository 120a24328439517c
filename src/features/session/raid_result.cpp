/*
 * Turns a raid's outcome into a JSON object and back. Writing puts down the plain fields in every
 * case and the optional ones only when set. Reading passes nearly every key through a small typed
 * helper that counts an absent key as success, leaving the default, and a wrong type as failure.
 * The fields gather in a local result that is handed over only at the end, so a refused record
 * leaves the caller's object unchanged. Item lists go through InventoryStore both ways.
 */
#include "features/session/raid_result.h"

#include "features/session/inventory_store.h"
#include "features/session/profile_value.h"

namespace game {

namespace {

using engine::Json;

// A stored 3.0 reads as 3, while 3.5 is not whole and makes from_json refuse the entire record.
bool read_whole(const Json& object, const char* key, std::int64_t& out) {
    const auto it = object.find(key);
    return it == object.end() || ProfileValue::whole(*it, out);
}

// Reads into a local first, so the optional becomes set only by a good value. An absent key leaves
// it unset, and to_json then omits it again.
bool read_optional_whole(const Json& object, const char* key, std::optional<std::int64_t>& out) {
    const auto it = object.find(key);
    if (it == object.end()) return true;
    std::int64_t value = 0;
    if (!ProfileValue::whole(*it, value)) return false;
    out = value;
    return true;
}

bool read_text(const Json& object, const char* key, std::string& out) {
    const auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

bool read_flag(const Json& object, const char* key, bool& out) {
    const auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}

// Checks only that the value is an array; how single entries are treated is up to
// InventoryStore::from_json.
bool read_items(const Json& object, const char* key, ItemList& out) {
    const auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_array()) return false;
    out = InventoryStore::from_json(*it);
    return true;
}

}  // namespace

Json RaidResult::to_json() const {
    Json out = {
        {"success", success},
        {"reason", reason},
        {"items", InventoryStore::to_json(items)},
        {"lost_items", InventoryStore::to_json(lost_items)},
        {"death_retention", death_retention},
        {"death_keep_bp", death_keep_bp},
        {"kills", kills},
        {"elapsed", elapsed},
        {"raid_id", raid_id},
        {"growth", growth},
        {"map_id", map_id},
    };
    if (rift_floor) out["rift_floor"] = *rift_floor;
    if (rift_cleared) out["rift_cleared"] = *rift_cleared;
    if (rift_cards) {
        // Made an object explicitly so that a set but empty map is written as {}; a default Json
        // is null, which from_json refuses for this key.
        Json cards = Json::object();
        for (const auto& [id, level] : *rift_cards) cards[id] = level;
        out["rift_cards"] = std::move(cards);
    }
    if (tower_floor) out["tower_floor"] = *tower_floor;
    if (tower_cleared) out["tower_cleared"] = *tower_cleared;
    out["map_seed"] = map_seed;
    out["generator_version"] = generator_version;
    out["template_version"] = template_version;
    out["config_version"] = config_version;
    return out;
}

bool RaidResult::from_json(const Json& value, RaidResult& out) {
    if (!value.is_object()) return false;
    RaidResult read;
    // The chain stops at the first key that fails, so later fields may be unread; that is harmless
    // because `read` is then dropped.
    bool ok = read_flag(value, "success", read.success) && read_text(value, "reason", read.reason) &&
              read_items(value, "items", read.items) && read_items(value, "lost_items", read.lost_items) &&
              read_flag(value, "death_retention", read.death_retention) &&
              read_whole(value, "death_keep_bp", read.death_keep_bp) && read_whole(value, "kills", read.kills) &&
              read_text(value, "raid_id", read.raid_id) && read_whole(value, "growth", read.growth) &&
              read_text(value, "map_id", read.map_id) && read_optional_whole(value, "rift_floor", read.rift_floor) &&
              read_optional_whole(value, "rift_cleared", read.rift_cleared) &&
              read_optional_whole(value, "tower_floor", read.tower_floor) &&
              read_optional_whole(value, "tower_cleared", read.tower_cleared) &&
              read_text(value, "map_seed", read.map_seed) &&
              read_text(value, "generator_version", read.generator_version) &&
              read_text(value, "template_version", read.template_version) &&
              read_text(value, "config_version", read.config_version);
    if (!ok) return false;
    if (const auto it = value.find("elapsed"); it != value.end()) {
        // Unlike the counts, this may be fractional, so integers and reals are both taken.
        if (!it->is_number()) return false;
        read.elapsed = it->get<double>();
    }
    if (const auto it = value.find("rift_cards"); it != value.end()) {
        if (!it->is_object()) return false;
        std::map<std::string, std::int64_t> cards;
        for (const auto& [id, level] : it->items()) {
            std::int64_t whole = 0;
            if (!ProfileValue::whole(level, whole)) return false;
            cards[id] = whole;
        }
        // Set even when the stored object is empty, which keeps "no cards taken" distinct from "no
        // such key".
        read.rift_cards = std::move(cards);
    }
    out = std::move(read);
    return true;
}

}  // namespace game

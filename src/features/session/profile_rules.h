#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/config/config_catalog.h"
#include "engine/core/json_reader.h"

namespace game {

// The complete check of a profile record and the capacities it is checked against. It looks at
// every value's type before using it, so a record of any shape gives true or false.
class ProfileRules {
public:
    using EquipmentIndex = std::map<std::string, std::shared_ptr<const EquipmentDef>, std::less<>>;

    static constexpr std::int64_t SAVE_VERSION = 1;
    static constexpr std::int64_t GROWTH_TREE_VERSION = 1;
    static constexpr std::int64_t FLOOR_CAP = 2147483647;
    static constexpr std::array<std::string_view, 3> MAP_IDS = {"map_forest", "map_tower", "map_rift"};
    static constexpr std::array<std::string_view, 2> SLOTS = {"weapon", "armor"};

    // Equipment rows by `item_id`.
    static EquipmentIndex equipment_index(const ConfigCatalog& catalog);
    // The first `profile_default` row, or none.
    static std::shared_ptr<const ProfileDefaultDef> defaults(const ConfigCatalog& catalog);
    static std::string default_player_id(const ConfigCatalog& catalog);
    // The record's `selected_player_id` when it is text, else the default player.
    static std::string selected_player_id(const engine::Json& profile, const ConfigCatalog& catalog);
    // `slot_count` of the stash rule named by the profile defaults; no bonus.
    static std::int64_t stash_capacity(const ConfigCatalog& catalog);
    // The player's bag rule plus the "raid_slots" bonus of the unlocked upgrades.
    static std::int64_t bag_capacity(const ConfigCatalog& catalog, const PlayerDef& player,
                                     const engine::Json& upgrades);
    // Armour fits everyone; a weapon only its own profession.
    static bool fits(const EquipmentDef& row, const PlayerDef& player);

    // Every rule of the profile record. The lenient form (for files being loaded) skips only the
    // two rules that equipment fits the selected player's profession. `checked`, when given, is a
    // record that passed this check (in either form) against the same pack: an item list equal to
    // its list needs no entry-by-entry check again.
    static bool valid(const engine::Json& data, const ConfigCatalog& catalog, const EquipmentIndex& equipment,
                      bool allow_legacy_weapon, const engine::Json* checked = nullptr);

private:
    static bool _valid_settings(const engine::Json& settings);
    static bool _valid_ad_history(const engine::Json& history, const ConfigCatalog& catalog);
};

}  // namespace game

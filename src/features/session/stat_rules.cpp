/*
 * Builds a character's stats in the camp from three layers: the base values, the bonuses of worn
 * equipment, then the growth upgrades. Whole-number sums go through SaturatingMath, while move
 * speed is a floating-point value and is added directly.
 */
#include "features/session/stat_rules.h"

#include <string>

#include "features/session/growth_rules.h"
#include "features/session/saturating_math.h"

namespace game {

PlayerStats StatRules::camp_stats(const ConfigCatalog& catalog, const PlayerDef& player,
                                  const ProfileRules::EquipmentIndex& equipment, const engine::Json& worn,
                                  const engine::Json& upgrades) {
    PlayerStats stats;
    stats.max_hp = player.max_hp();
    stats.move_speed = player.move_speed();
    if (worn.is_object()) {
        // Walking the known slots instead of the worn object's keys means that entries under other
        // keys add nothing.
        for (std::string_view slot : ProfileRules::SLOTS) {
            const auto id = worn.find(std::string(slot));
            if (id == worn.end() || !id->is_string()) continue;
            const auto row = equipment.find(id->get_ref<const std::string&>());
            // An id without an equipment row, or an item this player cannot wear, is skipped
            // without failing the whole calculation.
            if (row == equipment.end() || !ProfileRules::fits(*row->second, player)) continue;
            stats.max_hp = SaturatingMath::add(stats.max_hp, row->second->hp_bonus());
            stats.damage_bonus = SaturatingMath::add(stats.damage_bonus, row->second->damage_bonus());
            stats.damage_reduction = SaturatingMath::add(stats.damage_reduction, row->second->damage_reduction());
        }
    }
    // Growth bonuses sit outside the equipment branch, so they count even when nothing is worn.
    stats.max_hp = SaturatingMath::add(stats.max_hp, GrowthRules::bonus(catalog, upgrades, "max_hp"));
    stats.move_speed += static_cast<double>(GrowthRules::bonus(catalog, upgrades, "move_speed"));
    stats.damage_bonus = SaturatingMath::add(stats.damage_bonus, GrowthRules::bonus(catalog, upgrades, "damage_bonus"));
    stats.damage_reduction =
        SaturatingMath::add(stats.damage_reduction, GrowthRules::bonus(catalog, upgrades, "damage_reduction"));
    return stats;
}

}  // namespace game

/*
 * Condenses the player's attack, health, defence and speed at departure into one power number,
 * then derives the enemy health, damage and loot multipliers from it. Set-up must run before the
 * scaling calls, which only apply the stored multipliers to a base value; until then they scale by
 * 1.
 */
#include "features/raid/rules/enemy_scaling.h"

#include <algorithm>
#include <cmath>

#include "engine/core/numbers.h"
#include "features/session/game_session.h"

namespace game {

namespace {

// numerator / denominator, or 1 where the ratio has no value (a base of 0) or is not finite.
double ratio(double numerator, double denominator) {
    // Written as a negation so that a NaN denominator also takes this way out.
    if (!(denominator > 0.0)) return 1.0;
    const double value = numerator / denominator;
    return std::isfinite(value) ? value : 1.0;
}

// 1 + (power - 1) x slope, at most `cap`.
double multiplier(double power, double slope, double cap) {
    // Power 2 with slope 0.5 gives 1.5, or 1.4 under a cap of 1.4. The lower bound of 1 means that
    // neither a small cap nor a negative slope can weaken enemies.
    const double value = std::min(cap, 1.0 + (power - 1.0) * slope);
    return std::isfinite(value) ? std::max(1.0, value) : 1.0;
}

std::int64_t scaled(std::int64_t base, double by) {
    return engine::Numbers::cap_int32(engine::Numbers::round_half_away(static_cast<double>(base) * by));
}

}  // namespace

void EnemyScaling::setup(const GameSession& session) {
    // Neutral values go in first, so the early returns below leave no multipliers from a previous
    // set-up.
    power = 1.0;
    health_multiplier = 1.0;
    damage_multiplier = 1.0;
    loot_multiplier = 1.0;
    entry_stats = session.raid.stats;

    const ConfigCatalog* catalog = session.catalog();
    const auto player = session.selected_player();
    if (!catalog || !player) return;
    const auto rule = catalog->get<EnemyScalingDef>("scaling_default");
    const auto skill = catalog->get<SkillDef>(player->attack_skill_id());
    const auto effect = skill ? catalog->get<EffectDef>(skill->effect_id()) : nullptr;
    if (!rule || !effect) return;

    const double base_damage = static_cast<double>(effect->amount());
    // Only the bonus raises this ratio: base damage 20 with a bonus of 10 gives 30 / 20 = 1.5.
    const double attack = ratio(base_damage + static_cast<double>(entry_stats.damage_bonus), base_damage);
    const double health = ratio(static_cast<double>(entry_stats.max_hp), static_cast<double>(player->max_hp()));
    // The player has no base defence to divide by, so the reduction is measured against the rule's
    // reference: 25 against 100 gives 1.25.
    const double defence =
        1.0 + (rule->defense_reference() > 0.0
                   ? static_cast<double>(entry_stats.damage_reduction) / rule->defense_reference()
                   : 0.0);
    // A base move speed of 0 gives the speed ratio no value: it counts as 1.
    const double speed = ratio(entry_stats.move_speed, player->move_speed());
    const double weighted = attack * rule->attack_weight() + health * rule->health_weight() +
                            defence * rule->defense_weight() + speed * rule->speed_weight();
    // Keeping the cap at 1 or more also keeps the bounds of the clamp below in order, which
    // std::clamp requires.
    const double cap = std::max(1.0, rule->power_cap());
    power = std::isfinite(weighted) ? std::clamp(weighted, 1.0, cap) : 1.0;
    health_multiplier = multiplier(power, rule->health_slope(), rule->health_cap());
    damage_multiplier = multiplier(power, rule->damage_slope(), rule->damage_cap());
    loot_multiplier = multiplier(power, rule->loot_slope(), rule->loot_cap());
}

std::int64_t EnemyScaling::health(std::int64_t base) const {
    return std::max<std::int64_t>(1, scaled(base, health_multiplier));
}

std::int64_t EnemyScaling::damage(std::int64_t base) const {
    // A harmless attack stays harmless; without this test the minimum of 1 below would give it
    // damage.
    if (base <= 0) return 0;
    return std::max<std::int64_t>(1, scaled(base, damage_multiplier));
}

}  // namespace game

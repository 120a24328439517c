/*
 * Checks enemy combat data in three stages: the parameters of each attack by its kind, the skill
 * and visual of each monster, and the spawn rules with their candidate entries. The spawn entries
 * are read before the rules and leave behind the set of monsters that can spawn, which the closing
 * loop compares with the monster table. Validation stops at the first failure and returns its
 * text; an empty text means success.
 */
#include "core/config/validators/enemy_attack_rules.h"

#include <cstdint>
#include <set>
#include <utility>

#include "core/config/validators/raw_rows.h"

namespace game {

// Sorts the kind into overlapping families, then tests each family's required parameters. The
// later checks demand zero in fields the kind does not use, so a stray value in a table row is
// reported instead of silently ignored.
std::string EnemyAttackRules::_check_attack(const nlohmann::json& attack) {
    const std::string prefix = "enemy_attack/" + RawRows::id(attack) + ": ";
    const std::string kind = RawRows::text(attack, "kind");
    const bool sector = kind == "hammer_sector" || kind == "melee_sector";
    const bool straight = kind == "crystal_bolt" || kind == "projectile";
    // Straight shots and spreads share the speed and radius rules and differ only in count and
    // angle. A ground zone likewise counts as an area and adds its own timing rule.
    const bool projectile = straight || kind == "projectile_spread";
    const bool area = kind == "radial" || kind == "ground_zone";
    const bool charge = kind == "charge";
    const bool zone = kind == "ground_zone";
    const double arc = RawRows::number(attack, "arc_degrees");
    const double speed = RawRows::number(attack, "projectile_speed");
    const double radius = RawRows::number(attack, "projectile_radius");
    const double area_radius = RawRows::number(attack, "area_radius");
    const double spread = RawRows::number(attack, "spread_degrees");
    const std::int64_t duration = RawRows::whole(attack, "duration_ms");
    const std::int64_t tick = RawRows::whole(attack, "tick_ms");
    const std::int64_t count = RawRows::whole(attack, "projectile_count");

    // The conditions state what is required and are negated as a whole, so a value that is not a
    // number fails the positive tests too.
    if (sector && !(arc > 0.0 && speed == 0.0 && radius == 0.0)) {
        return prefix + "hammer requires a sector and no projectile parameters";
    }
    if (projectile && !(arc == 0.0 && speed > 0.0 && radius > 0.0)) {
        return prefix + "crystal requires positive projectile speed/radius and no sector";
    }
    if (straight && !(count == 1 && spread == 0.0))
        return prefix + "straight shot requires one projectile and zero spread";
    // A spread needs at least 2 projectiles; a single one belongs to the straight kinds, which
    // demand a count of 1 and no angle.
    if (kind == "projectile_spread" && !(count >= 2 && spread > 0.0)) {
        return prefix + "spread requires multiple projectiles and positive angle";
    }
    // A charge takes its speed from projectile_speed, yet its projectile radius has to be zero.
    if (charge && !(speed > 0.0 && duration > 0 && arc == 0.0 && radius == 0.0)) {
        return prefix + "charge requires positive speed/duration, zero projectile radius/arc";
    }
    if (area && !(area_radius > 0.0 && arc == 0.0 && speed == 0.0 && radius == 0.0)) {
        return prefix + "area attack requires positive radius and zero projectile/sector settings";
    }
    // The duration must hold at least one tick: a tick of 500 with a duration of 3000 passes, with
    // a duration of 400 it fails.
    if (zone && !(tick > 0 && duration >= tick))
        return prefix + "zone requires positive tick no longer than duration";
    if (!projectile && !(count == 0 && spread == 0.0))
        return prefix + "non-projectile cannot have count or spread";
    if (!area && area_radius != 0.0) return prefix + "unused area radius must be zero";
    // Charges and zones are the kinds that last; a radial attack, though an area, must have a
    // duration of 0.
    if (!charge && !zone && duration != 0) return prefix + "unused duration must be zero";
    if (!zone && tick != 0) return prefix + "only zone uses damage ticks";
    return {};
}

std::string EnemyAttackRules::validate(const RawTables& tables) {
    for (const auto& attack : RawRows::table(tables, "enemy_attack")) {
        if (std::string failure = _check_attack(attack); !failure.empty()) return failure;
    }

    const RawRows::Index skills = RawRows::index_by(RawRows::table(tables, "skill"), "id");
    const RawRows::Groups visuals = RawRows::group_by(RawRows::table(tables, "enemy_visual"), "monster_id");
    const auto& monsters = RawRows::table(tables, "monster");
    for (const auto& monster : monsters) {
        const std::string id = RawRows::id(monster);
        const auto* skill = RawRows::find(skills, RawRows::text(monster, "attack_skill_id"));
        // A missing skill is caught first, so the dereferences that follow are valid. Range and
        // windup must both be above zero.
        if (!skill || !(RawRows::number(*skill, "range") > 0.0) || RawRows::whole(*skill, "windup_ms") <= 0) {
            return "monster/" + id + ": attack requires positive range and windup";
        }
        // Fails for a monster with no visual row as well as for one with several.
        if (RawRows::group(visuals, id).size() != 1)
            return "monster/" + id + ": requires exactly one visual binding";
    }

    const auto& entries = RawRows::table(tables, "enemy_spawn_entry");
    // Pairs of rule and monster: the same monster may appear under two rules, but not twice under
    // one.
    std::set<std::pair<std::string, std::string>> pairs;
    std::set<std::string, std::less<>> eligible;
    for (const auto& entry : entries) {
        const std::string monster = RawRows::text(entry, "monster_id");
        if (!pairs.emplace(RawRows::text(entry, "rule_id"), monster).second) {
            return "enemy_spawn_entry/" + RawRows::id(entry) + ": duplicate monster or nonpositive weight";
        }
        // Collected across all rules, so a place in a single one is enough for the closing check.
        eligible.insert(monster);
    }

    const RawRows::Index maps = RawRows::index_by(RawRows::table(tables, "map"), "id");
    const RawRows::Groups entries_by_rule = RawRows::group_by(entries, "rule_id");
    const auto& rules = RawRows::table(tables, "enemy_spawn_rule");
    for (const auto& rule : rules) {
        const std::string prefix = "enemy_spawn_rule/" + RawRows::id(rule) + ": ";
        const auto* map = RawRows::find(maps, RawRows::text(rule, "map_id"));
        // The missing map is tested before its generation mode is read.
        if (!map || RawRows::text(*map, "generation_mode") != "forest_v1")
            return prefix + "only forest maps supported";
        const std::int64_t max_alive = RawRows::whole(rule, "max_alive");
        // Together these give batch_min <= batch_max <= max_alive, with nearby_limit under the
        // same cap. A batch of 2 to 4 with 12 alive passes; a batch of 4 to 14 fails because it
        // could exceed the population.
        if (RawRows::whole(rule, "batch_min") > RawRows::whole(rule, "batch_max") ||
            RawRows::whole(rule, "batch_max") > max_alive ||
            RawRows::whole(rule, "nearby_limit") > max_alive) {
            return prefix + "invalid batch or population caps";
        }
        const double min_distance = RawRows::number(rule, "min_distance");
        const double max_distance = RawRows::number(rule, "max_distance");
        // The ring needs a positive inner edge and a real width, so equal distances are refused.
        if (!(min_distance > 0.0) || !(max_distance > min_distance) ||
            !(RawRows::number(rule, "nearby_radius") > 0.0)) {
            return prefix + "invalid spawning annulus";
        }
        // Strictly greater, so that even an enemy placed on the outer edge of the ring starts
        // inside the despawn distance.
        if (!(RawRows::number(rule, "despawn_distance") > max_distance)) {
            return prefix + "despawn distance must exceed spawning annulus";
        }
        // A rule without entries would have no monster to choose.
        if (RawRows::group(entries_by_rule, RawRows::id(rule)).empty()) return prefix + "requires candidates";
    }
    // Without any spawn rule no monster is expected to be eligible, so the check applies only when
    // rules exist.
    if (!rules.empty()) {
        for (const auto& monster : monsters) {
            if (!eligible.contains(RawRows::id(monster))) {
                return "monster/" + RawRows::id(monster) + ": missing continuous spawn eligibility";
            }
        }
    }
    return {};
}

}  // namespace game

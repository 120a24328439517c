/*
 * Cross-checks the tables behind burning skills and returns the first failure's message, or an
 * empty string. Rows are joined through id indexes built up front: statuses, meteor and aiming
 * rows share the id of their skill, while a meteor names its ground and a ground names its burn.
 * Burn rules go first, so their ticks are known to be positive when the ground pass compares
 * against them.
 */
#include "core/config/validators/fire_config_validator.h"

#include <cstdint>

#include "core/config/validators/raw_rows.h"

namespace game {

std::string FireConfigValidator::validate(const RawTables& tables) {
    const auto& skills = RawRows::table(tables, "skill");
    const auto& burn_rules = RawRows::table(tables, "burn_rule");
    const auto& grounds = RawRows::table(tables, "burning_ground");
    const RawRows::Index skill_index = RawRows::index_by(skills, "id");
    const RawRows::Index burn_index = RawRows::index_by(burn_rules, "id");
    const RawRows::Index meteor_index = RawRows::index_by(RawRows::table(tables, "meteor_rule"), "id");
    const RawRows::Index ground_index = RawRows::index_by(grounds, "id");
    const RawRows::Index aiming_index = RawRows::index_by(RawRows::table(tables, "ground_targeting"), "id");

    bool first = true;
    std::int64_t shared_tick = 0;
    for (const auto& burn : burn_rules) {
        const std::int64_t tick = RawRows::whole(burn, "tick_ms");
        const std::int64_t duration = RawRows::whole(burn, "duration_ms");
        // Testing the tick first keeps the remainder from dividing by zero. A tick of 500 with a
        // duration of 3000 gives 6 ticks; 3200 leaves 200 over and fails.
        if (tick <= 0 || duration < tick || duration % tick != 0) {
            return "burn_rule/" + RawRows::id(burn) + ": duration must be a positive whole number of ticks";
        }
        if (first) {
            shared_tick = tick;
            first = false;
        } else if (tick != shared_tick) {
            return "burn_rule/" + RawRows::id(burn) + ": all burn sources must share one damage interval";
        }
    }

    for (const auto& status : RawRows::table(tables, "projectile_status")) {
        const auto* skill = RawRows::find(skill_index, RawRows::id(status));
        if (!skill || RawRows::text(*skill, "target_mode") != "homing_first") {
            return "projectile_status/" + RawRows::id(status) + ": status requires homing projectile";
        }
    }

    for (const auto& skill : skills) {
        const std::string id = RawRows::id(skill);
        const bool meteor_skill = RawRows::text(skill, "target_mode") == "meteor_ground";
        const auto* meteor = RawRows::find(meteor_index, id);
        const auto* aiming = RawRows::find(aiming_index, id);
        // Both rows must be present for a meteor skill and absent for the others. Past this line a
        // meteor skill has non-null `meteor` and `aiming`, which the code below dereferences.
        if ((meteor != nullptr) != meteor_skill || (aiming != nullptr) != meteor_skill) {
            return "skill/" + id + ": meteor and ground targeting rules are required together";
        }
        if (!meteor_skill) continue;
        const auto* ground = RawRows::find(ground_index, RawRows::text(*meteor, "ground_id"));
        if (!ground) return "meteor_rule/" + id + ": missing burning ground";
        if (RawRows::number(*meteor, "radius") != RawRows::number(*ground, "radius")) {
            return "meteor_rule/" + id + ": explosion and ground radii must match";
        }
        const double range = RawRows::number(skill, "range");
        // A default distance equal to the range passes, but a deadzone equal to the drag radius
        // fails.
        if (!(range > 0.0) || RawRows::number(*aiming, "default_distance") > range ||
            !(RawRows::number(*aiming, "deadzone") < RawRows::number(*aiming, "drag_radius"))) {
            return "ground_targeting/" + id + ": invalid range or deadzone";
        }
        const std::int64_t fire_time = RawRows::saturating_add(RawRows::whole(*meteor, "flight_ms"),
                                                               RawRows::whole(*ground, "duration_ms"));
        // Equality fails too: a flight of 800 and a ground of 4000 need a cooldown of at least
        // 4801. The saturating sum keeps huge values from wrapping to a small one.
        if (RawRows::whole(skill, "cooldown_ms") <= fire_time) {
            return "skill/" + id + ": cooldown must prevent overlapping fire fields";
        }
    }

    for (const auto& ground : grounds) {
        const std::string id = RawRows::id(ground);
        const auto* burn = RawRows::find(burn_index, RawRows::text(ground, "burn_rule_id"));
        if (!burn) return "burning_ground/" + id + ": missing burn source";
        const std::int64_t check = RawRows::whole(ground, "check_ms");
        // With a burn tick of 500, a check of 250 over 3000 gives 12 steps and passes, while 600
        // divides 3000 but exceeds the tick and fails.
        if (check <= 0 || RawRows::whole(ground, "duration_ms") % check != 0 ||
            check > RawRows::whole(*burn, "tick_ms")) {
            return "burning_ground/" + id + ": invalid contact interval";
        }
    }
    return {};
}

}  // namespace game

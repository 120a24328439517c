/*
 * Checks the potion tables against each other and returns the first broken rule as text, or an
 * empty string when all hold. The stacking rule comes first, as its cooldown is what each
 * consumable is compared with. Statuses are checked on their own, then looked up by id from the
 * consumables. While the consumables are walked, two sets collect the statuses and items they use,
 * and the closing loops use these sets to find rows that no consumable refers to.
 */
#include "core/config/validators/potion_config_validator.h"

#include <cstdint>
#include <set>
#include <utility>

#include "core/config/validators/raw_rows.h"

namespace game {

std::string PotionConfigValidator::validate(const RawTables& tables) {
    const auto& rules = RawRows::table(tables, "consumable_rule");
    // The size test must come first: an absent table reads as an empty array, which has no
    // rules[0].
    if (rules.size() != 1 || RawRows::id(rules[0]) != RULE_ID)
        return "consumable_rule: expected consumable_default";
    const auto& rule = rules[0];
    if (RawRows::text(rule, "same_tier") != "refresh" || RawRows::text(rule, "higher_tier") != "replace" ||
        RawRows::text(rule, "lower_tier") != "reject") {
        return "consumable_rule: unsupported stacking policy";
    }

    const auto& statuses = RawRows::table(tables, "status_effect");
    std::set<std::pair<std::string, std::int64_t>> kinds;
    for (const auto& status : statuses) {
        if (!kinds.emplace(RawRows::text(status, "kind"), RawRows::whole(status, "tier")).second) {
            return "status_effect: duplicate kind/tier";
        }
        const std::int64_t tick = RawRows::whole(status, "tick_ms");
        const std::int64_t duration = RawRows::whole(status, "duration_ms");
        if (RawRows::text(status, "kind") == "regen") {
            // Testing tick first keeps the remainder from dividing by zero. A tick of 1000 with a
            // duration of 5000 gives five whole ticks; a duration of 5500 leaves 500 over and
            // fails.
            if (tick <= 0 || duration < tick || duration % tick != 0) {
                return "status_effect/" + RawRows::id(status) + ": invalid regen interval";
            }
        } else if (tick != 0) {
            return "status_effect/" + RawRows::id(status) + ": non-regen must not tick";
        }
    }

    const RawRows::Index effects = RawRows::index_by(RawRows::table(tables, "effect"), "id");
    const RawRows::Index status_index = RawRows::index_by(statuses, "id");
    const auto& items = RawRows::table(tables, "item");
    const RawRows::Index item_index = RawRows::index_by(items, "id");
    const std::int64_t shared_cooldown = RawRows::whole(rule, "cooldown_ms");
    std::set<std::string, std::less<>> used_statuses;
    std::set<std::string, std::less<>> potion_items;
    for (const auto& consumable : RawRows::table(tables, "consumable")) {
        const std::string id = RawRows::id(consumable);
        const bool has_effect = !RawRows::is_null(consumable, "effect_id");
        const bool has_status = !RawRows::is_null(consumable, "status_effect_id");
        // Equal flags mean that both references are set or both are missing, and either case is
        // refused.
        if (has_effect == has_status) return "consumable/" + id + ": expected exactly one effect";
        if (has_effect) {
            const auto* effect = RawRows::find(effects, RawRows::text(consumable, "effect_id"));
            if (!effect || RawRows::text(*effect, "effect_type") != "heal")
                return "consumable/" + id + ": expected heal";
        } else {
            const std::string status_id = RawRows::text(consumable, "status_effect_id");
            const auto* status = RawRows::find(status_index, status_id);
            if (!status || RawRows::whole(*status, "tier") != RawRows::whole(consumable, "tier")) {
                return "consumable/" + id + ": status tier mismatch";
            }
            used_statuses.insert(status_id);
        }
        if (RawRows::whole(consumable, "cooldown_ms") != shared_cooldown) {
            return "consumable/" + id + ": cooldown differs from shared rule";
        }
        const std::string item_id = RawRows::text(consumable, "item_id");
        const auto* item = RawRows::find(item_index, item_id);
        // The insert runs first and fails when an earlier consumable already took this item, so
        // one item cannot back two consumables.
        if (!potion_items.insert(item_id).second || !item ||
            RawRows::text(*item, "category") != "consumable") {
            return "consumable: item mismatch";
        }
    }
    // The other direction: an item of category consumable that no consumable row claimed.
    for (const auto& item : items) {
        if (RawRows::text(item, "category") == "consumable" && !potion_items.contains(RawRows::id(item))) {
            return "consumable: missing item definition";
        }
    }
    for (const auto& status : statuses) {
        if (!used_statuses.contains(RawRows::id(status))) return "status_effect: unused effect";
    }
    return {};
}

}  // namespace game

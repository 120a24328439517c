/*
 * Reads the raw tables and gathers findings about rows that would not work together in play. The
 * checks run one after another over the same tables and append to one list, so a finding in one
 * never stops the next. The loot and grant checks share the helpers that turn item counts into
 * stacks, and counts too large for 64 bits are held at a ceiling instead of wrapping.
 */
#include "core/config/pack_lint.h"

#include <algorithm>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "core/config/validators/raw_rows.h"
#include "engine/core/numbers.h"

namespace game {

namespace {

using Json = nlohmann::json;
using Severity = PackLint::Severity;

// Doubles as the mark of a saturated count: a total equal to it is printed in words, since the
// true figure is unknown.
constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();

// An overflowing product becomes MAX whatever the signs of its factors, which suits counts that
// are not negative. Wrapping instead could turn a huge total into a small one and hide a flood.
std::int64_t saturating_mul(std::int64_t a, std::int64_t b) {
    std::int64_t product = 0;
    return engine::Numbers::checked_mul(a, b, product) ? product : MAX;
}

void add(std::vector<PackLint::Finding>& out, Severity severity, std::string message) {
    out.push_back({severity, std::move(message)});
}

// Stacks `count` units of an item fill: the count cut by the item's stack size.
std::int64_t stacks_of(const std::string& item_id, std::int64_t count, const RawRows::Index& items) {
    if (count <= 0) return 0;
    const Json* item = RawRows::find(items, item_id);
    // An unknown item or a max_stack below 1 counts as a stack of one, so every unit takes its own
    // stack and the division below never meets zero.
    const std::int64_t stack = item ? std::max<std::int64_t>(1, RawRows::whole(*item, "max_stack")) : 1;
    // Rounds up without adding to `count` first, which could overflow. With 25 units and a stack
    // of 10 this is 2 full stacks plus 1 for the remaining 5.
    return count / stack + (count % stack != 0 ? 1 : 0);
}

// Stacks one chosen entry can burst into: its largest count cut by the item's stack size.
std::int64_t entry_stacks(const Json& entry, const RawRows::Index& items) {
    if (RawRows::text(entry, "result_kind") != "item" || RawRows::is_null(entry, "item_id")) return 0;
    // The larger of the two bounds is taken, so a row with its counts swapped, which _loot reports
    // separately, still yields its worst case.
    const std::int64_t count =
        std::max(RawRows::whole(entry, "min_count"), RawRows::whole(entry, "max_count"));
    return stacks_of(RawRows::text(entry, "item_id"), count, items);
}

}  // namespace

std::vector<PackLint::Finding> PackLint::run(const RawTables& tables) {
    std::vector<Finding> out;
    _fixed_rows(tables, out);
    _stat_cards(tables, out);
    _tower_rules(tables, out);
    _upgrade_cycles(tables, out);
    _loot(tables, out);
    _grants(tables, out);
    return out;
}

// Warnings alone leave this false, as does an empty list.
bool PackLint::has_errors(const std::vector<Finding>& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& f) { return f.severity == Severity::error; });
}

std::string PackLint::format(const Finding& finding) {
    return (finding.severity == Severity::error ? "error: " : "warning: ") + finding.message;
}

void PackLint::_fixed_rows(const RawTables& tables, std::vector<Finding>& out) {
    struct Fixed {
        const char* table;
        const char* id;
        Severity severity;
    };
    // The maps the map choice offers, the characters that choose the weapons, the ground skill
    // of the HUD, the rarity of pooled drop views, the summon shop's pool, the portal art.
    static constexpr Fixed FIXED[] = {
        {"map", "map_forest", Severity::error},
        {"map", "map_tower", Severity::error},
        {"map", "map_rift", Severity::error},
        {"player", "player_riftwind", Severity::error},
        {"player", "player_leiming", Severity::error},
        {"player", "player_liaoxing", Severity::error},
        {"skill", "skill_meteor", Severity::error},
        {"rarity", "rarity_common", Severity::error},
        {"summon_pool", "pool_leiming", Severity::error},
        {"tower_rule", "tower_default", Severity::warning},
    };
    for (const Fixed& fixed : FIXED) {
        const RawRows::Index rows = RawRows::index_by(RawRows::table(tables, fixed.table), "id");
        if (!RawRows::find(rows, fixed.id)) {
            add(out, fixed.severity, std::string(fixed.table) + ": missing fixed row " + fixed.id);
        }
    }
    static constexpr const char* MODES[][2] = {
        {"map_forest", "forest_v1"}, {"map_tower", "tower_v1"}, {"map_rift", "rift_v1"}};
    const RawRows::Index maps = RawRows::index_by(RawRows::table(tables, "map"), "id");
    for (const auto& [id, mode] : MODES) {
        const Json* map = RawRows::find(maps, id);
        // An absent map was already reported by the loop above, so only a present row with another
        // mode is reported here.
        if (map && RawRows::text(*map, "generation_mode") != mode) {
            add(out, Severity::error, std::string("map/") + id + ": expected generation mode " + mode);
        }
    }
    const RawRows::Index skills = RawRows::index_by(RawRows::table(tables, "skill"), "id");
    const RawRows::Index aiming = RawRows::index_by(RawRows::table(tables, "ground_targeting"), "id");
    // Asked only when the skill row itself exists; otherwise its absence is the single finding.
    if (RawRows::find(skills, "skill_meteor") && !RawRows::find(aiming, "skill_meteor")) {
        add(out, Severity::error, "ground_targeting: missing fixed row skill_meteor");
    }
    if (RawRows::table(tables, "economy_rule").empty()) {
        add(out, Severity::error, "economy_rule: requires a row (the first is in force)");
    }
}

void PackLint::_stat_cards(const RawTables& tables, std::vector<Finding>& out) {
    for (const auto& card : RawRows::table(tables, "rift_card")) {
        if (RawRows::text(card, "kind") != "stat") continue;
        // A stat card whose effect is "speed", for example, must have the id "rift_speed". Cards
        // of other kinds are free in their ids.
        const std::string expected = "rift_" + RawRows::text(card, "effect");
        if (RawRows::id(card) != expected) {
            add(out, Severity::error,
                "rift_card/" + RawRows::id(card) + ": a stat card is read by the id " + expected);
        }
    }
}

void PackLint::_tower_rules(const RawTables& tables, std::vector<Finding>& out) {
    const RawRows::Groups candidates = RawRows::group_by(RawRows::table(tables, "tower_enemy"), "rule_id");
    const RawRows::Groups layouts = RawRows::group_by(RawRows::table(tables, "tower_layout"), "rule_id");
    for (const auto& rule : RawRows::table(tables, "tower_rule")) {
        const std::string id = RawRows::id(rule);
        const std::int64_t min_species = RawRows::whole(rule, "min_species");
        const std::int64_t max_species = RawRows::whole(rule, "max_species");
        // A set, so a monster listed twice under one rule counts as one candidate.
        std::set<std::string, std::less<>> monsters;
        for (const Json* enemy : RawRows::group(candidates, id))
            monsters.insert(RawRows::text(*enemy, "monster_id"));
        const auto layout_count = static_cast<std::int64_t>(RawRows::group(layouts, id).size());
        if (min_species < 2)
            add(out, Severity::error,
                "tower_rule/" + id + ": the floor generator needs min_species of at least 2");
        if (max_species < min_species)
            add(out, Severity::error, "tower_rule/" + id + ": max_species below min_species");
        // The comparison is strict: with max_species 3, three distinct monsters are reported and
        // four pass.
        if (static_cast<std::int64_t>(monsters.size()) <= max_species) {
            add(out, Severity::error,
                "tower_rule/" + id + ": the floor generator needs more distinct candidates than max_species");
        }
        if (layout_count < 2)
            add(out, Severity::error,
                "tower_rule/" + id + ": the floor generator needs at least two layouts");
    }
}

void PackLint::_upgrade_cycles(const RawTables& tables, std::vector<Finding>& out) {
    const auto& upgrades = RawRows::table(tables, "upgrade");
    const RawRows::Index index = RawRows::index_by(upgrades, "id");
    // 0 unvisited, 1 on the walk under way, 2 done. Each node is walked once, so a cycle ends
    // the walk instead of looping on it.
    std::map<std::string, int, std::less<>> state;
    // Every upgrade has at most one prerequisite, so a walk is a simple chain. It ends at a
    // finished node, at a node of its own path, or where no further prerequisite row exists.
    for (const auto& upgrade : upgrades) {
        std::vector<std::string> path;
        std::string at = RawRows::id(upgrade);
        while (true) {
            // A node seen for the first time is inserted here with mark 0. The reference stays
            // valid while other nodes are added, as map insertions do not move elements.
            int& mark = state[at];
            if (mark == 2) break;
            if (mark == 1) {
                // Mark 1 is held only by nodes of the current path, so the search always succeeds.
                // For a -> b -> c -> b the path is a, b, c and the text starts at b: "b -> c ->
                // b". The lead-in a is left out.
                const auto start = std::find(path.begin(), path.end(), at);
                std::string cycle;
                for (auto it = start; it != path.end(); ++it) cycle += *it + " -> ";
                add(out, Severity::error, "upgrade: prerequisite cycle " + cycle + at);
                break;
            }
            mark = 1;
            path.push_back(at);
            const Json* row = RawRows::find(index, at);
            if (!row || RawRows::is_null(*row, "prerequisite_id")) break;
            const std::string next = RawRows::text(*row, "prerequisite_id");
            // A prerequisite that names no upgrade ends the chain without a finding, since no
            // cycle can pass through it.
            if (!RawRows::find(index, next)) break;
            at = next;
        }
        // Runs after every way out of the walk, and covers nodes that merely lead into a cycle. A
        // later walk that reaches one of them stops at mark 2, so each cycle is reported once.
        for (const std::string& id : path) state[id] = 2;
    }
}

// Works upward in steps: the most stacks per roll of each pool, then the totals per container
// search and per monster kill, which are compared with the drop capacity. These are worst cases,
// not averages; a chance matters only by being above zero or not.
void PackLint::_loot(const RawTables& tables, std::vector<Finding>& out) {
    const auto& entries = RawRows::table(tables, "loot_pool_entry");
    for (const auto& entry : entries) {
        if (RawRows::whole(entry, "min_count") > RawRows::whole(entry, "max_count")) {
            add(out, Severity::error,
                "loot_pool_entry/" + RawRows::id(entry) + ": min_count above max_count");
        }
    }

    // The most stacks one roll of each pool can give.
    const RawRows::Index items = RawRows::index_by(RawRows::table(tables, "item"), "id");
    const RawRows::Groups by_pool = RawRows::group_by(entries, "loot_pool_id");
    std::map<std::string, std::int64_t, std::less<>> per_roll;
    for (const auto& pool : RawRows::table(tables, "loot_pool")) {
        const bool one = RawRows::text(pool, "mode") == "weighted_one";
        std::int64_t stacks = 0;
        for (const Json* entry : RawRows::group(by_pool, RawRows::id(pool))) {
            // An entry that can never be given adds nothing.
            if (!one && !RawRows::is_null(*entry, "chance_bp") && RawRows::whole(*entry, "chance_bp") <= 0)
                continue;
            const std::int64_t entry_max = entry_stacks(*entry, items);
            // A weighted_one pool gives one entry, so its largest counts; in other modes all
            // entries may come at once and are added. Entries worth 2, 5 and 1 stacks give 5 in
            // the first case and 8 in the second.
            stacks = one ? std::max(stacks, entry_max) : RawRows::saturating_add(stacks, entry_max);
        }
        per_roll[RawRows::id(pool)] = stacks;
    }
    // A null reference or one to an unlisted pool counts as zero stacks.
    const auto pool_stacks = [&per_roll](const Json& row, const char* field) -> std::int64_t {
        if (RawRows::is_null(row, field)) return 0;
        const auto found = per_roll.find(RawRows::text(row, field));
        return found == per_roll.end() ? 0 : found->second;
    };
    const auto flood = [&out](const std::string& what, const std::string& action, std::int64_t stacks) {
        // Exactly 96 stacks pass; 97 give a warning.
        if (stacks > DROP_POOL_CAPACITY) {
            add(out, Severity::warning,
                what + ": " + action + " can scatter up to " +
                    (stacks == MAX ? std::string("more than 2^63") : std::to_string(stacks)) +
                    " drops, more than the " + std::to_string(DROP_POOL_CAPACITY) + " pooled drop views");
        }
    };
    for (const auto& container : RawRows::table(tables, "loot_container")) {
        // Assumes that every roll hits the pool's maximum: 10 rolls of a pool worth 12 stacks make
        // 120, which is above the capacity.
        std::int64_t stacks =
            saturating_mul(RawRows::whole(container, "rolls"), pool_stacks(container, "loot_pool_id"));
        // The equipment pool is counted once per search, not once per roll.
        if (RawRows::whole(container, "equipment_chance_bp") > 0) {
            stacks = RawRows::saturating_add(stacks, pool_stacks(container, "equipment_pool_id"));
        }
        flood("loot_container/" + RawRows::id(container), "one search", stacks);
    }
    // Drop rows are summed per monster before they are judged, because one kill can trigger them
    // all. Rows worth 60 and 50 stacks would each pass alone, but together they make 110 and are
    // reported.
    std::map<std::string, std::int64_t, std::less<>> per_kill;
    for (const auto& drop : RawRows::table(tables, "monster_drop")) {
        if (RawRows::whole(drop, "chance_bp") <= 0) continue;
        std::int64_t& stacks = per_kill[RawRows::text(drop, "monster_id")];
        stacks = RawRows::saturating_add(
            stacks, saturating_mul(RawRows::whole(drop, "rolls"), pool_stacks(drop, "loot_pool_id")));
    }
    // Going through the monster table instead of the totals keeps the findings in file order, and
    // drops for a monster without a row yield none.
    for (const auto& monster : RawRows::table(tables, "monster")) {
        const auto found = per_kill.find(RawRows::id(monster));
        if (found != per_kill.end()) flood("monster/" + RawRows::id(monster), "one kill", found->second);
    }
}

void PackLint::_grants(const RawTables& tables, std::vector<Finding>& out) {
    const RawRows::Index rules = RawRows::index_by(RawRows::table(tables, "inventory_rule"), "id");
    const auto& defaults = RawRows::table(tables, "profile_default");
    // Only the first profile_default row chooses the stash, and it must be an object before its
    // field is read.
    const Json* stash = defaults.empty() || !defaults.front().is_object()
                            ? nullptr
                            : RawRows::find(rules, RawRows::text(defaults.front(), "stash_rule_id"));
    if (!stash) return;  // the loader's own rules report a missing stash rule
    const std::int64_t slots = RawRows::whole(*stash, "slot_count");
    const RawRows::Index items = RawRows::index_by(RawRows::table(tables, "item"), "id");
    const auto check = [&](const std::string& what, const Json& row) {
        const std::string item_id = RawRows::text(row, "item_id");
        const std::int64_t count = RawRows::whole(row, "count");
        const std::int64_t stacks = stacks_of(item_id, count, items);
        // Each grant is measured alone against the whole stash; grants are not added together.
        // With 4 slots and a stack of 10, 40 units pass and 41 need a fifth stack.
        if (stacks > slots) {
            add(out, Severity::error,
                what + ": " + std::to_string(count) + " of " + item_id + " fill " + std::to_string(stacks) +
                    " stacks, more than the " + std::to_string(slots) + " slots of the stash");
        }
    };
    for (const auto& row : RawRows::table(tables, "starting_item")) check("starting_item/" + RawRows::id(row), row);
    for (const auto& row : RawRows::table(tables, "summon_reward")) {
        // Other reward kinds are skipped, as their count is not a number of items to store.
        if (RawRows::text(row, "reward_kind") == "item") check("summon_reward/" + RawRows::id(row), row);
    }
}

}  // namespace game

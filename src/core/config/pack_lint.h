#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/config/raw_tables.h"

namespace game {

// Checks for what the game needs of a pack but the loader's rules do not enforce: rows looked up
// by fixed id, stat cards found by their effect's name, tower rules the floor generator accepts,
// upgrade prerequisites without cycles, loot counts in order, loot that cannot flood the ground,
// and starting items and summon prizes that fit the stash. Run by the pack generator, never by the
// loader. Keeps no state.
class PackLint {
public:
    enum class Severity { warning, error };

    struct Finding {
        Severity severity = Severity::error;
        std::string message;
    };

    // Ground drops beyond this many need views made on the spot; one burst of loot stays within it.
    static constexpr std::int64_t DROP_POOL_CAPACITY = 96;

    // Every finding, in a fixed order: fixed rows, stat cards, tower rules, upgrades, loot, grants.
    static std::vector<Finding> run(const RawTables& tables);

    static bool has_errors(const std::vector<Finding>& findings);
    // "error: <message>" or "warning: <message>".
    static std::string format(const Finding& finding);

private:
    static void _fixed_rows(const RawTables& tables, std::vector<Finding>& out);
    static void _stat_cards(const RawTables& tables, std::vector<Finding>& out);
    static void _tower_rules(const RawTables& tables, std::vector<Finding>& out);
    static void _upgrade_cycles(const RawTables& tables, std::vector<Finding>& out);
    static void _loot(const RawTables& tables, std::vector<Finding>& out);
    // A starting item or a summon prize is granted whole; more stacks than the stash has slots
    // could never be stored and would only flood the pending loot.
    static void _grants(const RawTables& tables, std::vector<Finding>& out);
};

}  // namespace game

/*
 * Refuses a world_drop table at its first row in which a partial duration outlasts the whole one.
 */
#include "core/config/validators/world_drop_rules.h"

#include "core/config/validators/raw_rows.h"

namespace game {

std::string WorldDropRules::validate(const RawTables& tables) {
    for (const auto& row : RawRows::table(tables, "world_drop")) {
        const std::int64_t lifetime = RawRows::whole(row, "lifetime_ms");
        for (const char* field : {"offscreen_lifetime_ms", "fade_ms"}) {
            // Equality passes: with a lifetime of 5000, a fade of 5000 is accepted and 5001
            // reported.
            if (RawRows::whole(row, field) > lifetime)
                return std::string("world_drop: ") + field + " exceeds lifetime_ms";
        }
    }
    return {};
}

}  // namespace game

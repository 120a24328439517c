#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/json_reader.h"

namespace game {

class ConfigCatalog;

// Kill counts per species and the one-time milestone rewards.
class BestiaryRules {
public:
    static constexpr std::int64_t MAX_COUNT = 2147483647;

    // The saved count of a species (0 when absent or not a whole number).
    static std::int64_t count(const engine::Json& profile, std::string_view monster_id);
    // `bestiary_counts`: species to 0..MAX_COUNT. `bestiary_claimed`: reward ids without
    // duplicates, each reached by its species' saved count. Absent keys are valid.
    static bool valid(const engine::Json& profile, const ConfigCatalog& catalog);
};

}  // namespace game

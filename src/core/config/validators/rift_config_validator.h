#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/config/raw_tables.h"

namespace game {

// The rift trial's tables: the one rule and its map with that map's tower rule, sixteen cards of
// five strictly growing levels, the timings of the eight auto cards, the one offer rule and the
// three supplies. A pack without rift content passes at once. Messages are the Chinese texts
// the content tools show.
class RiftConfigValidator {
public:
    static constexpr std::string_view RULE_ID = "rift_default";
    static constexpr std::string_view OFFER_RULE_ID = "rift_offer_default";
    static constexpr std::array<std::string_view, 8> STATS = {"power", "health",   "speed", "guard",
                                                              "haste", "cooldown", "area",  "healing"};
    static constexpr std::array<std::string_view, 8> AUTOS = {"bolt",  "blade", "chain",  "meteor",
                                                              "frost", "acid",  "shield", "pulse"};
    static constexpr std::int64_t MAX_RIFT_ALIVE = 20;
    static constexpr std::int64_t LEVELS = 5;
    static constexpr std::int64_t FULL_BP = 10000;

    static bool is_stat(std::string_view effect);
    static bool is_auto(std::string_view effect);

    static std::string validate(const RawTables& tables);
};

}  // namespace game

#pragma once

#include <cstdint>
#include <string>

namespace game {

// One burn applied to an enemy, keyed by the burn rule's id, a colon and its tick damage, so that
// the same rule at the same damage extends itself while another rule or damage stands beside it.
struct BurnSource {
    std::string key;
    std::int64_t damage = 0;  // per tick, > 0
    double starts = 0.0;      // earliest application of this key within its entry, clock s
    double expires = 0.0;     // latest expiry it was given, clock s
};

}  // namespace game

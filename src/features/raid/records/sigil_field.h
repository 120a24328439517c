#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "engine/core/vector2.h"
#include "features/raid/records/lightning_links.h"

namespace game {

// The running storm sigil: planted where the mage stood at release, it discharges its pulses at a
// fixed interval, each running a chain of lightning through the nearest enemies.
struct SigilField {
    std::string uid;  // unique within the raid; the views follow it
    engine::Vector2 position;
    LightningLinks links;
    double elapsed = 0.0;     // seconds since the release instant
    std::int64_t pulses = 0;  // dealt so far
    // Every enemy this cast has put on a chain.
    std::set<std::string, std::less<>> registered;
    double range = 0.0;      // reach of the first hop, px
    std::int64_t base = 1;   // the skill's effect amount, at least 1
    std::int64_t damage = 0; // the release damage: the whole damage of the first chain position
    // The cast's rule.
    std::int64_t pulse_count = 1;
    double pulse_interval = 1.0;  // seconds
    std::int64_t max_targets = 1;
    double jump_range = 0.0;
    std::int64_t drop_per_hop = 0;
};

}  // namespace game

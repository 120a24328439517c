#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/generated/config_types.h"
#include "engine/core/seeded_stream.h"
#include "engine/core/vector2.h"
#include "features/raid/layout/cell_set.h"

namespace game {

class RaidWorld;

// The continuous spawner of generated maps: after an initial delay and then at a fixed interval a
// wave of reinforcements at off-screen points of a ring around the player, reachable from the
// start and clear of exits, the switch, containers and other enemies, within the population caps;
// and every step the silent removal of living enemies both far away and off screen. Every choice
// draws from the stream "continuous_enemies_v1" of the raid's seed text.
class EnemySpawnDirector {
public:
    static constexpr std::string_view STREAM_PURPOSE = "continuous_enemies_v1";
    static constexpr std::string_view UID_PREFIX = "continuous_";

    // Finds the map's spawn rule and its candidates; inactive without one or on a static map.
    void setup(RaidWorld& world, std::string_view map_id, std::string_view seed_text);
    void update(RaidWorld& world, double delta);

    // A rule with at least one candidate.
    bool active() const { return rule != nullptr && !entries.empty(); }
    // One draw; the candidate whose share of the weights holds the draw.
    std::string choose_monster();
    // Up to `attempts` candidates uniformly over the ring's area; the first valid one.
    std::optional<engine::Vector2> find_point(RaidWorld& world);
    bool point_is_valid(RaidWorld& world, engine::Vector2 point) const;

    // None when the map has no continuous spawning.
    std::shared_ptr<const EnemySpawnRuleDef> rule;
    std::vector<std::shared_ptr<const EnemySpawnEntryDef>> entries;
    engine::SeededStream rng{0};
    double timer = 0.0;
    std::int64_t serial = 0;
    // Walkable cells 4-connected to the player's start cell.
    CellSet reachable;

private:
    void _remove_distant(RaidWorld& world);
    void _spawn_wave(RaidWorld& world);
};

}  // namespace game

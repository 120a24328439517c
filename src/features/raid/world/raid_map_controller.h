#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/vector2.h"
#include "features/raid/world/floor_state.h"

namespace game {

class MapWorld;
class RaidWorld;
struct EnemyRecord;
struct MapLayout;

// What a rift floor does to the enemies spawned on it: the layout's multipliers and elite flag,
// and how many enemies the floor has spawned so far (counted before each spawn).
struct RiftFloorFactors {
    double hp_multiplier = 1.0;
    double attack_multiplier = 1.0;
    bool elite_floor = false;
    std::int64_t spawn_serial = 0;
};

// What the raid world asks of the controller of a generated map (the forest, a tower or a rift
// floor): the world's set-up and step call these and nothing else. A controller acts on the world
// through its component surface. The operations only the tower and the rift give have neutral
// defaults here.
class RaidMapController {
public:
    virtual ~RaidMapController();

    // Builds the map for the seed text (never empty): the map's solids on collision layer 1 of
    // the world's `space`, the player's place and the exit (`place_player`, `set_exit`), and the
    // raid record's seed and generator versions. False with `last_error` on failure.
    virtual bool setup(RaidWorld& world, std::string_view map_id, std::string_view seed_text) = 0;
    // Places the map's containers and monsters through the world's spawn operations.
    virtual void spawn_contents(RaidWorld& world) = 0;
    // The map's extraction for one step: the world's `extraction`, and `finish` when a channel
    // completes. `took_damage`: the player was hurt in this step.
    virtual void update(RaidWorld& world, double delta, bool took_damage) = 0;
    // Before the enemies of a step are updated: renews the step's budget of path searches.
    virtual void begin_frame() = 0;

    // A unit direction (or zero) for an enemy heading to `destination`; straight by default.
    virtual engine::Vector2 enemy_direction(EnemyRecord& enemy, engine::Vector2 destination, double delta);
    // The layout the map now plays (its `seed`, `cell_size` and `walkable` cells), or null: the
    // world seeds the loot streams from its seed and tests ground points against its cells.
    virtual const MapLayout* map_layout() const;
    // The grid world of that layout (cells, walls, sight lines), or null: the continuous spawner
    // places its reinforcements on it.
    virtual const MapWorld* grid() const;
    // Points the spawner keeps its reinforcements away from (exits, switches); none by default.
    virtual std::vector<engine::Vector2> landmarks() const;
    // The map's own use of the interaction button (a beacon, a portal), when nothing else is in
    // reach.
    virtual bool can_unlock(RaidWorld& world);
    virtual bool unlock(RaidWorld& world);
    // The button's label while `can_unlock` holds.
    virtual std::string interaction_hint(RaidWorld& world);

    // -- floors of the rift
    // None on maps without floors.
    virtual FloorState state() const;
    // Enemies of the floor still to be spawned.
    virtual std::int64_t pending_count() const;
    // Living enemies of the floor.
    virtual std::int64_t alive_count(const RaidWorld& world) const;
    // At the end of set-up: may open a card choice before the first floor.
    virtual void prepare_entry(RaidWorld& world);
    // The current floor's enemy factors; none outside the rift.
    virtual std::optional<RiftFloorFactors> rift_floor() const;
    // A card pick of the rift's open choice (floor, card or supply id, offer token); refused on
    // maps without one.
    virtual bool choose(RaidWorld& world, std::int64_t floor_number, const std::string& id, std::int64_t token = -1);

    std::string last_error;
};

}  // namespace game

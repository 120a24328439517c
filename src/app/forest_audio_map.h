#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "audio/raid_audio_map.h"
#include "audio/raid_audio_probe.h"
#include "engine/core/node_ref.h"
#include "engine/core/vector2.h"
#include "features/raid/layout/map_world.h"

namespace game {

class ForestArt;
class RaidWorld;
class RaidWorldNode;

// The forest map as the raid audio hears it, copied when the raid begins: the grid world of the
// layout (its own copy, so the cells answer as the raid's do), the beacon switch, and the props
// the forest art placed. Nothing in it points back into the world or the art, which may go
// before the audio lets go of the raid.
class ForestAudioMap : public RaidAudioMap {
public:
    // The copy of a forest raid's map, with the props of `art` (none without art); null for a
    // world whose controller is no forest map with a grid world.
    static std::unique_ptr<ForestAudioMap> read(const RaidWorld& world, const ForestArt* art);
    // The probe's reader for the raid of `node`: its world and the art of its map view, read at
    // once. Null for another world or once the node has gone.
    static RaidAudioProbe::MapReader reader(engine::NodeRef<RaidWorldNode> node);

    std::optional<Cell> cell_at(engine::Vector2 point) const override { return grid_.cell_at(point); }
    engine::Vector2 world_at(Cell cell) const override { return grid_.world_at(cell); }
    double cell_size() const override { return grid_.cell_size; }
    bool walkable(Cell cell) const override { return grid_.walkable(cell); }
    engine::Vector2 switch_position() const override { return switch_position_; }
    std::vector<Prop> props() const override { return props_; }

private:
    MapWorld grid_;
    engine::Vector2 switch_position_;
    std::vector<Prop> props_;
};

}  // namespace game

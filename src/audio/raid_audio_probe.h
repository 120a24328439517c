#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "audio/audio_snapshot.h"
#include "audio/raid_audio_map.h"
#include "core/config/generated/config_types.h"
#include "engine/core/vector2.h"

namespace game {

class RaidWorld;

// Samples a running raid for the audio director: threats around the player, extraction, the
// nearness of the forest's blocked cells and of its glowing points. Reads the world, never
// writes it.
class RaidAudioProbe {
public:
    static constexpr std::string_view GLOWING_PROP = "mushroom_cyan";
    // Cells of the canopy block around the player: offsets -2 to 2 on both axes.
    static constexpr int CANOPY_REACH = 2;
    // A blocked cell is heard up to this many cells from the player.
    static constexpr double CANOPY_CELLS = 3.0;

    // The map of a forest raid (one with a map controller that is no tower or rift floor), or
    // null when the world's map cannot be read that way.
    using MapReader = std::function<std::unique_ptr<RaidAudioMap>(const RaidWorld&)>;

    RaidAudioProbe();

    // Forgets the last world's map and reads the new one's glowing points: the beacon switch,
    // then the foot of every glowing mushroom.
    void bind_world(const RaidWorld& world);
    // Forgets the bound world.
    void unbind();
    // The snapshot of the world now. Canopy and spore are 0 off the forest.
    AudioSnapshot sample(const RaidWorld& world, const AudioRuleDef& rule) const;

    const std::vector<engine::Vector2>& spore_points() const { return spore_points_; }
    bool on_forest() const { return map_ != nullptr; }

    // The seam to the forest controller's map.
    MapReader map_reader;

private:
    double _canopy(engine::Vector2 point) const;

    std::unique_ptr<RaidAudioMap> map_;
    std::vector<engine::Vector2> spore_points_;
};

}  // namespace game

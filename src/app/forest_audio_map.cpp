/*
 * Turns a running forest raid into a self-contained map for the audio: `reader` finds the node's
 * world and art when called, and `read` copies what it needs from them.
 */
#include "app/forest_audio_map.h"

#include "features/raid/map/raid_map.h"
#include "features/raid/world/raid_world.h"
#include "features/raid/views/forest_art.h"
#include "features/raid/views/map_view.h"
#include "features/raid/views/raid_world_node.h"

namespace game {

std::unique_ptr<ForestAudioMap> ForestAudioMap::read(const RaidWorld& world, const ForestArt* art) {
    const auto* map = dynamic_cast<const RaidMap*>(world.random_map());
    // The view and layout are checked before the layout is dereferenced below; a tower world is
    // refused even on a `RaidMap`.
    if (!map || world.is_tower() || !map->view || !map->layout) return nullptr;
    auto heard = std::make_unique<ForestAudioMap>();
    // A copy of the record, not a share: the controller keeps writing its rooms' flags.
    if (!heard->grid_.setup(std::make_shared<MapLayout>(*map->layout))) return nullptr;
    heard->switch_position_ = map->switch_position;
    if (art) {
        heard->props_.reserve(art->props.size());
        for (const ForestProp& prop : art->props) heard->props_.push_back({prop.key, prop.foot});
    }
    return heard;
}

RaidAudioProbe::MapReader ForestAudioMap::reader(engine::NodeRef<RaidWorldNode> node) {
    return [node](const RaidWorld& world) -> std::unique_ptr<RaidAudioMap> {
        RaidWorldNode* held = node.get();
        // Compares addresses, so one raid's art is not paired with another raid's grid.
        if (!held || &held->world() != &world) return nullptr;
        const MapView* view = held->map_view();
        return read(world, view ? view->art() : nullptr);
    };
}

}  // namespace game

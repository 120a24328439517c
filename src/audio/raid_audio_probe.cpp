/*
 * Turns the state of a raid into one audio snapshot. Binding a world stores its map, if the reader
 * gives one, and the points that glow there; sampling then combines those with the live player,
 * enemies and extraction. Without a stored map, canopy stays 0 and no glowing point counts.
 */
#include "audio/raid_audio_probe.h"

#include <algorithm>

#include "features/raid/world/raid_world.h"

namespace game {

RaidAudioProbe::RaidAudioProbe() : map_reader([](const RaidWorld&) { return std::unique_ptr<RaidAudioMap>(); }) {}

void RaidAudioProbe::bind_world(const RaidWorld& world) {
    unbind();
    if (!world.random_map() || world.is_tower() || !map_reader) return;
    map_ = map_reader(world);
    if (!map_) return;
    spore_points_.push_back(map_->switch_position());
    for (const RaidAudioMap::Prop& prop : map_->props()) {
        if (prop.key == GLOWING_PROP && prop.foot.is_finite()) spore_points_.push_back(prop.foot);
    }
}

void RaidAudioProbe::unbind() {
    map_.reset();
    spore_points_.clear();
}

AudioSnapshot RaidAudioProbe::sample(const RaidWorld& world, const AudioRuleDef& rule) const {
    const engine::Vector2 p = world.player_position();
    std::int64_t threats = 0;
    for (const EnemyRecord& enemy : world.enemies()) {
        if (enemy.alive && !enemy.removed && enemy.position.distance_to(p) <= rule.threat_radius()) ++threats;
    }

    // Starting at the radius means only points strictly inside it count. With none, spore is 0 and
    // its position is the player's own. With radius 200 and a point 50 away, spore is 1 - 50/200 =
    // 0.75.
    double nearest = rule.local_radius();
    engine::Vector2 nearest_point = p;
    for (const engine::Vector2& point : spore_points_) {
        const double d = point.distance_to(p);
        if (d < nearest) {
            nearest = d;
            nearest_point = point;
        }
    }

    AudioSnapshot snapshot;
    snapshot.threat = threats >= rule.threat_count();
    snapshot.extract = world.extraction().progress > 0.0 ||
                       (!world.is_tower() && world.remaining_seconds() <= rule.extract_seconds());
    snapshot.canopy = map_ ? _canopy(p) : 0.0;
    snapshot.spore = rule.local_radius() > 0.0 ? std::clamp(1.0 - nearest / rule.local_radius(), 0.0, 1.0) : 0.0;
    snapshot.position = p;
    snapshot.spore_position = nearest_point;
    return snapshot;
}

// Needs a bound map, which sample checks first. The result is the strongest single blocked cell,
// not a sum.
double RaidAudioProbe::_canopy(engine::Vector2 point) const {
    const double reach = CANOPY_CELLS * map_->cell_size();
    const auto centre = map_->cell_at(point);
    if (!centre || !(reach > 0.0)) return 0.0;
    double canopy = 0.0;
    for (int dy = -CANOPY_REACH; dy <= CANOPY_REACH; ++dy) {
        for (int dx = -CANOPY_REACH; dx <= CANOPY_REACH; ++dx) {
            const Cell cell{centre->x + dx, centre->y + dy};
            if (map_->walkable(cell)) continue;
            // With cells of 32 the reach is 96, so a blocked centre 48 away gives 0.5.
            const double nearness = 1.0 - point.distance_to(map_->world_at(cell)) / reach;
            canopy = std::max(canopy, std::clamp(nearness, 0.0, 1.0));
        }
    }
    return canopy;
}

}  // namespace game

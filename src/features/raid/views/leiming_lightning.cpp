/*
 * Draws a chain of lightning from the latest links. sync must run first: it turns enemy uids into
 * local points, which _draw then joins pairwise through hop. Fewer than two points means nothing
 * is drawn.
 */
#include "features/raid/views/leiming_lightning.h"

#include <algorithm>
#include <cmath>

#include "engine/core/canvas.h"
#include "features/raid/weapons/player_storm_magic.h"
#include "features/raid/world/raid_world.h"

namespace game {

void LeimingLightning::sync(const LightningLinks& links, const RaidWorld& world) {
    links_ = links;
    set_position(links.center);
    points_.clear();
    if (links.endpoints.empty()) return;
    // The local origin is the chain's centre, since the node was just moved there.
    points_.push_back({});
    for (const std::string& uid : links.endpoints) {
        for (const EnemyRecord& enemy : world.enemies()) {
            if (enemy.removed || enemy.uid != uid) continue;
            if (enemy.position.is_finite()) {
                points_.push_back(enemy.position - links.center - engine::Vector2{0.0, PlayerStormMagic::LIGHTNING_LIFT});
            }
            // The first present enemy with this uid ends the search, even if its position was
            // unusable; the bolt then runs on to the next endpoint.
            break;
        }
    }
    if (points_.size() < 2) points_.clear();
}

std::vector<engine::Vector2> LeimingLightning::hop(engine::Vector2 from, engine::Vector2 to,
                                                   const LightningLinks& links, int index) {
    const engine::Vector2 span = to - from;
    const double length = span.length();
    const engine::Vector2 side = length > 0.0 ? engine::Vector2{-span.y, span.x} / length : engine::Vector2{};
    // The zig-zag grows with the hop up to 8: length 50 gives 4.5, length 100 is capped.
    double z = std::min(8.0, 0.09 * length);
    if (!links.reduced_motion && links.age < JITTER_SECONDS) {
        // Swings the width by up to 32 percent; the index shifts the phase between hops.
        z *= 1.0 + 0.32 * std::sin(35.0 * links.age + static_cast<double>(links.pulse) + index);
    }
    return {from, from + span * 0.30 + side * z, from + span * 0.48 - side * (0.65 * z),
            from + span * 0.69 + side * (0.48 * z), to};
}

void LeimingLightning::_draw(engine::Canvas& canvas) {
    if (points_.size() < 2) return;
    const bool core = links_.reduced_motion || links_.age < CORE_SECONDS;
    for (std::size_t i = 1; i < points_.size(); ++i) {
        const int index = static_cast<int>(i - 1);
        const std::vector<engine::Vector2> bolt = hop(points_[i - 1], points_[i], links_, index);
        // Widths run 3.3, 2.9, 2.5 and so on, never below 1.5.
        const double width = std::max(1.5, 3.3 - 0.4 * index);
        canvas.draw_polyline(bolt, OUTLINE_COLOR, width + 2.0);
        canvas.draw_polyline(bolt, BOLT_COLOR, width);
        if (core) canvas.draw_polyline(bolt, CORE_COLOR, 1.0);
    }
    for (const engine::Vector2& end : points_) {
        canvas.draw_circle(end, 3.0, OUTLINE_COLOR);
        canvas.draw_circle(end, 1.5, CORE_COLOR);
    }
}

}  // namespace game

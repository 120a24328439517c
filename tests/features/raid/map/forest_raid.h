#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "../shipped_raid.h"
#include "features/raid/map/raid_map.h"
#include "features/raid/modes/raid_modes.h"
#include "features/raid/world/raid_world.h"

namespace game::raid_test {

// The shipped forest on a fixed seed: the pack, a new profile departed for "map_forest" and a
// world set up on `seed`. `prepare` runs on the world before its set-up.
class ForestRaid {
public:
    // `resources`: what the world reads assets through (the pack's own inspector by default).
    explicit ForestRaid(const std::string& seed = "forest_fixed_seed",
                        const std::function<void(RaidWorld&)>& prepare = {}, ResourceInspector* resources = nullptr)
        : raid("map_forest", false) {
        if (!raid.error.empty()) return;
        world = std::make_unique<RaidWorld>(resources ? *resources : raid.inspector);
        RaidModes::install(*world);
        world->set_random_hex([](std::size_t bytes) { return std::string(bytes * 2, '7'); });
        if (prepare) prepare(*world);
        if (!world->setup(*raid.session, "map_forest", seed)) {
            raid.error = "world: " + world->last_error();
            return;
        }
        map = dynamic_cast<RaidMap*>(world->random_map());
        if (!map) raid.error = "the forest has no RaidMap";
    }

    bool ok() const { return raid.error.empty(); }
    const std::string& error() const { return raid.error; }
    GameSession& session() { return *raid.session; }

    // Puts the player's body at `point` between steps.
    void place_player(engine::Vector2 point) {
        world->place_player(point);
    }

    // One step with the move input toward `target` along the grid's path (refreshed every 20
    // steps); false once the raid no longer steps.
    bool step_toward(engine::Vector2 target) {
        if (!world->can_step()) return false;
        if (route_age_++ % 20 == 0 || route_.empty()) {
            route_ = map->view->path(world->player_position(), target);
            // The first point is the centre of the cell the player stands in: never walk back.
            if (route_.size() >= 2) route_.erase(route_.begin());
        }
        while (!route_.empty() && route_.front().distance_to(world->player_position()) < 10.0) {
            route_.erase(route_.begin());
        }
        const engine::Vector2 next = route_.empty() ? target : route_.front();
        world->set_move_input(RaidWorld::straight_direction(world->player_position(), next));
        world->step(1.0 / 60.0);
        return true;
    }

    ShippedRaid raid;
    std::unique_ptr<RaidWorld> world;
    RaidMap* map = nullptr;

private:
    std::vector<engine::Vector2> route_;
    int route_age_ = 0;
};

}  // namespace game::raid_test

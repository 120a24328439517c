#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/vector2.h"
#include "features/raid/modes/raid_modes.h"
#include "features/raid/shipped_raid.h"
#include "features/raid/tower/tower_map.h"
#include "features/raid/world/raid_world.h"

namespace game::tower_test {

// A tower raid on the shipped pack with a chosen seed text, its notices and next-floor
// requests counted, and the moves a test script makes: kill what lives, stand somewhere, fight
// a floor until its portals open.
class TowerRaid {
public:
    static constexpr double STEP = 1.0 / 60.0;

    // With a player id the raid plays that player (and its weapon).
    explicit TowerRaid(const std::string& seed_text = "tower-script", const std::string& player_id = {})
        : raid("map_tower", false, player_id) {
        if (!raid.error.empty()) return;
        world = std::make_unique<RaidWorld>(raid.inspector);
        RaidModes::install(*world);
        world->set_random_hex([](std::size_t bytes) { return std::string(bytes * 2, '7'); });
        world->notice.connect([this](const std::string& message) { notices.push_back(message); });
        world->tower_next_requested.connect([this] { ++requests; });
        if (!world->setup(*raid.session, "map_tower", seed_text)) {
            raid.error = "world: " + world->last_error();
            return;
        }
        tower = dynamic_cast<TowerMap*>(world->random_map());
        if (!tower) raid.error = "the tower map has no tower controller";
    }

    bool ready() const { return raid.error.empty() && tower; }
    GameSession& session() { return *raid.session; }

    void kill_all() {
        for (EnemyRecord& enemy : world->enemies()) {
            if (enemy.alive && !enemy.removed) world->kill_enemy(enemy);
        }
    }

    void stand_at(engine::Vector2 point) {
        world->place_player(point);
        world->set_move_input({});
    }

    // Kills every enemy as it comes until the portals open; false when they never do.
    bool fight_floor(int max_steps = 3000) {
        for (int i = 0; i < max_steps && tower->floor_state == FloorState::battle; ++i) {
            kill_all();
            world->step(STEP);
        }
        return tower->floor_state == FloorState::cleared;
    }

    void steps(int count) {
        for (int i = 0; i < count; ++i) world->step(STEP);
    }

    std::int64_t live_drops() const {
        std::int64_t count = 0;
        for (const DropRecord& drop : world->drops()) count += drop.removed ? 0 : 1;
        return count;
    }

    raid_test::ShippedRaid raid;
    std::unique_ptr<RaidWorld> world;
    TowerMap* tower = nullptr;
    std::vector<std::string> notices;
    int requests = 0;
};

}  // namespace game::tower_test

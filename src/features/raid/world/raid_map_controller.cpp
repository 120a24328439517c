/*
 * Default answers for a map with no special rules: enemies head straight for their destination,
 * and there is no layout, grid, unlocking or floor to report. A map kind overrides just what it
 * needs.
 */
#include "features/raid/world/raid_map_controller.h"

#include "features/raid/records/enemy_record.h"
#include "features/raid/world/raid_world.h"

namespace game {

RaidMapController::~RaidMapController() = default;

engine::Vector2 RaidMapController::enemy_direction(EnemyRecord& enemy, engine::Vector2 destination, double) {
    return RaidWorld::straight_direction(enemy.position, destination);
}

// Null is a normal answer here and for the grid, so callers must test it before use.
const MapLayout* RaidMapController::map_layout() const { return nullptr; }

const MapWorld* RaidMapController::grid() const { return nullptr; }

std::vector<engine::Vector2> RaidMapController::landmarks() const { return {}; }

bool RaidMapController::can_unlock(RaidWorld&) { return false; }

bool RaidMapController::unlock(RaidWorld&) { return false; }

std::string RaidMapController::interaction_hint(RaidWorld&) { return {}; }

FloorState RaidMapController::state() const { return FloorState::none; }

std::int64_t RaidMapController::pending_count() const { return 0; }

std::int64_t RaidMapController::alive_count(const RaidWorld&) const { return 0; }

void RaidMapController::prepare_entry(RaidWorld&) {}

// An empty optional tells "no floor factors" apart from factors that change nothing.
std::optional<RiftFloorFactors> RaidMapController::rift_floor() const { return std::nullopt; }

// False reports that no choice was taken; the world is left untouched.
bool RaidMapController::choose(RaidWorld&, std::int64_t, const std::string&, std::int64_t) { return false; }

}  // namespace game

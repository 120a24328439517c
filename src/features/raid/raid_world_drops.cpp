// Ground drops, containers, container search, extraction on static maps and the interaction hint.
#include <string>

#include "features/raid/raid_world.h"

namespace game {

void RaidWorld::_prepare_drops() {}

DropRecord* RaidWorld::_spawn_drop(std::string_view, std::int64_t, engine::Vector2, std::optional<engine::Vector2>) {
    return nullptr;
}

void RaidWorld::_burst_loot(const std::vector<LootRow>&, engine::Vector2) {}

ContainerRecord* RaidWorld::_spawn_container(std::string_view id, engine::Vector2 point, std::string_view uid) {
    // A missing catalog, an unknown id or a point that is not finite gives null and adds nothing.
    if (!catalog) return nullptr;
    const auto definition = catalog->get<LootContainerDef>(id);
    if (!definition || !point.is_finite()) return nullptr;
    ContainerRecord container;
    // Counted after the checks, so a refused call uses up no serial number.
    ++_container_serial;
    container.uid = _claim_uid(uid, "container", _container_serial);
    container.id = definition->id();
    container.position = point;
    container.definition = definition;
    containers.push_back(std::move(container));
    // Points at the stored element; the containers list keeps ownership.
    return &containers.back();
}

void RaidWorld::clear_ground_drops() {
    // Drops are flagged here rather than erased, so the list does not change while it is being
    // walked.
    for (DropRecord& drop : drops) drop.removed = true;
    _sweep_between_steps();
}

// Index 0 is a valid search target; -1, set by _cancel_search, stands for none.
bool RaidWorld::is_searching() const { return _search_index >= 0; }

void RaidWorld::_cancel_search() {
    _search_index = -1;
    _search_time = 0.0;
    search_progress = 0.0;
}

void RaidWorld::_update_hint() {
    // A pending settlement takes over the hint because request_interact retries it in that state
    // before considering anything else.
    if (_pending_settlement) {
        interact_hint = std::string(RETRY_HINT);
        return;
    }
    interact_hint.clear();
}

void RaidWorld::_update_feedback(double delta) { _update_dying_enemies(delta); }

void RaidWorld::_update_search(double) {}

void RaidWorld::_update_static_extraction(double, bool) {}

}  // namespace game

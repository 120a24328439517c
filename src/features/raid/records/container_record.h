#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/config/generated/config_types.h"
#include "engine/core/seeded_stream.h"
#include "engine/core/vector2.h"

namespace game {

// One searchable container, in the world's `containers`. Its view is drawn from this record
// alone: the wobble while it is searched and the opening are kept here.
struct ContainerRecord {
    // The lid lifts over this long once opened; the rays of the opening last OPEN_RAYS_SECONDS.
    static constexpr double OPEN_SECONDS = 0.32;
    static constexpr double OPEN_RAYS_SECONDS = 0.45;

    std::string uid;  // unique within the raid; the spawner's instance id on generated maps
    std::string id;   // loot_container id
    engine::Vector2 position;
    bool searched = false;
    std::shared_ptr<const LootContainerDef> definition;
    // Generated maps: the container's own loot stream.
    std::optional<engine::SeededStream> loot_rng;

    // -- what its view shows
    bool reduced_motion = false;
    // The search of this container runs (set every step).
    bool being_searched = false;
    // Opened once its search completed; never closes.
    bool opened = false;
    // 0 to 1: how far the lid has lifted.
    double opening = 0.0;
    // Time since it opened.
    double open_age = 0.0;
    // Phase of the lid's wobble while searched.
    double wobble_phase = 0.0;

    // Leaves `containers` at the end of the step.
    bool removed = false;
};

}  // namespace game

#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/config/generated/config_types.h"
#include "engine/core/seeded_stream.h"
#include "engine/core/vector2.h"

namespace game {

// One searchable container, in the world's `containers`. Its view is drawn from this record.
struct ContainerRecord {
    std::string uid;  // unique within the raid; the spawner's instance id on generated maps
    std::string id;   // loot_container id
    engine::Vector2 position;
    bool searched = false;
    std::shared_ptr<const LootContainerDef> definition;
    // Generated maps: the container's own loot stream.
    std::optional<engine::SeededStream> loot_rng;

    // Leaves `containers` at the end of the step.
    bool removed = false;
};

}  // namespace game

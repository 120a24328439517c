#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "core/config/generated/config_types.h"
#include "engine/core/vector2.h"

namespace game {

// One stack lying on the ground, in the world's `drops`. Its view is drawn from this record
// alone: the flight from `launch_origin`, the landed state, whether it shows, its opacity and
// its label are all kept here.
struct DropRecord {
    // A launched drop flies this long before it lands and can be picked up.
    static constexpr double FLIGHT_SECONDS = 0.48;

    std::string uid;  // unique within the raid
    std::string item_id;
    // How many lie here: at most the item's `max_stack` when burst from loot; merged drops may
    // hold more.
    std::int64_t count = 0;
    // The landing point, set at once, also while the drop is still in flight.
    engine::Vector2 position;
    // Where the flight starts; the landing point for a drop placed without launch.
    engine::Vector2 launch_origin;
    bool launched = false;
    // The flight is over: the drop can be picked up and its label shows.
    bool landed = false;
    // Time since the drop was made; merging does not reset it.
    double age = 0.0;
    // Time its view has been off screen without a break.
    double offscreen_age = 0.0;
    // Time its view has been advanced (only while shown or in flight): paces the flight, the
    // bounce after landing and the beam's pulse.
    double view_age = 0.0;
    // The view is drawn (it was on screen at the last step).
    bool shown = true;
    // Fades out over the last `fade_ms` of the lifetime.
    double opacity = 1.0;
    bool reduced_motion = false;
    // The item's `world_drop` row: reach, lifetimes, fade.
    std::shared_ptr<const WorldDropDef> rule;
    // The item's rarity row (its colour token and rank) and icon picture (a package path).
    std::shared_ptr<const RarityDef> rarity;
    std::string icon;
    // "<rarity name> ×<count>".
    std::string label;

    // Leaves `drops` at the end of the step.
    bool removed = false;

    // Progress of the flight, 0 to 1 (1 for a drop placed without launch).
    double flight_progress() const {
        if (!launched) return 1.0;
        return std::clamp(view_age / FLIGHT_SECONDS, 0.0, 1.0);
    }
    // Where the view is: along the straight path of the flight, at the landing point once landed.
    engine::Vector2 view_position() const {
        return launch_origin + (position - launch_origin) * flight_progress();
    }
};

}  // namespace game

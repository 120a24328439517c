#pragma once

#include <string>

#include "engine/core/node2d.h"
#include "engine/core/node_ref.h"

namespace game {

class RaidWorld;
class RaidWorldNode;

// The pictures of the player's weapon: shots, effects and fields in world coordinates as children
// of this node (under the actors at z −1, over them at z 5, hit flashes over everything at
// z 10), and the weapon's own pictures on the player's body. Every frame `sync` brings them in
// line with the weapon's records, by uid; nothing here changes the simulation.
class PlayerWeaponView : public engine::Node2D {
public:
    static constexpr std::string_view NODE_NAME = "PlayerWeapon";
    static constexpr int GROUND_Z = -1;
    static constexpr int OVER_ACTORS_Z = 5;
    static constexpr int OVER_EVERYTHING_Z = 10;

    explicit PlayerWeaponView(std::string name) : engine::Node2D(std::move(name)) {}

    // Adds the view of the world's weapon under `owner` (the rig on its player view); null for a
    // player without a weapon, or a weapon with no view yet.
    static engine::NodeRef<PlayerWeaponView> attach(RaidWorldNode& owner);

    virtual void sync(const RaidWorld& world) = 0;
};

}  // namespace game

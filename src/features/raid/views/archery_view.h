#pragma once

#include "engine/core/node_ref.h"
#include "features/raid/views/bow_rig_view.h"
#include "features/raid/views/player_weapon_view.h"
#include "features/raid/views/weapon_sprites.h"

namespace game {

class PlayerArchery;

// The archer's arrows (over the actors, the giant arrow with its trail behind it), hit flashes
// (over everything) and the bow on the body.
class ArcheryView : public PlayerWeaponView {
public:
    static constexpr std::string_view TRAIL_NAME = "Trail";

    explicit ArcheryView(RaidWorldNode& owner);

    std::string_view get_class_name() const override { return "ArcheryView"; }

    void sync(const RaidWorld& world) override;
    BowRigView* rig_view() const { return rig_.get(); }
    std::size_t arrow_count() const { return arrows_.size(); }
    std::size_t impact_count() const { return impacts_.size(); }

private:
    void _sync_arrows(const PlayerArchery& bow);

    WeaponSprites arrows_;
    WeaponSprites impacts_;
    engine::NodeRef<BowRigView> rig_;
};

}  // namespace game

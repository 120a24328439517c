#pragma once

#include <map>
#include <string>

#include "engine/core/node_ref.h"
#include "features/raid/views/leiming_lightning.h"
#include "features/raid/views/player_weapon_view.h"
#include "features/raid/views/staff_view.h"
#include "features/raid/views/weapon_sprites.h"

namespace game {

class PlayerStormMagic;

// The storm mage's bolts (over the actors), flashes (over everything), the sigil's emblem (on the
// ground under the actors) with its chain lightning (over the actors, lingering a moment after the
// last pulse), and the staff on the body.
class StormMagicView : public PlayerWeaponView {
public:
    explicit StormMagicView(RaidWorldNode& owner);

    std::string_view get_class_name() const override { return "StormMagicView"; }

    void sync(const RaidWorld& world) override;
    StaffView* staff_view() const { return staff_.get(); }
    // The lightning view of a sigil by its uid, or null.
    LeimingLightning* lightning(std::string_view uid) const;
    std::size_t bolt_count() const { return bolts_.size(); }
    std::size_t flash_count() const { return flashes_.size(); }
    std::size_t emblem_count() const { return emblems_.size(); }

private:
    void _sync_lightning(const PlayerStormMagic& staff, const RaidWorld& world);

    WeaponSprites bolts_;
    WeaponSprites flashes_;
    WeaponSprites emblems_;
    std::map<std::string, engine::NodeRef<LeimingLightning>, std::less<>> lightning_;
    engine::NodeRef<StaffView> staff_;
};

}  // namespace game

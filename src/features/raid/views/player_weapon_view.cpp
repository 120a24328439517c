/*
 * Chooses the view class by the weapon's kind and adds it as a child of the owner. The null
 * results are ordinary outcomes, for no weapon or a kind outside the switch, so callers must test
 * the reference.
 */
#include "features/raid/views/player_weapon_view.h"

#include "features/raid/views/archery_view.h"
#include "features/raid/views/fire_magic_view.h"
#include "features/raid/views/raid_world_node.h"
#include "features/raid/views/storm_magic_view.h"

namespace game {

engine::NodeRef<PlayerWeaponView> PlayerWeaponView::attach(RaidWorldNode& owner) {
    const PlayerWeapon* weapon = owner.world().player_weapon();
    if (!weapon) return nullptr;
    switch (weapon->kind()) {
        case PlayerWeapon::Kind::archery:
            return owner.add<ArcheryView>(owner);
        case PlayerWeapon::Kind::storm_magic:
            return owner.add<StormMagicView>(owner);
        case PlayerWeapon::Kind::fire_magic:
            return owner.add<FireMagicView>(owner);
    }
    return nullptr;
}

}  // namespace game

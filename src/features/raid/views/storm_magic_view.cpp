/*
 * Brings the storm weapon's visuals in line with its state on each `sync`. Bolts, flashes and the
 * emblem go through sprite sets, where the bolts and the emblem are requested by uid between
 * `begin` and `end`. Lightning has its own views in a map by uid, and the staff is a separate node
 * under the player's body.
 */
#include "features/raid/views/storm_magic_view.h"

#include <set>

#include "features/raid/views/raid_world_node.h"
#include "features/raid/views/uid_views.h"
#include "features/raid/weapons/player_storm_magic.h"

namespace game {

StormMagicView::StormMagicView(RaidWorldNode& owner)
    : PlayerWeaponView(std::string(NODE_NAME)),
      bolts_(*this, "Bolt_", OVER_ACTORS_Z, [&owner](std::string_view path) { return owner._texture(path); }),
      flashes_(*this, "Flash_", OVER_EVERYTHING_Z, [&owner](std::string_view path) { return owner._texture(path); }),
      emblems_(*this, "Sigil_", GROUND_Z, [&owner](std::string_view path) { return owner._texture(path); }) {
    // The staff is a child of the body, so its pose is relative to the body; without a player view
    // no staff is made.
    if (RaidActorView* body = owner.player_view()) {
        staff_ = body->add<StaffView>("LeimingStaff");
        if (StaffView* staff = staff_.get()) staff->texture = owner._texture(PlayerStormMagic::STAFF_TEXTURE);
    }
}

void StormMagicView::sync(const RaidWorld& world) {
    const auto* weapon = dynamic_cast<const PlayerStormMagic*>(world.player_weapon());
    // With another weapon, or none, the views stay as they were.
    if (!weapon) return;
    if (StaffView* staff = staff_.get()) staff->sync(weapon->staff);

    bolts_.begin();
    for (const StormBolt& bolt : weapon->shots) {
        WorldSprite* sprite = bolts_.sprite(bolt.uid, bolt.texture);
        if (!sprite) continue;
        // Lift only raises the picture: a bolt at (100, 200) with lift 30 is drawn at (100, 170).
        sprite->set_position(bolt.position - engine::Vector2{0.0, bolt.lift});
        sprite->set_rotation(bolt.direction.angle());
        sprite->size = bolt.size;
    }
    bolts_.end();

    flashes_.show_effects(weapon->effects);

    // The pass runs even without a field, so that the set sees that no emblem was requested.
    emblems_.begin();
    if (weapon->field) {
        if (WorldSprite* emblem = emblems_.sprite(weapon->field->uid, PlayerStormMagic::SIGIL_TEXTURE)) {
            emblem->set_position(weapon->field->position);
            emblem->size = {PlayerStormMagic::SIGIL_SIZE, PlayerStormMagic::SIGIL_SIZE};
        }
    }
    emblems_.end();

    _sync_lightning(*weapon, world);
}

void StormMagicView::_sync_lightning(const PlayerStormMagic& weapon, const RaidWorld& world) {
    std::set<std::string, std::less<>> present;
    const auto show = [&](const std::string& uid, const LightningLinks& links) {
        present.insert(uid);
        engine::NodeRef<LeimingLightning>& view = lightning_[uid];
        if (!view) {
            view = add<LeimingLightning>(UidViews::node_name("Lightning_", uid));
            // The layer is set once, at creation, as it is the same for all lightning.
            if (LeimingLightning* made = view.get()) made->set_z_index(OVER_ACTORS_Z);
        }
        if (LeimingLightning* shown = view.get()) shown->sync(links, world);
    };
    // The live field and the lingering records share one map, so a uid found in both uses a single
    // view and the lingering links, synced last, win.
    if (weapon.field) show(weapon.field->uid, weapon.field->links);
    for (const LingeringLightning& lingering : weapon.lightning) show(lingering.uid, lingering.links);
    UidViews::forget_missing(lightning_, present, [](LeimingLightning* gone) {
        if (!gone) return;
        gone->hide();
        gone->queue_free();
    });
}

LeimingLightning* StormMagicView::lightning(std::string_view uid) const {
    const auto found = lightning_.find(uid);
    return found == lightning_.end() ? nullptr : found->second.get();
}

}  // namespace game

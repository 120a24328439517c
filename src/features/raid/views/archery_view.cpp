/*
 * Mirrors the archer weapon's state into sprites once per sync. The bow rig hangs on the player's
 * body view, while arrows and impacts are sprites pooled under this view. Sync hands the rig its
 * record, matches arrow sprites to the weapon's shots and then shows the impacts. Nothing here
 * changes the simulation.
 */
#include "features/raid/views/archery_view.h"

#include "features/raid/views/raid_world_node.h"
#include "features/raid/weapons/player_archery.h"

namespace game {

ArcheryView::ArcheryView(RaidWorldNode& owner)
    : PlayerWeaponView(std::string(NODE_NAME)),
      arrows_(*this, "Arrow_", OVER_ACTORS_Z, [&owner](std::string_view path) { return owner._texture(path); }),
      impacts_(*this, "Impact_", OVER_EVERYTHING_Z, [&owner](std::string_view path) { return owner._texture(path); }) {
    // Without a player view the rig stays unset; sync then skips the bow but still shows arrows
    // and impacts.
    if (RaidActorView* body = owner.player_view()) {
        rig_ = body->add<BowRigView>(std::string(PlayerArchery::PIVOT_NAME));
        if (BowRigView* rig = rig_.get()) {
            rig->bow = owner._texture(PlayerArchery::BOW_TEXTURE);
            rig->arrow = owner._texture(PlayerArchery::ARROW_TEXTURE);
            rig->giant_arrow = owner._texture(PlayerArchery::GIANT_ARROW_TEXTURE);
            rig->charge = owner._texture(PlayerArchery::CHARGE_TEXTURE);
        }
    }
}

void ArcheryView::sync(const RaidWorld& world) {
    // Another weapon in hand, or none, leaves the sprites as they were.
    const auto* bow = dynamic_cast<const PlayerArchery*>(world.player_weapon());
    if (!bow) return;
    if (BowRigView* rig = rig_.get()) rig->sync(bow->rig);
    _sync_arrows(*bow);
    impacts_.show_effects(bow->impacts);
}

void ArcheryView::_sync_arrows(const PlayerArchery& bow) {
    // Sprites are requested by arrow uid between begin and end, so both calls must enclose the
    // whole loop.
    arrows_.begin();
    for (const ArcheryArrow& arrow : bow.shots) {
        WorldSprite* sprite = arrows_.sprite(arrow.uid, arrow.texture);
        if (!sprite) continue;
        // Anchored at the tip: the picture reaches back from the arrow's point.
        const engine::Vector2 extent{arrow.length, arrow.size.y};
        // Lift moves only the picture up; the arrow's simulated position stays on the ground.
        sprite->set_position(arrow.position - engine::Vector2{0.0, arrow.lift});
        sprite->set_rotation(arrow.direction.angle());
        sprite->centered = false;
        sprite->size = extent;
        // For a 40 by 10 arrow the offset is (-40, -5): the tip sits on the sprite's origin, so
        // rotation turns the picture about its tip.
        sprite->offset = {-extent.x, -extent.y * 0.5};
        sprite->set_visible(extent.x > 0.0);
        if (!arrow.pierces) continue;
        // The trail is a child of the arrow's sprite, so it inherits position and rotation. It is
        // made once and found by name on later syncs.
        auto* trail = dynamic_cast<WorldSprite*>(sprite->find_child(TRAIL_NAME, false));
        if (!trail) {
            trail = sprite->add<WorldSprite>(std::string(TRAIL_NAME));
            if (!trail) continue;
            trail->texture = sprite->texture;
            trail->set_z_index(-1);
            trail->set_modulate(engine::Color(1.0f, 1.0f, 1.0f, static_cast<float>(PlayerArchery::TRAIL_OPACITY)));
        }
        trail->centered = false;
        trail->size = extent;
        // Shifted back along the arrow's own axis by TRAIL_OFFSET, so it follows behind in
        // whatever direction the arrow flies.
        trail->offset = {-extent.x - PlayerArchery::TRAIL_OFFSET, -extent.y * 0.5};
        trail->set_visible(arrow.trail_visible);
    }
    arrows_.end();
}

}  // namespace game

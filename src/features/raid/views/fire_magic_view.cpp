/*
 * Mirrors the state of the player's fire weapon into child views, matching records to views by
 * uid. Each `sync` passes over the weapon's areas, then its flying pictures, then its burns:
 * missing views are made, existing ones updated, and those whose record has gone are released.
 * Sprites go through `WeaponSprites` groups between `begin` and `end`, while areas and damage
 * numbers keep their own maps with a set of the uids seen in this pass. Burn markers also read the
 * world's enemies, so that they follow the bodies.
 */
#include "features/raid/views/fire_magic_view.h"

#include <set>

#include "features/raid/views/raid_world_node.h"
#include "features/raid/views/uid_views.h"
#include "features/raid/weapons/player_fire_magic.h"

namespace game {

namespace {

// Hidden first so that the view does not linger on screen while its removal is queued.
template <class View>
void free_view(View* view) {
    if (!view) return;
    view->hide();
    view->queue_free();
}

// The maps compare with `std::less<>`, so a `string_view` is looked up without building a string.
// The result is null for an unknown uid.
template <class View>
View* find_view(const std::map<std::string, engine::NodeRef<View>, std::less<>>& views, std::string_view uid) {
    const auto found = views.find(uid);
    return found == views.end() ? nullptr : found->second.get();
}

}  // namespace

// The picture lookups keep a reference to the owner and run during later syncs, so the owner must
// outlive this view.
FireMagicView::FireMagicView(RaidWorldNode& owner)
    : PlayerWeaponView(std::string(NODE_NAME)),
      owner_(owner),
      fireballs_(*this, "Fireball_", OVER_ACTORS_Z, [&owner](std::string_view path) { return owner._texture(path); }),
      meteors_(*this, "Meteor_", METEOR_Z, [&owner](std::string_view path) { return owner._texture(path); }),
      flashes_over_(*this, "FireFlash_", OVER_ACTORS_Z, [&owner](std::string_view path) { return owner._texture(path); }),
      flashes_under_(*this, "FireFlash_", PREVIEW_Z, [&owner](std::string_view path) { return owner._texture(path); }),
      markers_(*this, "BurnMarker_", OVER_ACTORS_Z, [&owner](std::string_view path) { return owner._texture(path); }),
      icons_(*this, "BurnIcon_", OVER_ACTORS_Z, [&owner](std::string_view path) { return owner._texture(path); }) {
    preview_ = add<FireAreaView>(std::string(PREVIEW_NAME));
    if (FireAreaView* preview = preview_.get()) {
        preview->set_z_index(PREVIEW_Z);
        preview->hide();
    }
    // The staff is a child of the player's body rather than of this node, so it moves with the
    // body. Without a body `staff_` stays empty and `sync` passes it by.
    if (RaidActorView* body = owner.player_view()) {
        staff_ = body->add<StaffView>("LiaoxingStaff");
        if (StaffView* staff = staff_.get()) staff->texture = owner._texture(PlayerFireMagic::STAFF_TEXTURE);
    }
}

void FireMagicView::sync(const RaidWorld& world) {
    // With no weapon, or one of another type, the cast gives null and the views are left as they
    // are.
    const auto* weapon = dynamic_cast<const PlayerFireMagic*>(world.player_weapon());
    if (!weapon) return;
    if (StaffView* staff = staff_.get()) staff->sync(weapon->staff);
    _sync_areas(*weapon);
    _sync_shots(*weapon);
    _sync_burns(*weapon, world);
}

void FireMagicView::_sync_areas(const PlayerFireMagic& weapon) {
    if (FireAreaView* preview = preview_.get()) preview->sync(weapon.preview);

    // Shared by warnings and burning grounds. The uid is noted as present before anything can
    // fail, so a live record is not swept out; if no view could be made, the empty entry is tried
    // again on the next sync. Depth and fill picture are set only at creation, the area itself
    // every time.
    const auto show = [&](std::map<std::string, engine::NodeRef<FireAreaView>, std::less<>>& views,
                          std::set<std::string, std::less<>>& present, std::string_view prefix, int z,
                          const FireArea& area) {
        present.insert(area.uid);
        engine::NodeRef<FireAreaView>& view = views[area.uid];
        if (!view) {
            view = add<FireAreaView>(UidViews::node_name(prefix, area.uid));
            FireAreaView* made = view.get();
            if (!made) return;
            made->set_z_index(z);
            if (!area.fill_texture.empty()) made->fill = owner_._texture(area.fill_texture);
        }
        if (FireAreaView* shown = view.get()) shown->sync(area);
    };
    std::set<std::string, std::less<>> warned;
    for (const MeteorRecord& meteor : weapon.meteors) show(warnings_, warned, "Warning_", PREVIEW_Z, meteor.warning);
    // Must follow the whole loop: a uid missing from the set counts as gone, and its view is
    // released.
    UidViews::forget_missing(warnings_, warned, free_view<FireAreaView>);
    std::set<std::string, std::less<>> burning;
    for (const FireField& field : weapon.fields) show(grounds_, burning, "Ground_", GROUND_FILL_Z, field.area);
    UidViews::forget_missing(grounds_, burning, free_view<FireAreaView>);
}

void FireMagicView::_sync_shots(const PlayerFireMagic& weapon) {
    fireballs_.begin();
    for (const Fireball& fireball : weapon.shots) {
        WorldSprite* sprite = fireballs_.sprite(fireball.uid, fireball.texture);
        if (!sprite) continue;
        // Height is shown by moving the picture up the screen, where y grows downwards: a position
        // of (100, 200) with a lift of 20 is drawn at (100, 180).
        sprite->set_position(fireball.position - engine::Vector2{0.0, fireball.lift});
        sprite->set_rotation(fireball.direction.angle());
        sprite->size = fireball.size;
    }
    fireballs_.end();

    meteors_.begin();
    for (const MeteorRecord& meteor : weapon.meteors) {
        WorldSprite* sprite = meteors_.sprite(meteor.uid, PlayerFireMagic::METEOR_TEXTURE);
        if (!sprite) continue;
        // Anchored near its lower right, where the flame leads; never turned.
        const engine::Vector2 size = PlayerFireMagic::METEOR_SIZE;
        sprite->centered = false;
        sprite->size = size;
        // Shifts the picture so that its anchor point falls on the node's position. For instance,
        // a 100 by 100 picture anchored at (0.8, 0.7) would get the offset (-80, -70).
        sprite->offset = -(size * PlayerFireMagic::METEOR_ANCHOR);
        sprite->set_position(meteor.art_position);
        sprite->set_visible(meteor.art_visible);
    }
    meteors_.end();

    // Both groups are opened before the loop and closed after it, because each flash picks its
    // layer by its own flag.
    flashes_over_.begin();
    flashes_under_.begin();
    for (const FireFlash& flash : weapon.flashes) {
        WeaponSprites& layer = flash.under_actors ? flashes_under_ : flashes_over_;
        WorldSprite* sprite = layer.sprite(flash.uid, PlayerFireMagic::IMPACT_TEXTURE);
        if (!sprite) continue;
        sprite->set_position(flash.position - engine::Vector2{0.0, flash.lift});
        sprite->size = {flash.size, flash.size};
    }
    flashes_over_.end();
    flashes_under_.end();
}

void FireMagicView::_sync_burns(const PlayerFireMagic& weapon, const RaidWorld& world) {
    markers_.begin();
    icons_.begin();
    for (const BurnMarker& marker : weapon.markers) {
        const engine::Color tint(1.0f, 1.0f, 1.0f, static_cast<float>(marker.opacity));
        // On the body as it stands this frame, which may have moved since the weapon's advance.
        // An enemy killed after the weapon's advance loses its marker in this frame already.
        engine::Vector2 flame_at = marker.position;
        engine::Vector2 icon_at = marker.icon_position;
        // Stays false when no matching enemy is found, so the marker keeps the weapon's last
        // position but is hidden.
        bool shown = false;
        for (const EnemyRecord& enemy : world.enemies()) {
            // Removed records are skipped even when their uid matches, and the search ends at the
            // first one that remains.
            if (enemy.removed || enemy.uid != marker.enemy) continue;
            flame_at = enemy.position - engine::Vector2{0.0, PlayerFireMagic::MARKER_LIFT};
            icon_at = enemy.position + PlayerFireMagic::ICON_OFFSET;
            shown = marker.visible && enemy.alive && enemy.body.visible;
            break;
        }
        if (WorldSprite* flame = markers_.sprite(marker.enemy, PlayerFireMagic::BURN_TEXTURE)) {
            // Flame and icon are keyed by the enemy's uid, not by a marker's, so an enemy has one
            // of each.
            flame->set_position(flame_at);
            flame->size = {PlayerFireMagic::MARKER_SIZE, PlayerFireMagic::MARKER_SIZE};
            flame->set_modulate(tint);
            flame->set_visible(shown);
        }
        if (WorldSprite* icon = icons_.sprite(marker.enemy, PlayerFireMagic::BURN_TEXTURE)) {
            icon->set_position(icon_at);
            icon->size = {PlayerFireMagic::ICON_SIZE, PlayerFireMagic::ICON_SIZE};
            icon->set_modulate(tint);
            icon->set_visible(shown);
        }
    }
    markers_.end();
    icons_.end();

    std::set<std::string, std::less<>> present;
    for (const BurnNumber& number : weapon.numbers) {
        present.insert(number.uid);
        // Indexing adds an empty entry for a new number. If no label can be made, the entry stays
        // empty and the next sync tries again.
        engine::NodeRef<WorldLabel>& view = numbers_[number.uid];
        if (!view) {
            WorldLabel* made = owner_._world_label(this, number.text, number.position);
            if (!made) continue;
            made->set_name(UidViews::node_name("BurnNumber_", number.uid));
            made->set_z_index(NUMBER_Z);
            // Text, name, depth and colour are set once at creation; later syncs only move the
            // label and change its opacity.
            made->style.color = NUMBER_COLOR;
            view = made;
        }
        if (WorldLabel* label = view.get()) {
            label->set_position(number.position);
            label->set_modulate(engine::Color(1.0f, 1.0f, 1.0f, static_cast<float>(number.opacity)));
        }
    }
    UidViews::forget_missing(numbers_, present, free_view<WorldLabel>);
}

FireAreaView* FireMagicView::warning(std::string_view uid) const { return find_view(warnings_, uid); }
FireAreaView* FireMagicView::ground(std::string_view uid) const { return find_view(grounds_, uid); }
WorldLabel* FireMagicView::number(std::string_view uid) const { return find_view(numbers_, uid); }

// Found by node name rather than through the sprite group, so the prefix here must stay equal to
// the one given in the constructor. The same holds for the two lookups below.
WorldSprite* FireMagicView::marker(std::string_view enemy_uid) const {
    return dynamic_cast<WorldSprite*>(find_child(UidViews::node_name("BurnMarker_", enemy_uid), false));
}

WorldSprite* FireMagicView::marker_icon(std::string_view enemy_uid) const {
    return dynamic_cast<WorldSprite*>(find_child(UidViews::node_name("BurnIcon_", enemy_uid), false));
}

WorldSprite* FireMagicView::meteor(std::string_view uid) const {
    return dynamic_cast<WorldSprite*>(find_child(UidViews::node_name("Meteor_", uid), false));
}

}  // namespace game

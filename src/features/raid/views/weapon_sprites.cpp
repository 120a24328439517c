/*
 * Keeps one sprite node per record uid by marking and sweeping. `begin` empties the set of seen
 * uids, `sprite` marks a uid and makes its node when there is none, and `end` frees the nodes left
 * unmarked.
 */
#include "features/raid/views/weapon_sprites.h"

#include <utility>

#include "features/raid/views/uid_views.h"

namespace game {

namespace {

void free_sprite(WorldSprite* sprite) {
    if (!sprite) return;
    // Hidden first, so the picture is not shown while its removal is still queued.
    sprite->hide();
    sprite->queue_free();
}

}  // namespace

WeaponSprites::WeaponSprites(engine::Node2D& parent, std::string prefix, int z_index, TextureLookup textures)
    : parent_(&parent), prefix_(std::move(prefix)), z_index_(z_index), textures_(std::move(textures)) {}

void WeaponSprites::begin() { seen_.clear(); }

WorldSprite* WeaponSprites::sprite(std::string_view uid, std::string_view path) {
    engine::Node2D* parent = parent_.get();
    if (!parent) return nullptr;
    seen_.emplace(uid);
    auto found = sprites_.find(uid);
    // A handle whose node is gone counts as missing, and a new node takes its place below. `path`
    // matters only then: an existing sprite keeps its texture.
    if (found != sprites_.end() && found->second) return found->second.get();
    WorldSprite* made = parent->add<WorldSprite>(UidViews::node_name(prefix_, uid));
    if (!made) return nullptr;
    made->texture = textures_ ? textures_(path) : nullptr;
    made->set_z_index(z_index_);
    sprites_[std::string(uid)] = made;
    return made;
}

void WeaponSprites::end() { UidViews::forget_missing(sprites_, seen_, free_sprite); }

void WeaponSprites::show_effects(const std::deque<WeaponEffect>& effects) {
    begin();
    for (const WeaponEffect& effect : effects) {
        WorldSprite* shown = sprite(effect.uid, effect.texture);
        if (!shown) continue;
        // y grows downwards, so subtracting the lift raises the picture.
        shown->set_position(effect.position - engine::Vector2{0.0, effect.lift});
        shown->set_rotation(effect.rotation);
        shown->size = effect.size;
        shown->set_modulate(engine::Color(1.0f, 1.0f, 1.0f, static_cast<float>(effect.opacity)));
    }
    end();
}

void WeaponSprites::clear() {
    for (auto& [uid, sprite] : sprites_) free_sprite(sprite.get());
    sprites_.clear();
    seen_.clear();
}

}  // namespace game

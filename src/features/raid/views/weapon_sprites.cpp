#include "features/raid/views/weapon_sprites.h"

#include <utility>

namespace game {

namespace {

// Node names cannot hold '/'.
std::string node_name(std::string_view prefix, std::string_view uid) {
    std::string name = std::string(prefix) + std::string(uid);
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    return name;
}

void free_sprite(WorldSprite* sprite) {
    if (!sprite) return;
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
    if (found != sprites_.end() && found->second) return found->second.get();
    WorldSprite* made = parent->add<WorldSprite>(node_name(prefix_, uid));
    if (!made) return nullptr;
    made->texture = textures_ ? textures_(path) : nullptr;
    made->set_z_index(z_index_);
    sprites_[std::string(uid)] = made;
    return made;
}

void WeaponSprites::end() {
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        if (seen_.count(it->first) != 0) {
            ++it;
            continue;
        }
        free_sprite(it->second.get());
        it = sprites_.erase(it);
    }
}

void WeaponSprites::clear() {
    for (auto& [uid, sprite] : sprites_) free_sprite(sprite.get());
    sprites_.clear();
    seen_.clear();
}

}  // namespace game

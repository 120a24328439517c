#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/node2d.h"
#include "engine/core/node_ref.h"
#include "engine/core/texture.h"
#include "features/raid/records/weapon_effect.h"
#include "features/raid/views/world_sprite.h"

namespace game {

// The pictures of one kind of weapon record (shots, flashes, emblems), kept by the records' uids
// under one parent: each frame `begin`, then `sprite(uid, ...)` for every record still present,
// then `end` frees the pictures of records that are gone.
class WeaponSprites {
public:
    using TextureLookup = std::function<std::shared_ptr<engine::Texture>(std::string_view path)>;

    WeaponSprites(engine::Node2D& parent, std::string prefix, int z_index, TextureLookup textures);

    void begin();
    // The picture of `uid`, made on first use with the texture at `path`.
    WorldSprite* sprite(std::string_view uid, std::string_view path);
    void end();
    // One frame of a list of hit flashes: each drawn at its lift above its point, turned, sized
    // and faded as its record says; the pictures of flashes that are gone are freed.
    void show_effects(const std::deque<WeaponEffect>& effects);
    // Frees every picture.
    void clear();
    std::size_t size() const { return sprites_.size(); }

private:
    engine::NodeRef<engine::Node2D> parent_;
    std::string prefix_;
    int z_index_;
    TextureLookup textures_;
    std::map<std::string, engine::NodeRef<WorldSprite>, std::less<>> sprites_;
    std::set<std::string, std::less<>> seen_;
};

}  // namespace game

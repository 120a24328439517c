#pragma once

#include <memory>
#include <string>

#include "engine/core/node2d.h"
#include "engine/core/texture_source.h"
#include "features/raid/records/raid_actor.h"
#include "features/raid/views/world_sprite.h"

namespace game {

// Draws one actor body: its shadow, hit sparks and death burst beneath its sprite, and the
// sprite as the body's last update left it. The world's views call `sync` every frame with the
// body's state; nothing here changes the simulation. Nodes a weapon adds go after the sprite.
class RaidActorView : public engine::Node2D {
public:
    static constexpr engine::Color SHADOW_COLOR{0.09f, 0.086f, 0.16f, 1.0f};
    static constexpr engine::Color SPARK_COLOR{1.0f, 0.95f, 0.84f, 1.0f};
    // The hit flash tints the sprite towards this colour in proportion to its strength.
    static constexpr engine::Color FLASH_COLOR{1.0f, 0.36f, 0.41f, 1.0f};

    RaidActorView(std::string name, engine::TextureSource& textures);

    std::string_view get_class_name() const override { return "RaidActorView"; }

    void sync(const RaidActor& body);
    const RaidActor& body() const { return body_; }
    WorldSprite* sprite() const { return sprite_; }

protected:
    void _draw(engine::Canvas& canvas) override;

private:
    engine::TextureSource& textures_;
    RaidActor body_;
    WorldSprite* sprite_ = nullptr;
    std::string shown_;
};

}  // namespace game

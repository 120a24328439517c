#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/composed_drawing.h"
#include "engine/core/node2d.h"
#include "engine/core/texture_source.h"
#include "features/raid/records/body_pose.h"
#include "features/raid/records/raid_actor.h"
#include "features/raid/views/body_animation.h"
#include "features/raid/views/world_sprite.h"

namespace game {

// Draws one actor body: its shadow, hit sparks and death burst beneath its sprite, and the
// sprite its animation works out from the body's state. The world's views call `sync` every frame
// with the body's state; nothing here changes the simulation. Nodes a weapon adds go after the
// sprite.
//
// The sprite is scaled so that its picture is the look's `display_height` high and lifted by 0.35
// of the picture's height, so that the feet stand on the node.
class RaidActorView : public engine::Node2D {
public:
    static constexpr engine::Color SHADOW_COLOR{0.09f, 0.086f, 0.16f, 1.0f};
    static constexpr engine::Color SPARK_COLOR{1.0f, 0.95f, 0.84f, 1.0f};
    // The hit flash tints the sprite towards this colour in proportion to its strength.
    static constexpr engine::Color FLASH_COLOR{1.0f, 0.36f, 0.41f, 1.0f};

    RaidActorView(std::string name, engine::TextureSource& textures);

    std::string_view get_class_name() const override { return "RaidActorView"; }

    // The body at simulation time `now` in its attack `pose`. The crawl and the lean move on by
    // the simulated time since the last sync while the body is on screen; `paced`: an enemy's
    // (see BodyAnimation).
    void sync(const RaidActor& body, const BodyPose& pose, double now, bool reduced_motion,
              bool paced = false);
    const BodyAnimation& animation() const { return animation_; }
    // The shadow's half-width: 1.35 times the body's radius.
    double shadow_width() const { return shadow_width_; }
    WorldSprite* sprite() const { return sprite_; }

protected:
    void _draw(engine::Canvas& canvas) override;

private:
    // The shadow's two soft ellipses, drawn through `shadow_` where it can: one copy a frame.
    void _draw_shadow_shapes(engine::Canvas& canvas) const;
    engine::Rect2 _shadow_bounds() const;

    engine::TextureSource& textures_;
    BodyAnimation animation_;
    WorldSprite* sprite_ = nullptr;
    std::string shown_;
    // What the sparks, the burst and the shadow are drawn from.
    double display_height_ = 0.0;
    double shadow_width_ = 0.0;
    bool dead_ = false;
    double death_age_ = 0.0;
    bool reduced_motion_ = false;
    // The simulation time of the last sync (none before the first), and whether the body was on
    // screen then.
    std::optional<double> synced_at_;
    bool was_visible_ = false;
    engine::ComposedDrawing shadow_;
};

}  // namespace game

#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/collision_world.h"
#include "engine/core/color.h"
#include "engine/core/vector2.h"

namespace game {

// The body of the player or of one enemy, as simulation state: a circle that moves among the
// solids of collision layer 1 with sliding, four-way facing with hysteresis, the attack pose, the
// hit flash and the death squash and fade. Pictures are package paths; the view loads them and
// draws the sprite with the scale, rotation, tint and opacity computed here.
//
// The origin is the body's feet. The view shifts the sprite up by 0.35 of its texture's height
// and scales it so that the texture is `display_height` high, times `sprite_scale`.
class RaidActor {
public:
    // Direction name ("down", "up", "left", "right") to a picture path.
    using DirectionTextures = std::map<std::string, std::string, std::less<>>;

    static constexpr double CRAWL_FRAME_SECONDS = 1.0 / 30.0;
    static constexpr double HURT_SECONDS = 0.12;
    static constexpr double DEATH_SQUASH_SECONDS = 0.28;
    static constexpr double DEATH_BURST_SECONDS = 0.45;
    static constexpr double DEATH_FADE_START = 0.85;
    static constexpr double DEATH_FINISHED_SECONDS = 1.35;
    static constexpr std::uint32_t ACTOR_LAYER = 2;
    static constexpr std::uint32_t SOLID_LAYER = 1;
    // The sprite tint of a corpse.
    static constexpr engine::Color CORPSE_TINT{0xa6 / 255.0f, 0xac / 255.0f, 0xbc / 255.0f, 1.0f};

    // Physics and pictures: collider `radius`, shadow width radius x 1.35, the base and hit
    // pictures, the display height.
    void setup(std::string_view texture, std::string_view hit_texture, double radius, double display_height);

    // Ignores directions shorter than 0.1; near a diagonal the current axis is kept.
    void set_facing(engine::Vector2 direction);
    void set_attack_pose(std::string_view kind, std::string_view phase, double progress, engine::Vector2 direction);
    // One visual update, or the death animation once dead.
    void animate(double delta);
    // The throttled update of visible living enemies: at most 30 updates a second unless forced,
    // hurt, dying or attacking; the time in between is gathered.
    void animate_visual(double delta, bool force = false);
    void hurt();
    void die();

    // Moves by `motion`, sliding along the solids that `collision_mask` names.
    void move_and_slide(const engine::CollisionWorld& space, engine::Vector2 motion);
    // One collision test, and on contact one more move by the rest slid along the contact.
    void move_and_slide_once(const engine::CollisionWorld& space, engine::Vector2 motion);

    // In the phases "windup", "charge" or "recover".
    bool is_attacking() const;
    // The picture for the facing among `textures`, or empty.
    static std::string_view direction_texture(const DirectionTextures& textures, engine::Vector2 facing);
    static std::string_view direction_name(engine::Vector2 facing);

    // Physics.
    engine::Vector2 position;
    engine::Vector2 velocity;
    double radius = 0.0;
    std::uint32_t collision_layer = ACTOR_LAYER;
    std::uint32_t collision_mask = SOLID_LAYER;

    // Pictures.
    std::string texture;
    std::string hit_texture;
    DirectionTextures directional_textures;
    DirectionTextures attack_textures;
    double display_height = 56.0;
    double shadow_width = 22.0;

    // Pose.
    engine::Vector2 facing{0.0, 1.0};
    std::string attack_kind;
    std::string attack_phase;
    double attack_progress = 0.0;
    engine::Vector2 attack_direction{1.0, 0.0};
    bool reduced_motion = false;
    // The world shows a body only while it is on screen.
    bool visible = true;

    // Life.
    bool dead = false;
    double death_age = 0.0;
    bool death_finished = false;
    double hurt_time = 0.0;
    double crawl_phase = 0.0;
    double gathered_time = 0.0;

    // What the sprite shows, as the last update left it.
    std::string picture;
    engine::Vector2 sprite_scale{1.0, 1.0};  // times the base scale
    double sprite_rotation = 0.0;
    engine::Color sprite_tint;  // white while alive
    double opacity = 1.0;       // of the whole body
    // Strength of the hit flash, 0 to 0.65; 0 while the hit frame is shown.
    double hit_amount = 0.0;
    bool hit_frame_shown = false;

private:
    void _update_facing();
    void _death_update(double delta);
    void _apply_motion(const engine::BodyMotion& moved);
};

}  // namespace game

#include "features/raid/records/raid_actor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/numbers.h"

namespace game {

namespace {

// The band around a diagonal in which the facing keeps its axis.
constexpr double AXIS_BIAS = 1.15;
constexpr double CRAWL_RATE = 9.0;
constexpr double CRAWL_SQUASH = 0.065;
constexpr double LEAN_ANGLE = 0.07;
constexpr double LEAN_EASE_RATE = 18.0;
constexpr double WINDUP_SQUASH = 0.12;
constexpr double RECOVER_STRETCH = 0.14;
constexpr double IMPACT_SQUASH = 0.1;
constexpr double HIT_FLASH_PEAK = 0.65;

double finite_or_zero(double value) { return std::isfinite(value) ? value : 0.0; }

}  // namespace

void RaidActor::setup(std::string_view texture_path, std::string_view hit_texture_path, double body_radius,
                      double height) {
    radius = std::max(0.0, finite_or_zero(body_radius));
    shadow_width = radius * 1.35;
    collision_layer = ACTOR_LAYER;
    collision_mask = SOLID_LAYER;
    texture = std::string(texture_path);
    hit_texture = std::string(hit_texture_path);
    display_height = std::max(0.0, finite_or_zero(height));
    picture = texture;
}

bool RaidActor::is_attacking() const {
    return attack_phase == "windup" || attack_phase == "charge" || attack_phase == "recover";
}

std::string_view RaidActor::direction_name(engine::Vector2 direction) {
    if (direction.x > 0.5) return "right";
    if (direction.x < -0.5) return "left";
    if (direction.y < -0.5) return "up";
    return "down";
}

std::string_view RaidActor::direction_texture(const DirectionTextures& textures, engine::Vector2 direction) {
    const auto found = textures.find(direction_name(direction));
    return found == textures.end() ? std::string_view() : std::string_view(found->second);
}

void RaidActor::set_facing(engine::Vector2 direction) {
    if (!direction.is_finite() || direction.length_squared() < 0.01) return;
    const double ax = std::abs(direction.x), ay = std::abs(direction.y);
    const engine::Vector2 right{1.0, 0.0}, left{-1.0, 0.0}, down{0.0, 1.0}, up{0.0, -1.0};
    if (ax > AXIS_BIAS * ay) {
        facing = direction.x > 0.0 ? right : left;
    } else if (ay > AXIS_BIAS * ax) {
        facing = direction.y > 0.0 ? down : up;
    } else if (facing.x != 0.0) {
        facing = direction.x > 0.0 ? right : left;
    } else {
        facing = direction.y > 0.0 ? down : up;
    }
}

void RaidActor::set_attack_pose(std::string_view kind, std::string_view phase, double progress,
                                engine::Vector2 direction) {
    attack_kind = std::string(kind);
    attack_phase = std::string(phase);
    attack_progress = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
    if (direction.is_finite()) attack_direction = direction;
}

void RaidActor::_update_facing() { set_facing(is_attacking() ? attack_direction : velocity); }

void RaidActor::animate(double delta) {
    delta = std::max(0.0, finite_or_zero(delta));
    if (dead) {
        _death_update(delta);
        return;
    }
    crawl_phase += CRAWL_RATE * delta;
    hurt_time = std::max(0.0, hurt_time - delta);

    _update_facing();
    std::string_view shown = direction_texture(directional_textures, facing);
    if (shown.empty()) shown = texture;
    if (is_attacking()) {
        const std::string_view attack = direction_texture(attack_textures, facing);
        if (!attack.empty()) shown = attack;
    }
    // A body with direction pictures flashes through the tint; only a single-picture body swaps
    // in its hit frame.
    hit_frame_shown = hurt_time > 0.0 && !hit_texture.empty() && directional_textures.empty();
    if (hit_frame_shown) shown = hit_texture;
    picture = std::string(shown);
    hit_amount = hit_frame_shown ? 0.0 : HIT_FLASH_PEAK * hurt_time / HURT_SECONDS;

    const bool moving = velocity.length_squared() > 1.0;
    engine::Vector2 scale{1.0, 1.0};
    if (moving && !reduced_motion) {
        const double c = CRAWL_SQUASH * std::sin(crawl_phase);
        scale = {1.0 + c, 1.0 - c};
    }
    if (reduced_motion) {
        sprite_rotation = 0.0;
    } else {
        const double target = moving ? LEAN_ANGLE * facing.x : 0.0;
        const double remaining = std::remainder(target - sprite_rotation, 2.0 * std::numbers::pi);
        sprite_rotation += remaining * (1.0 - std::exp(-LEAN_EASE_RATE * delta));
    }
    if (!reduced_motion && (attack_phase == "windup" || attack_phase == "recover")) {
        const bool windup = attack_phase == "windup";
        const double a = windup ? WINDUP_SQUASH * attack_progress : RECOVER_STRETCH * (1.0 - attack_progress);
        scale = windup ? engine::Vector2{1.0 + a, 1.0 - a} : engine::Vector2{1.0 - a, 1.0 + a};
        if (attack_kind == "hammer_sector") {
            sprite_rotation = (windup ? -a : a) * attack_direction.x;
        } else {
            sprite_rotation = 0.0;
        }
    }
    if (!reduced_motion && hurt_time > 0.0) {
        const double i = IMPACT_SQUASH * hurt_time / HURT_SECONDS;
        scale = scale * engine::Vector2{1.0 + i, 1.0 - i};
    }
    sprite_scale = scale;
}

void RaidActor::animate_visual(double delta, bool force) {
    gathered_time += std::max(0.0, finite_or_zero(delta));
    _update_facing();
    if (!force && !dead && hurt_time <= 0.0 && !is_attacking() && gathered_time + 0.000001 < CRAWL_FRAME_SECONDS) {
        return;
    }
    const double gathered = gathered_time;
    gathered_time = 0.0;
    animate(gathered);
}

void RaidActor::hurt() {
    if (dead) return;
    // The time held back by the throttle still moves the crawl on.
    crawl_phase += gathered_time * CRAWL_RATE;
    gathered_time = 0.0;
    hurt_time = HURT_SECONDS;
    animate(0.0);
}

void RaidActor::die() {
    if (dead) return;
    gathered_time = 0.0;
    dead = true;
    velocity = {};
    collision_layer = 0;
    collision_mask = 0;
    opacity = 1.0;
    hurt_time = 0.0;
    hit_amount = 0.0;
    hit_frame_shown = false;
    const std::string_view shown = direction_texture(directional_textures, facing);
    picture = std::string(shown.empty() ? std::string_view(texture) : shown);
    sprite_tint = CORPSE_TINT;
    _death_update(0.0);
}

void RaidActor::_death_update(double delta) {
    death_age += delta;
    const double t = reduced_motion ? 1.0 : std::clamp(death_age / DEATH_SQUASH_SECONDS, 0.0, 1.0);
    const double eased = 1.0 - std::pow(1.0 - t, 3.0);
    sprite_scale = {1.0 + 0.23 * eased, 1.0 - 0.68 * eased};
    sprite_rotation = reduced_motion ? 0.0 : -0.13 * std::sin(std::numbers::pi * t);
    opacity = std::clamp(1.0 - (death_age - DEATH_FADE_START) / 0.5, 0.0, 1.0);
    if (engine::Numbers::time_reached(death_age, DEATH_FINISHED_SECONDS)) death_finished = true;
}

void RaidActor::move_and_slide(const engine::CollisionWorld& space, engine::Vector2 motion) {
    _apply_motion(space.slide(position, radius, motion, collision_mask));
}

void RaidActor::move_and_slide_once(const engine::CollisionWorld& space, engine::Vector2 motion) {
    _apply_motion(space.move_and_slide_once(position, radius, motion, collision_mask));
}

void RaidActor::_apply_motion(const engine::BodyMotion& moved) {
    if (moved.position.is_finite()) position = moved.position;
}

}  // namespace game

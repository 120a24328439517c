#include "features/raid/views/raid_actor_view.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/canvas.h"

namespace game {

namespace {

constexpr int ELLIPSE_POINTS = 28;

// A circle of `radius` drawn in a frame moved by `frame_origin` and squashed vertically by
// `squash`, with its centre at `center` inside that frame.
std::vector<engine::Vector2> squashed_circle(engine::Vector2 frame_origin, double squash, engine::Vector2 center,
                                             double radius) {
    std::vector<engine::Vector2> points;
    points.reserve(ELLIPSE_POINTS);
    for (int i = 0; i < ELLIPSE_POINTS; ++i) {
        const double a = 2.0 * std::numbers::pi * i / ELLIPSE_POINTS;
        const engine::Vector2 p = center + engine::Vector2::from_angle(a) * radius;
        points.push_back(frame_origin + engine::Vector2{p.x, p.y * squash});
    }
    return points;
}

void rays(engine::Canvas& canvas, engine::Vector2 center, const double* angles, std::size_t count, double from,
          double to, engine::Color color) {
    for (std::size_t i = 0; i < count; ++i) {
        const engine::Vector2 direction = engine::Vector2::from_angle(angles[i]);
        canvas.draw_line(center + direction * from, center + direction * to, color, 2.0);
    }
}

}  // namespace

RaidActorView::RaidActorView(std::string name, engine::TextureSource& textures)
    : engine::Node2D(std::move(name)), textures_(textures) {
    sprite_ = add<WorldSprite>("Sprite");
}

void RaidActorView::sync(const RaidActor& body) {
    body_ = body;
    set_position(body.position);
    set_visible(body.visible);
    set_modulate(engine::Color(1.0f, 1.0f, 1.0f, static_cast<float>(body.opacity)));
    if (body.picture != shown_ || !sprite_->texture) {
        shown_ = body.picture;
        sprite_->texture = shown_.empty() ? nullptr : textures_.get(shown_);
    }
    const engine::Vector2 size = sprite_->texture ? sprite_->texture->size() : engine::Vector2{};
    // Scaled so that the picture is `display_height` high (unscaled without one), and lifted so
    // that the feet stand on the node.
    const double base = size.y > 0.0 ? body.display_height / size.y : 1.0;
    sprite_->offset = {0.0, -0.35 * size.y};
    sprite_->set_scale(body.sprite_scale * base);
    sprite_->set_rotation(body.sprite_rotation);
    sprite_->set_self_modulate(body.sprite_tint.lerp(FLASH_COLOR, static_cast<float>(body.hit_amount)));
}

void RaidActorView::_draw(engine::Canvas& canvas) {
    const RaidActor& b = body_;
    const engine::Vector2 shadow_frame{4.0, 3.0};
    canvas.draw_polygon(squashed_circle(shadow_frame, 0.3, {}, b.shadow_width), SHADOW_COLOR.with_alpha(0.24f));
    canvas.draw_polygon(squashed_circle(shadow_frame, 0.3, {-3.0, -2.0}, b.shadow_width * 0.67),
                        SHADOW_COLOR.with_alpha(0.22f));
    if (!b.dead && b.hurt_time > 0.0 && !b.reduced_motion) {
        const double s = b.hurt_time / RaidActor::HURT_SECONDS;
        static constexpr std::array<double, 3> angles{-2.5, -1.6, -0.65};
        rays(canvas, {0.0, -0.48 * b.display_height}, angles.data(), angles.size(), 12.0, 17.0 + 4.0 * s,
             SPARK_COLOR.with_alpha(static_cast<float>(s)));
    }
    if (b.dead && b.death_age < RaidActor::DEATH_BURST_SECONDS && !b.reduced_motion) {
        const double t = b.death_age / RaidActor::DEATH_BURST_SECONDS;
        std::array<double, 5> angles{};
        for (std::size_t k = 0; k < angles.size(); ++k) angles[k] = std::numbers::pi + k * std::numbers::pi / 4.0;
        rays(canvas, {0.0, -0.25 * b.display_height}, angles.data(), angles.size(), 12.0 + 15.0 * t, 17.0 + 20.0 * t,
             SPARK_COLOR.with_alpha(static_cast<float>(1.0 - t)));
    }
}

}  // namespace game

/*
 * Shows one actor as a sprite with a shadow and short bursts of rays. sync copies what drawing
 * needs from the body, advances the animation and applies its frame to the node and sprite; _draw
 * then works from those stored values alone. The shadow's shapes and their bounds are computed
 * from the same constants and must be changed together.
 */
#include "features/raid/views/raid_actor_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/canvas.h"

namespace game {

namespace {

constexpr int ELLIPSE_POINTS = 28;
// The shadow lies a little below and right of the feet, squashed flat.
constexpr engine::Vector2 SHADOW_FRAME{4.0, 3.0};
constexpr double SHADOW_SQUASH = 0.3;
constexpr engine::Vector2 SHADOW_INNER_CENTER{-3.0, -2.0};

// A circle of `radius` drawn in a frame moved by `frame_origin` and squashed vertically by
// `squash`, with its centre at `center` inside that frame.
std::vector<engine::Vector2> squashed_circle(engine::Vector2 frame_origin, double squash, engine::Vector2 center,
                                             double radius) {
    std::vector<engine::Vector2> points;
    points.reserve(ELLIPSE_POINTS);
    for (int i = 0; i < ELLIPSE_POINTS; ++i) {
        // The last point stops one step short of the full turn, so the first is not repeated.
        const double a = 2.0 * std::numbers::pi * i / ELLIPSE_POINTS;
        const engine::Vector2 p = center + engine::Vector2::from_angle(a) * radius;
        // The squash applies after the centre is added, so it flattens the centre's offset too: an
        // inner centre at y -2 ends up at -0.6.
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

void RaidActorView::sync(const RaidActor& body, const BodyPose& pose, double now, bool reduced_motion,
                         bool paced) {
    // Zero on the first sync and while the body is hidden, so the animation gets no elapsed time
    // then. The timestamp is still renewed while hidden, so a return doesn't deliver the whole
    // absence as one step.
    const double elapsed = synced_at_ && body.visible ? now - *synced_at_ : 0.0;
    // The first sight of a body, or its return to the screen, shows at once.
    const bool fresh = !synced_at_ || (body.visible && !was_visible_);
    synced_at_ = now;
    was_visible_ = body.visible;
    const BodyAnimation::Frame& frame =
        animation_.update(body, pose, now, elapsed, reduced_motion, paced, fresh);
    const double height = body.look ? body.look->display_height : 0.0;
    // A missing look, a negative height or one that isn't finite all become 0, which keeps the
    // scale below finite.
    display_height_ = std::isfinite(height) ? std::max(0.0, height) : 0.0;
    shadow_width_ = body.radius * 1.35;
    dead_ = body.dead;
    death_age_ = body.death_age;
    reduced_motion_ = reduced_motion;

    set_position(body.position);
    set_visible(body.visible);
    set_modulate(engine::Color(1.0f, 1.0f, 1.0f, static_cast<float>(frame.opacity)));
    // A missing texture is asked for again on each sync, even if the picture's key is unchanged.
    if (frame.picture != shown_ || !sprite_->texture) {
        shown_ = frame.picture;
        sprite_->texture = shown_.empty() ? nullptr : textures_.get(shown_);
    }
    const engine::Vector2 size = sprite_->texture ? sprite_->texture->size() : engine::Vector2{};
    // Scaled so that the picture is `display_height` high (unscaled without one), and lifted so
    // that the feet stand on the node.
    const double base = size.y > 0.0 ? display_height_ / size.y : 1.0;
    sprite_->offset = {0.0, -0.35 * size.y};
    sprite_->set_scale(frame.scale * base);
    sprite_->set_rotation(frame.rotation);
    sprite_->set_self_modulate(frame.tint.lerp(FLASH_COLOR, static_cast<float>(frame.hit_amount)));
}

void RaidActorView::_draw_shadow_shapes(engine::Canvas& canvas) const {
    canvas.draw_polygon(squashed_circle(SHADOW_FRAME, SHADOW_SQUASH, {}, shadow_width_),
                        SHADOW_COLOR.with_alpha(0.24f));
    canvas.draw_polygon(squashed_circle(SHADOW_FRAME, SHADOW_SQUASH, SHADOW_INNER_CENTER, shadow_width_ * 0.67),
                        SHADOW_COLOR.with_alpha(0.22f));
}

// The box must enclose both shapes. For a shadow width of 20 the outer one spans x from -16 to 24
// and y from -3 to 9.
engine::Rect2 RaidActorView::_shadow_bounds() const {
    const auto box = [this](engine::Vector2 center, double radius) {
        const engine::Vector2 reach{radius, radius * SHADOW_SQUASH};
        return engine::Rect2(SHADOW_FRAME + engine::Vector2{center.x, center.y * SHADOW_SQUASH} - reach, reach * 2.0);
    };
    return box({}, shadow_width_).merge(box(SHADOW_INNER_CENTER, shadow_width_ * 0.67));
}

void RaidActorView::_draw(engine::Canvas& canvas) {
    const auto shapes = [this](engine::Canvas& painter) { _draw_shadow_shapes(painter); };
    // Falls back to painting the shapes directly when the width isn't positive, where the bounds
    // would be empty, or when the shadow's own draw reports false.
    if (!(shadow_width_ > 0.0) || !shadow_.draw(canvas, _shadow_bounds(), shapes)) _draw_shadow_shapes(canvas);
    const double hurt = animation_.frame().hurt;
    if (!dead_ && hurt > 0.0 && !reduced_motion_) {
        // As the hurt time runs out, s falls to 0: the rays shorten towards 17 and fade out
        // together.
        const double s = hurt / BodyAnimation::HURT_SECONDS;
        static constexpr std::array<double, 3> angles{-2.5, -1.6, -0.65};
        rays(canvas, {0.0, -0.48 * display_height_}, angles.data(), angles.size(), 12.0, 17.0 + 4.0 * s,
             SPARK_COLOR.with_alpha(static_cast<float>(s)));
    }
    if (dead_ && death_age_ < BodyAnimation::DEATH_BURST_SECONDS && !reduced_motion_) {
        // Runs from 0 up to 1 over the burst. The rays travel outwards, from 12 to 17 at the start
        // to nearly 27 to 37 at the end, while their alpha drops to 0.
        const double t = death_age_ / BodyAnimation::DEATH_BURST_SECONDS;
        std::array<double, 5> angles{};
        // Five directions, 45 degrees apart, from pi to two pi: with y pointing down this is a fan
        // over the upper half.
        for (std::size_t k = 0; k < angles.size(); ++k) angles[k] = std::numbers::pi + k * std::numbers::pi / 4.0;
        rays(canvas, {0.0, -0.25 * display_height_}, angles.data(), angles.size(), 12.0 + 15.0 * t,
             17.0 + 20.0 * t, SPARK_COLOR.with_alpha(static_cast<float>(1.0 - t)));
    }
}

}  // namespace game

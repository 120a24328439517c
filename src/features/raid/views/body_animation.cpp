/*
 * Turns a body's simulated state into one sprite frame. Update first sends dead bodies to the
 * death pose, then decides whether a paced body may keep its last frame, and otherwise passes the
 * gathered time to the living pose. The living pose picks a picture, then layers crawl, lean,
 * attack and impact in that order, so later steps replace or multiply earlier ones. Crawl phase,
 * lean, gathered time and the last seen hit persist between calls, so an instance must not be
 * shared between bodies.
 */
#include "features/raid/views/body_animation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game {

namespace {

constexpr double CRAWL_RATE = 9.0;
constexpr double CRAWL_SQUASH = 0.065;
constexpr double LEAN_ANGLE = 0.07;
constexpr double LEAN_EASE_RATE = 18.0;
constexpr double WINDUP_SQUASH = 0.12;
constexpr double RECOVER_STRETCH = 0.14;
constexpr double IMPACT_SQUASH = 0.1;
constexpr double HIT_FLASH_PEAK = 0.65;

double finite_or_zero(double value) { return std::isfinite(value) ? value : 0.0; }

// The shared empty look lives for the whole program, so the returned reference stays valid for a
// body without a look.
const ActorLook& look_of(const RaidActor& body) {
    static const ActorLook none;
    return body.look ? *body.look : none;
}

}  // namespace

const BodyAnimation::Frame& BodyAnimation::update(const RaidActor& body, const BodyPose& pose, double now,
                                                  double elapsed, bool reduced_motion, bool paced,
                                                  bool fresh) {
    if (body.dead) {
        gathered_ = 0.0;
        _dead(body, reduced_motion);
        return frame_;
    }
    bool hit = false;
    // A hit is recognised by its time changing, so the same hurt_at on later calls does not count
    // as new.
    if (body.hurt_at != seen_hit_) {
        seen_hit_ = body.hurt_at;
        hit = body.hurt_at.has_value();
        // A new hit shows at once; the time held back still moves the crawl on.
        crawl_phase_ += CRAWL_RATE * gathered_;
        gathered_ = 0.0;
    }
    gathered_ += std::max(0.0, finite_or_zero(elapsed));
    // Paced only while nothing but the walk moves: the last frame showed no flash.
    const bool still = !hit && !(frame_.hurt > 0.0) && !pose.attacking();
    // At 60 updates a second the first 1/60 is held back and the second reaches 1/30 and draws.
    // The small allowance keeps rounding in that sum from costing a third update.
    if (paced && !fresh && still && gathered_ + 0.000001 < PACED_FRAME_SECONDS) return frame_;
    const double gathered = gathered_;
    gathered_ = 0.0;
    _alive(body, pose, now, gathered, reduced_motion);
    return frame_;
}

void BodyAnimation::_alive(const RaidActor& body, const BodyPose& pose, double now, double elapsed,
                           bool reduced_motion) {
    const ActorLook& look = look_of(body);
    crawl_phase_ += CRAWL_RATE * elapsed;
    // A body never hurt counts as exactly HURT_SECONDS past a hit, which gives no flash. A hit
    // 0.03 s ago leaves hurt = 0.09, and a hit time still ahead of now gives 0.
    const double since_hit = body.hurt_at ? now - *body.hurt_at : HURT_SECONDS;
    frame_.hurt = since_hit >= 0.0 && since_hit < HURT_SECONDS ? HURT_SECONDS - since_hit : 0.0;

    // The picture falls back from walk to the single texture; an attack picture replaces either,
    // and the hit frame replaces them all.
    const std::string* shown = &look.walk[body.facing];
    if (shown->empty()) shown = &look.texture;
    if (pose.attacking() && !look.attack[body.facing].empty()) shown = &look.attack[body.facing];
    // A body with facing pictures flashes through the tint; only a single-picture body swaps in
    // its hit frame.
    frame_.hit_frame = frame_.hurt > 0.0 && !look.hit_texture.empty() && look.walk.empty();
    if (frame_.hit_frame) shown = &look.hit_texture;
    frame_.picture = *shown;
    // With 0.09 s left the strength is 0.65 * 0.09 / 0.12 = 0.4875.
    frame_.hit_amount = frame_.hit_frame ? 0.0 : HIT_FLASH_PEAK * frame_.hurt / HURT_SECONDS;
    frame_.tint = engine::Color();
    frame_.opacity = 1.0;

    const bool moving = body.velocity.length_squared() > 1.0;
    engine::Vector2 scale{1.0, 1.0};
    if (moving && !reduced_motion) {
        const double c = CRAWL_SQUASH * std::sin(crawl_phase_);
        scale = {1.0 + c, 1.0 - c};
    }
    if (reduced_motion) {
        lean_ = 0.0;
    } else {
        const double target = moving ? LEAN_ANGLE * to_vector(body.facing).x : 0.0;
        // The remainder takes the short way round: from a lean of 6.2 towards 0 it gives about
        // +0.083, not -6.2.
        const double remaining = std::remainder(target - lean_, 2.0 * std::numbers::pi);
        // Exponential easing depends on time, not on call count: one step of 1/30 s closes about
        // 45% of the gap, the same as two of 1/60 s, so pacing does not change the lean's speed.
        lean_ += remaining * (1.0 - std::exp(-LEAN_EASE_RATE * elapsed));
    }
    const bool windup = pose.phase == BodyPose::Phase::windup;
    if (!reduced_motion && (windup || pose.phase == BodyPose::Phase::recover)) {
        // Windup grows from 0 to 0.12 wider and flatter; recovery starts 0.14 narrower and taller
        // and settles back to 1. Either replaces the crawl's scale.
        const double a = windup ? WINDUP_SQUASH * pose.progress : RECOVER_STRETCH * (1.0 - pose.progress);
        scale = windup ? engine::Vector2{1.0 + a, 1.0 - a} : engine::Vector2{1.0 - a, 1.0 + a};
        // Set directly, without easing. A hammer leans against its swing in windup and with it in
        // recovery; later easing starts from this value.
        lean_ = pose.kind == BodyPose::Kind::hammer ? (windup ? -a : a) * pose.direction.x : 0.0;
    }
    if (!reduced_motion && frame_.hurt > 0.0) {
        const double i = IMPACT_SQUASH * frame_.hurt / HURT_SECONDS;
        // Multiplied, so the impact adds to the crawl or attack shape instead of replacing it.
        scale = scale * engine::Vector2{1.0 + i, 1.0 - i};
    }
    frame_.scale = scale;
    frame_.rotation = lean_;
}

void BodyAnimation::_dead(const RaidActor& body, bool reduced_motion) {
    const ActorLook& look = look_of(body);
    const std::string& shown = look.walk[body.facing];
    frame_.picture = shown.empty() ? look.texture : shown;
    frame_.tint = CORPSE_TINT;
    frame_.hurt = 0.0;
    frame_.hit_amount = 0.0;
    frame_.hit_frame = false;
    const double age = body.death_age;
    // Reduced motion goes straight to the final flattened shape, though the fade below still runs.
    const double t = reduced_motion ? 1.0 : std::clamp(age / RaidActor::DEATH_SQUASH_SECONDS, 0.0, 1.0);
    // Fast at first, then slowing: t = 0.5 gives 0.875, so the body is already 0.405 of its height
    // on the way to 0.32.
    const double eased = 1.0 - std::pow(1.0 - t, 3.0);
    frame_.scale = {1.0 + 0.23 * eased, 1.0 - 0.68 * eased};
    // The turn peaks at -0.13 halfway and returns to 0, so the corpse comes to rest level.
    frame_.rotation = reduced_motion ? 0.0 : -0.13 * std::sin(std::numbers::pi * t);
    // Opaque until an age of 0.85, half faded at 1.1 and gone at 1.35.
    frame_.opacity = std::clamp(1.0 - (age - DEATH_FADE_START) / 0.5, 0.0, 1.0);
}

}  // namespace game

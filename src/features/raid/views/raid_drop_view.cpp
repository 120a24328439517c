/*
 * Shows a dropped item by copying its record into the view and drawing from that copy. `bind` runs
 * `setup`, which clears what a former drop left behind. `sync` then places the node, poses the
 * icon and decides whether the beam's pulse is renewed, and `_draw` paints the shadow, adding the
 * beam and rings once the drop has landed. Position, flight progress and opacity come from the
 * record; the icon's arc, turn and squash are worked out here.
 */
#include "features/raid/views/raid_drop_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/core/canvas.h"

namespace game {

namespace {

constexpr double PI = std::numbers::pi;
constexpr int RING_SEGMENTS = 32;
// Flight plus bounce: the drawing follows every step until then.
constexpr double SETTLE_SECONDS = RaidDropView::FLIGHT_SECONDS + RaidDropView::BOUNCE_SECONDS;

struct PaletteEntry {
    std::string_view token;
    std::string_view hex;
};

constexpr std::array<PaletteEntry, 8> PALETTE{{{"墨紫", "171629"},
                                               {"深靛", "303452"},
                                               {"灰蓝", "65758b"},
                                               {"纸白", "fff2d5"},
                                               {"酸绿", "b5f044"},
                                               {"电青", "3dddd7"},
                                               {"信号黄", "ffd34e"},
                                               {"珊瑚红", "ff5c68"}}};

// A circle of `radius` in a frame moved by `origin` and squashed vertically by `squash`.
std::vector<engine::Vector2> squashed_circle(engine::Vector2 origin, double squash, double radius, int segments) {
    std::vector<engine::Vector2> points;
    points.reserve(static_cast<std::size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        const engine::Vector2 p = engine::Vector2::from_angle(2.0 * PI * i / segments) * radius;
        points.push_back(origin + engine::Vector2{p.x, p.y * squash});
    }
    return points;
}

}  // namespace

RaidDropView::RaidDropView(std::string name) : engine::Node2D(std::move(name)) {
    sprite_ = add<WorldSprite>("Icon");
}

engine::Color RaidDropView::palette(std::string_view color_token) {
    for (const PaletteEntry& entry : PALETTE) {
        if (entry.token == color_token) return engine::Color::from_hex(entry.hex);
    }
    return DEFAULT_COLOR;
}

void RaidDropView::setup(std::shared_ptr<engine::Texture> texture, const RarityDef* rarity, engine::Vector2 origin,
                         engine::Vector2 destination, bool launch) {
    set_modulate(engine::Color());
    age_ = 0.0;
    renewed_age_ = 0.0;
    quality_color = rarity ? palette(rarity->color_token()) : DEFAULT_COLOR;
    // A rank below 1 counts as 1, the same as no rarity at all; `_draw` adds its second ring only
    // above that.
    quality_rank = rarity ? std::max<std::int64_t>(1, rarity->sort_order()) : 1;
    start_ = origin;
    destination_ = destination;
    launched_ = launch;
    landed = !launch;
    set_position(launch ? origin : destination);
    sprite_->texture = std::move(texture);
    // Read through the sprite, because the move has emptied the parameter. A picture 72 high gets
    // a scale of 0.5; a missing one, or one without height, gets 1.0, which avoids a division by
    // zero.
    const engine::Vector2 size = sprite_->texture ? sprite_->texture->size() : engine::Vector2{};
    base_scale_ = size.y > 0.0 ? ICON_HEIGHT / size.y : 1.0;
    sprite_->set_position({0.0, -ICON_LIFT});
    sprite_->set_rotation(0.0);
    sprite_->set_scale({base_scale_, base_scale_});
    if (label) label->style.color = quality_color;
    drawn_pulse = _pulse(0.0);
}

void RaidDropView::bind(const DropRecord& drop, std::shared_ptr<engine::Texture> texture) {
    uid_ = drop.uid;
    // Set before `setup`, whose first pulse depends on it: 0.88 with motion, 1.0 without.
    reduced_motion = drop.reduced_motion;
    setup(std::move(texture), drop.rarity.get(), drop.launch_origin, drop.position, drop.launched);
}

void RaidDropView::unbind() {
    uid_.clear();
    hide();
    if (label) label->text.clear();
}

double RaidDropView::_pulse(double age) const {
    // Swings between 0.76 and 1.0, once in about 2.24 seconds of age.
    return reduced_motion ? 1.0 : 0.88 + 0.12 * std::sin(2.8 * age);
}

void RaidDropView::sync(const DropRecord& drop) {
    // Taken before `landed` is overwritten, so that the frame of the landing itself still counts
    // as flying and renews the pulse.
    const bool was_flying = launched_ && !landed;
    const bool motion_changed = drop.reduced_motion != reduced_motion;
    reduced_motion = drop.reduced_motion;
    age_ = drop.view_age;
    landed = drop.landed;
    set_position(drop.view_position());
    set_visible(drop.shown);
    set_modulate(engine::Color(1.0f, 1.0f, 1.0f, static_cast<float>(std::clamp(drop.opacity, 0.0, 1.0))));

    double lift = ICON_LIFT;
    double rotation = 0.0;
    engine::Vector2 squash{1.0, 1.0};
    if (!landed) {
        const double t = drop.flight_progress();
        if (!reduced_motion) {
            // A half sine on top of the resting lift and a full sine for the turn, so both begin
            // and end in the resting pose. Halfway the icon is 16 + 45 = 61 up and upright; at a
            // quarter of the flight it is about 47.8 up and turned by 0.3.
            lift += 45.0 * std::sin(PI * t);
            rotation = 0.3 * std::sin(2.0 * PI * t);
        }
    } else if (!reduced_motion) {
        // One squash as it touches down; a drop placed without launch has none.
        const double b = launched_ ? std::clamp((age_ - FLIGHT_SECONDS) / BOUNCE_SECONDS, 0.0, 1.0) : 1.0;
        // Widens the icon while flattening it, and is back to normal at both ends. Halfway through
        // the bounce b is 0.5 and s is 0.14, so the scale is 1.14 by 0.86.
        const double s = 0.14 * std::sin(PI * b);
        squash = {1.0 + s, 1.0 - s};
    }
    sprite_->set_position({0.0, -lift});
    sprite_->set_rotation(rotation);
    sprite_->set_scale(squash * base_scale_);

    if (label) {
        label->text = drop.label;
        label->style.color = quality_color;
        label->set_visible(landed);
    }
    // A landed beam is renewed at most 15 times a second.
    if (was_flying || age_ < SETTLE_SECONDS || motion_changed ||
        age_ - renewed_age_ >= LANDED_REDRAW_SECONDS - 0.000001) {
        // At 60 frames a second a settled beam is renewed on every fourth frame; the small
        // tolerance in the test keeps rounding from delaying that to the fifth.
        drawn_pulse = _pulse(age_);
        renewed_age_ = age_;
    }
}

void RaidDropView::_draw(engine::Canvas& canvas) {
    canvas.draw_polygon(squashed_circle({3.0, 3.0}, 0.3, 15.0, 28), SHADOW_COLOR.with_alpha(0.28f));
    if (!landed) return;
    const auto p = static_cast<float>(drawn_pulse);
    const engine::Color c = quality_color;
    canvas.draw_polygon({{-10.0, 0.0}, {-6.0, -54.0}, {6.0, -54.0}, {10.0, 0.0}}, c.with_alpha(0.15f * p));
    canvas.draw_line({0.0, -5.0}, {0.0, -48.0}, c.with_alpha(0.6f * p), 2.0);
    canvas.draw_polyline(squashed_circle({}, 0.36, 20.0, RING_SEGMENTS), c.with_alpha(0.9f * p), 2.0, true);
    if (quality_rank > 1) {
        canvas.draw_polyline(squashed_circle({}, 0.36, 25.0, RING_SEGMENTS), c.with_alpha(0.6f * p), 1.5, true);
    }
    // The diamond keeps its full strength while the beam and the rings pulse.
    canvas.draw_polygon({{0.0, -61.0}, {4.0, -56.0}, {0.0, -51.0}, {-4.0, -56.0}}, c);
}

}  // namespace game

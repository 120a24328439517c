/*
 * Turns one enemy attack look into screen drawing, choosing pictures, shapes and opacity by the
 * attack's phase. `sync` copies the look, repairs its direction, fetches the pictures and then
 * lets `refresh_visibility` decide whether to queue a redraw; `_draw` later works from that stored
 * copy alone. During a windup the unchanging area and outline go through the composed `warning_`,
 * while the progress strokes and charge picture are painted over it directly. Shapes are built
 * pointing right around the node's position, then rotated to the look's direction.
 */
#include "features/raid/views/enemy_themed_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/canvas.h"
#include "features/raid/rules/attack_geometry.h"
#include "features/raid/world/raid_world.h"

namespace game {

namespace {

constexpr double PI = std::numbers::pi;
// The slivers of progress a warning shows even at its very start.
constexpr double MIN_PROGRESS = 0.001;
constexpr double OUTLINE = 2.0;
constexpr double PROGRESS_LINE = 3.0;

// Progress outside 0 to 1 cannot push the alpha out of range: a progress of 1.2 gives a fade of
// -0.2, which becomes 0.
engine::Color faded(engine::Color color, double alpha) {
    return color.with_alpha(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
}

// Rotates about the origin, which is the view's own position, so the points must still be relative
// to it.
std::vector<engine::Vector2> turned(const std::vector<engine::Vector2>& points, double angle) {
    std::vector<engine::Vector2> out;
    out.reserve(points.size());
    for (const engine::Vector2& p : points) out.push_back(p.rotated(angle));
    return out;
}

}  // namespace

// The texture source is held by reference and asked again whenever a path changes, so it must
// outlive the view.
EnemyThemedView::EnemyThemedView(std::string name, engine::TextureSource& textures)
    : engine::Node2D(std::move(name)), textures_(textures) {}

void EnemyThemedView::sync(const EnemyAttackView& look, const RaidWorld& world) {
    look_ = look;
    // A zero or non-finite direction becomes "right", so the angles below have a meaning. A NaN
    // left here would also make every key and shape comparison fail, and the view would redraw and
    // recompose each time.
    if (!look_.direction.is_finite() || look_.direction.length_squared() <= 1e-12) look_.direction = {1.0, 0.0};
    // A warning's picture is let go when its windup ends.
    if (look_.phase != EnemyAttackView::Phase::windup) warning_.forget();
    set_position(look_.position.is_finite() ? look_.position : engine::Vector2{});
    set_z_index(look_.layer);
    // The pictures are settled before the refresh, which may queue the redraw that uses them.
    _picture(look_.charge_texture, charge_path_, charge_);
    _picture(look_.release_texture, release_path_, release_);
    _picture(look_.impact_texture, impact_path_, impact_);
    refresh_visibility(world, look_.animated);
}

// Keeps one picture slot in step with its path. An empty path or an empty texture leaves the slot
// null, which `_stamp` skips, so the rest of the attack still draws.
std::shared_ptr<engine::Texture> EnemyThemedView::_picture(const std::string& path, std::string& loaded,
                                                           std::shared_ptr<engine::Texture>& held) {
    // Looked up once per path: a missing picture is not asked for again every frame.
    if (path != loaded) {
        loaded = path;
        held = path.empty() ? nullptr : textures_.get(path);
        if (held && held->is_empty()) held = nullptr;
    }
    return held;
}

// Works from the stored look, so it can be called between syncs when only the visible region has
// changed. A hidden view returns before the key is touched; its return to the screen is noticed
// through `was_shown_`, which must therefore be updated before that early exit.
bool EnemyThemedView::refresh_visibility(const RaidWorld& world, bool animated) {
    const bool shown = world.effect_visual_visible(look_.position, AttackGeometry::extent(look_));
    set_visible(shown);
    const bool came_back = shown && !was_shown_;
    was_shown_ = shown;
    if (!shown) return false;
    // The position is left out on purpose: a shot flying straight on is moved by `set_position`
    // and keeps its drawing. Anything added to the drawing of a shot or a zone that can change
    // while it lasts belongs in this key.
    const StaticKey key{look_.phase, look_.direction.x, look_.direction.y, look_.radius, look_.area_radius,
                        look_.release_texture};
    const bool redraw = animated || came_back || !has_drawn_key_ || key != drawn_key_;
    if (!redraw) return false;
    drawn_key_ = key;
    has_drawn_key_ = true;
    ++redraws_;
    queue_redraw();
    return true;
}

// ---------------------------------------------------------------- drawing

void EnemyThemedView::_stamp(engine::Canvas& canvas, const std::shared_ptr<engine::Texture>& texture,
                             engine::Vector2 center, double side, double opacity, bool along) const {
    // The comparisons are negated so that NaN is turned away along with zero and negative values.
    if (!texture || !(side > 0.0) || !(opacity > 0.0)) return;
    const engine::Color tint = faded(engine::Color{1.0f, 1.0f, 1.0f, 1.0f}, opacity);
    const double half = side / 2.0;
    if (!along) {
        canvas.draw_texture(texture, engine::Rect2(center - engine::Vector2{half, half}, engine::Vector2{side, side}),
                            engine::Rect2(), tint);
        return;
    }
    // Corners and texture points run in the same order, starting top left, and must stay paired or
    // the picture twists. With a side of 48 and a direction straight down (90°), the corner (-24,
    // -24) lands at (24, -24).
    const double angle = look_.direction.angle();
    const engine::Vector2 size = texture->size();
    std::vector<engine::Vector2> corners = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    for (engine::Vector2& corner : corners) corner = center + corner.rotated(angle);
    const std::vector<engine::Vector2> uvs = {{0.0, 0.0}, {size.x, 0.0}, {size.x, size.y}, {0.0, size.y}};
    canvas.draw_textured_polygon(corners, uvs, texture, tint);
}

void EnemyThemedView::_draw(engine::Canvas& canvas) {
    const EnemyAttackView& v = look_;
    // Impact and recovery flashes start opaque and vanish at the end: a progress of 0.25 gives
    // 0.75.
    const double fade = 1.0 - v.progress;
    switch (v.phase) {
        case EnemyAttackView::Phase::impact:
            // The picture spans the hit area but never less than 32: an area radius of 10 gives
            // 32, one of 40 gives 80.
            _stamp(canvas, impact_, {}, std::max(32.0, 2.0 * v.area_radius), fade, false);
            break;
        case EnemyAttackView::Phase::projectile:
            // A shot's picture is much larger than its hit radius: a radius of 5 gives the minimum
            // of 48, one of 8 gives 64.
            _stamp(canvas, release_, {}, std::max(48.0, 8.0 * v.radius), 1.0, true);
            break;
        case EnemyAttackView::Phase::zone:
            _stamp(canvas, release_, {}, 2.0 * v.area_radius, 0.8, false);
            canvas.draw_arc({}, v.area_radius, 0.0, 2.0 * PI, RED, OUTLINE);
            break;
        case EnemyAttackView::Phase::recover:
            if (v.kind == EnemyAttackKind::radial) {
                _stamp(canvas, release_, {}, 2.0 * v.area_radius, fade, false);
            } else {
                // The centre offset is half the side, so the picture begins at the attacker and
                // runs along the attack. A reach of 100 puts the centre at 55 and the side at 110,
                // covering 0 to 110. Below a reach of about 36 the minimum side of 40 takes over.
                _stamp(canvas, release_, v.direction * (0.55 * v.reach), std::max(40.0, 1.1 * v.reach), fade,
                       true);
            }
            break;
        case EnemyAttackView::Phase::windup:
            _draw_windup(canvas);
            break;
    }
}

void EnemyThemedView::_draw_windup(engine::Canvas& canvas) {
    const EnemyAttackKind kind = look_.kind;
    // Progress is deliberately absent, since it changes throughout the windup and would discard
    // the composed frame each time. The values fill `WarningShape` by position, so their order
    // must follow its fields. A new value that affects the frame has to be added to both.
    const WarningShape shape{kind,          look_.direction,      look_.target_offset, look_.reach,
                             look_.radius,  look_.spread_degrees, look_.arc_degrees,   look_.area_radius,
                             look_.projectile_count};
    if (!(shape == warning_shape_)) {
        warning_shape_ = shape;
        warning_.forget();
    }
    if (kind == EnemyAttackKind::radial) {
        _draw_disc(canvas, {});
    } else if (kind == EnemyAttackKind::ground_zone) {
        _draw_disc(canvas, look_.target_offset.is_finite() ? look_.target_offset : engine::Vector2{});
    } else if (is_sector(kind)) {
        _draw_fan(canvas);
        _stamp(canvas, charge_, {0.0, -28.0}, 30.0, 0.85, false);
    } else {
        _draw_lanes(canvas);
        _stamp(canvas, charge_, {0.0, -28.0}, 30.0, 0.85, false);
    }
}

void EnemyThemedView::_draw_warning_frame(engine::Canvas& canvas, const engine::Rect2& bounds,
                                          const std::function<void(engine::Canvas&)>& paint) {
    // A false result means nothing usable was composed, so the same paint runs straight on the
    // canvas.
    if (!warning_.draw(canvas, bounds, paint)) paint(canvas);
}

void EnemyThemedView::_draw_disc(engine::Canvas& canvas, engine::Vector2 center) {
    const double r = look_.area_radius;
    if (!(r > 0.0)) return;
    // Kept above zero so that the progress arc has some length from the first frame.
    const double progress = std::max(look_.progress, MIN_PROGRESS);
    const engine::Vector2 reach{r + OUTLINE, r + OUTLINE};
    _draw_warning_frame(canvas, engine::Rect2(center - reach, reach * 2.0), [&](engine::Canvas& c) {
        c.draw_circle(center, r, faded(RED, 0.12));
        c.draw_arc(center, r, 0.0, 2.0 * PI, RED, OUTLINE);
    });
    // Fills clockwise from the top as the windup runs.
    canvas.draw_arc(center, std::max(1.0, r - 3.0), -PI / 2.0, -PI / 2.0 + 2.0 * PI * progress, YELLOW,
                    PROGRESS_LINE);
    _stamp(canvas, charge_, center, 32.0, 0.8, false);
}

void EnemyThemedView::_draw_fan(engine::Canvas& canvas) {
    const double angle = look_.direction.angle();
    std::vector<engine::Vector2> fan = AttackGeometry::sector_points(look_.reach, look_.arc_degrees);
    fan.pop_back();  // the closing origin
    fan = turned(fan, angle);
    _draw_warning_frame(canvas, engine::Rect2::around(fan).grow(OUTLINE), [&](engine::Canvas& c) {
        c.draw_polygon(fan, faded(RED, 0.13));
        c.draw_polyline(fan, RED, OUTLINE, true);
    });
    // Half the arc in radians: 90° gives π/4. Facing right at a progress of 0.5, the yellow arc
    // then runs from -45° to 0°, the middle of the fan.
    const double half = look_.arc_degrees * PI / 360.0;
    const double progress = std::max(look_.progress, MIN_PROGRESS);
    // From one edge of the fan towards the other.
    canvas.draw_arc({}, std::max(1.0, look_.reach - 3.0), angle - half, angle - half + 2.0 * half * progress,
                    YELLOW, PROGRESS_LINE);
}

void EnemyThemedView::_draw_lanes(engine::Canvas& canvas) {
    // A count of zero or less still warns with one lane.
    const int count = std::max(1, look_.projectile_count);
    const double spread = look_.spread_degrees;
    const double reach = look_.reach;
    const double r = look_.radius;
    const double progress = std::max(look_.progress, MIN_PROGRESS);
    // Half the width of the arrow head, 6 px beyond the lane's side: a radius of 4 gives 10.
    const double head = std::max(6.0, r + 6.0);
    // The same turns as the volley's shots.
    const auto angle_of = [&](int i) {
        // Lanes spread evenly around the direction: three lanes over 30° turn by -15°, 0° and 15°.
        // A single lane goes straight, which also avoids dividing by zero.
        const double turn = count <= 1 ? 0.0 : -spread / 2.0 + spread * i / (count - 1);
        return look_.direction.angle() + turn * PI / 180.0;
    };
    // Collects the outermost points of all lanes to bound the composed frame. The arrow barbs are
    // included because they stick out past the lane's sides; the tip lies between the two far
    // corners and needs no entry.
    std::vector<engine::Vector2> corners;
    for (int i = 0; i < count; ++i) {
        const double angle = angle_of(i);
        for (const engine::Vector2 p : {engine::Vector2{0.0, -r}, engine::Vector2{reach, -r},
                                        engine::Vector2{reach, r}, engine::Vector2{0.0, r},
                                        engine::Vector2{reach - head, -head}, engine::Vector2{reach - head, head}}) {
            corners.push_back(p.rotated(angle));
        }
    }
    _draw_warning_frame(canvas, engine::Rect2::around(corners).grow(OUTLINE), [&](engine::Canvas& c) {
        for (int i = 0; i < count; ++i) {
            const double angle = angle_of(i);
            const auto at = [&](double x, double y) { return engine::Vector2{x, y}.rotated(angle); };
            c.draw_polygon({at(0.0, -r), at(reach, -r), at(reach, r), at(0.0, r)}, faded(RED, 0.1));
            c.draw_line(at(0.0, -r), at(reach, -r), RED, OUTLINE);
            c.draw_line(at(0.0, r), at(reach, r), RED, OUTLINE);
            c.draw_polyline({at(reach - head, -head), at(reach, 0.0), at(reach - head, head)}, RED, 2.5);
        }
    });
    // The sides fill with paper as the windup runs.
    for (int i = 0; i < count; ++i) {
        // Painted outside the composed frame, which would otherwise freeze the progress. At a
        // progress of 0.5 and a reach of 200, both sides are covered from 0 to 100.
        const double angle = angle_of(i);
        const auto at = [&](double x, double y) { return engine::Vector2{x, y}.rotated(angle); };
        canvas.draw_line(at(0.0, -r), at(progress * reach, -r), PAPER, OUTLINE);
        canvas.draw_line(at(0.0, r), at(progress * reach, r), PAPER, OUTLINE);
    }
}

}  // namespace game

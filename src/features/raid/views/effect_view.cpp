/*
 * Draws rift effects as vector shapes around the node's own origin. Sync copies a picture record
 * into the view, and _draw picks one routine by its kind. Age drives the blades' turn and, with
 * duration, the meteor's fall; the other shapes are the same at any age. Area effects share _ring,
 * which follows the boundary polygon when there is one and the radius otherwise, and inside
 * applies the same choice to single points.
 */
#include "features/raid/views/effect_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/canvas.h"
#include "features/raid/records/rift_picture.h"

namespace game {

namespace {

using engine::Vector2;

constexpr double PI = std::numbers::pi;

// Rotates about the shape's own origin before shifting, so the offset is not rotated.
std::vector<Vector2> turned(const std::vector<Vector2>& shape, double angle, Vector2 offset) {
    std::vector<Vector2> out;
    out.reserve(shape.size());
    for (const Vector2& p : shape) out.push_back(p.rotated(angle) + offset);
    return out;
}

// Even-odd test against a closed polygon.
bool in_polygon(const std::vector<Vector2>& polygon, Vector2 point) {
    // Each edge crossed by a ray from the point towards positive x flips the answer; an odd number
    // of crossings means inside.
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Vector2& a = polygon[i];
        const Vector2& b = polygon[j];
        // The first test passes only when the edge's ends lie on different sides of the point's
        // height, so a horizontal edge never reaches the division by b.y - a.y.
        if ((a.y > point.y) != (b.y > point.y) && point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

}  // namespace

void EffectView::sync(const RiftPicture& picture) {
    kind = picture.kind;
    radius = picture.radius;
    age = picture.age;
    duration = picture.duration;
    reduced = picture.reduced;
    points = picture.points;
    boundary = picture.boundary;
    // A position that is not finite falls back to the origin, and such a rotation to 0, so bad
    // values never reach the node's transform.
    set_position(picture.position.is_finite() ? picture.position : Vector2{});
    set_rotation(std::isfinite(picture.rotation) ? picture.rotation : 0.0);
    set_visible(picture.visible);
}

bool EffectView::inside(Vector2 point) const {
    // It takes at least three points to enclose an area; with fewer, the plain circle decides.
    if (boundary.size() > 2) return in_polygon(boundary, point);
    return point.length_squared() <= radius * radius;
}

void EffectView::_draw(engine::Canvas& canvas) {
    switch (kind) {
        case RiftPictureKind::bolt: _draw_bolt(canvas); break;
        case RiftPictureKind::blade: _draw_blade(canvas); break;
        case RiftPictureKind::chain: _draw_chain(canvas); break;
        case RiftPictureKind::meteor: _draw_meteor(canvas); break;
        case RiftPictureKind::impact: _draw_impact(canvas); break;
        case RiftPictureKind::acid: _draw_acid(canvas); break;
        case RiftPictureKind::frost: _draw_frost(canvas); break;
        case RiftPictureKind::shield: _draw_shield(canvas); break;
        case RiftPictureKind::pulse: _draw_pulse(canvas); break;
    }
}

void EffectView::_ring(engine::Canvas& canvas, engine::Color color, float opacity) const {
    // The polygon replaces the circle entirely, so an area cut short by a wall is not drawn beyond
    // it. The opacity applies to the fill; the outline stays at 0.8.
    if (boundary.size() > 2) {
        canvas.draw_polygon(boundary, color.with_alpha(opacity));
        canvas.draw_polyline(boundary, color.with_alpha(0.8f), 2.0, true);
        return;
    }
    canvas.draw_circle({}, radius, color.with_alpha(opacity));
    canvas.draw_arc({}, radius, 0.0, 2.0 * PI, color.with_alpha(0.8f), 2.0);
}

void EffectView::_draw_bolt(engine::Canvas& canvas) const {
    const std::vector<Vector2> dart{{-15, -4}, {-3, -8}, {12, 0}, {-3, 8}, {-15, 4}};
    canvas.draw_polygon(dart, CYAN);
    canvas.draw_polyline(dart, INK, 2.5, true);
    canvas.draw_line({-7, -2}, {4, -2}, PAPER, 2.0);
}

void EffectView::_draw_blade(engine::Canvas& canvas) const {
    canvas.draw_arc({}, radius, 0.0, 2.0 * PI, CYAN.with_alpha(0.25f), 1.5);
    const std::vector<Vector2> blade{{-7, -14}, {14, 0}, {-4, 12}};
    // Reduced motion holds the blades at their starting angles; the node's own rotation still
    // applies.
    const double turn = reduced ? 0.0 : BLADE_TURN * age;
    for (int i = 0; i < 3; ++i) {
        const double angle = turn + 2.0 * PI * i / 3.0;
        // The three blades sit 120 degrees apart at 0.82 of the radius, and each is turned by its
        // own angle so that it keeps facing outwards.
        const std::vector<Vector2> shape = turned(blade, angle, Vector2::from_angle(angle) * (0.82 * radius));
        canvas.draw_polygon(shape, PAPER);
        canvas.draw_polyline(shape, INK, 2.5, true);
    }
}

void EffectView::_draw_chain(engine::Canvas& canvas) const {
    // A chain needs two points to make a segment.
    if (points.size() < 2) return;
    // The 7-wide dark stroke goes first, leaving 1.75 showing on each side of the yellow one.
    canvas.draw_polyline(points, INK, 7.0);
    canvas.draw_polyline(points, YELLOW, 3.5);
    for (const Vector2& p : points) canvas.draw_circle(p, 5.0, PAPER);
}

void EffectView::_draw_meteor(engine::Canvas& canvas) const {
    _ring(canvas, YELLOW, 0.1f);
    // The floor on duration avoids dividing by zero; with a duration of 0 the rock lands almost at
    // once.
    const double p = std::clamp(age / std::max(0.001, duration), 0.0, 1.0);
    // With reduced motion the fall is left out: only the ring shows until the last part, when the
    // rock appears.
    if (reduced && p < REDUCED_ROCK_FROM) return;
    // The rock starts up and to the left at (-140, -190), is at (-70, -95) halfway and reaches the
    // centre at p = 1.
    const Vector2 centre = Vector2{-140, -190} * (1.0 - p);
    canvas.draw_line(centre + Vector2{-25, -32}, centre + Vector2{1, 2}, YELLOW, 16.0);
    const std::vector<Vector2> rock =
        turned({{-22, -28}, {14, -10}, {20, 15}, {-4, 21}, {-19, 5}}, 0.0, centre);
    canvas.draw_polygon(rock, RED);
    canvas.draw_polyline(rock, INK, 3.0, true);
}

void EffectView::_draw_impact(engine::Canvas& canvas) const {
    std::vector<Vector2> star;
    for (int i = 0; i < 16; ++i) {
        // Points every 22.5 degrees alternate between the full radius and 0.55 of it, which makes
        // a star with eight tips.
        star.push_back(Vector2::from_angle(PI / 8.0 * i) * (i % 2 == 0 ? radius : 0.55 * radius));
    }
    canvas.draw_polygon(star, YELLOW.with_alpha(0.6f));
    canvas.draw_polyline(star, PAPER, 2.0, true);
}

void EffectView::_draw_acid(engine::Canvas& canvas) const {
    _ring(canvas, GREEN, 0.18f);
    for (int i = 0; i < 5; ++i) {
        const Vector2 at = Vector2::from_angle(2.0 * PI * i / 5.0) * (0.45 * radius);
        // Bubbles whose centre falls outside a cut boundary are dropped; only the centre is
        // tested.
        if (!inside(at)) continue;
        const double r = i % 2 == 0 ? 5.0 : 8.0;
        canvas.draw_circle(at, r, GREEN.with_alpha(0.4f));
        // The arc from PI to 2 PI is the upper half, since y grows downwards, and reads as a
        // highlight.
        canvas.draw_arc(at, r, PI, 2.0 * PI, PAPER, 1.5);
    }
}

void EffectView::_draw_frost(engine::Canvas& canvas) const {
    _ring(canvas, CYAN, 0.12f);
    for (int i = 0; i < 8; ++i) {
        const Vector2 direction = Vector2::from_angle(PI / 4.0 * i);
        const Vector2 outer = direction * (0.92 * radius);
        // A spoke would show past the wall that cut the burst.
        if (!inside(outer)) continue;
        // Spokes start at 0.65 of the radius, which leaves the middle of the burst open.
        canvas.draw_line(direction * (0.65 * radius), outer, PAPER, 3.0);
    }
}

void EffectView::_draw_shield(engine::Canvas& canvas) const {
    canvas.draw_circle({}, radius, CYAN.with_alpha(0.1f));
    canvas.draw_arc({}, radius, 0.0, 2.0 * PI, INK, 5.0);
    canvas.draw_arc({}, radius, 0.0, 2.0 * PI, CYAN, 2.5);
    // A short arc 5 inside the rim, at its upper left, gives the shield its shine.
    canvas.draw_arc({}, radius - 5.0, 1.12 * PI, 1.52 * PI, PAPER, 3.0);
}

void EffectView::_draw_pulse(engine::Canvas& canvas) const {
    // The ring marks the reach, while the plus sign at the centre keeps its size whatever the
    // radius.
    _ring(canvas, GREEN, 0.08f);
    canvas.draw_line({-8, 0}, {8, 0}, PAPER, 5.0);
    canvas.draw_line({0, -8}, {0, 8}, PAPER, 5.0);
}

}  // namespace game

/*
 * Draws a fire area either as an aiming preview or as burning ground, depending on the area's
 * `preview` flag. `sync` stores the area and asks for a redraw only when a compared field differs,
 * dropping the composed ground at the same time. The preview is stroked directly at each draw,
 * while the ground is composed into `ground_` and reused until the area or its fill picture
 * changes.
 */
#include "features/raid/views/fire_area_view.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/canvas.h"

namespace game {

namespace {

constexpr double DEGREE = std::numbers::pi / 180.0;
// The burning ground's dashed outline.
constexpr double OUTLINE_WIDTH = 2.0;

// Decides whether a redraw happens at all, so any further field that the drawing comes to use must
// be compared here too.
bool same(const FireArea& a, const FireArea& b) {
    return a.visible == b.visible && a.center == b.center && a.radius == b.radius && a.valid == b.valid &&
           a.preview == b.preview && a.caster_offset == b.caster_offset && a.cast_range == b.cast_range &&
           a.boundary == b.boundary && a.fill_uvs == b.fill_uvs && a.fill_opacity == b.fill_opacity;
}

}  // namespace

void FireAreaView::sync(const FireArea& area) {
    const bool changed = !same(area, area_);
    area_ = area;
    set_position(area.center.is_finite() ? area.center : engine::Vector2{});
    set_visible(area.visible);
    if (changed) {
        ground_.forget();
        queue_redraw();
    }
}

void FireAreaView::_draw(engine::Canvas& canvas) {
    if (area_.preview) {
        _draw_preview(canvas);
    } else {
        _draw_outline(canvas);
    }
}

void FireAreaView::_draw_preview(engine::Canvas& canvas) {
    constexpr double TURN = 2.0 * std::numbers::pi;
    if (area_.cast_range > 0.0 && std::isfinite(area_.cast_range) && area_.caster_offset.is_finite()) {
        canvas.draw_arc(area_.caster_offset, area_.cast_range, 0.0, TURN, RANGE_COLOR, 1.5);
    }
    if (!(area_.radius > 0.0) || !std::isfinite(area_.radius)) return;
    const engine::Color color = ring_color();
    // One dash every 15°, each 10° long, from angle 0.
    for (int i = 0; i < DASHES; ++i) {
        // The 24 dashes close the circle, as 24 times 15° is 360°: the last runs from 345° to
        // 355°, leaving the same 5° gap before the first.
        const double start = 15.0 * DEGREE * i;
        canvas.draw_arc({}, area_.radius, start, start + 10.0 * DEGREE, color, 3.0);
    }
    if (area_.radius > INNER_RING_INSET) {
        canvas.draw_arc({}, area_.radius - INNER_RING_INSET, 0.0, TURN, color.with_alpha(0.45f), 2.0);
    }
    canvas.draw_line({-CROSS, 0.0}, {CROSS, 0.0}, color, 2.0);
    canvas.draw_line({0.0, -CROSS}, {0.0, CROSS}, color, 2.0);
    if (!area_.valid) {
        canvas.draw_line({-INVALID_CROSS, -INVALID_CROSS}, {INVALID_CROSS, INVALID_CROSS}, color, 4.0);
        canvas.draw_line({-INVALID_CROSS, INVALID_CROSS}, {INVALID_CROSS, -INVALID_CROSS}, color, 4.0);
    }
}

void FireAreaView::_draw_outline(engine::Canvas& canvas) {
    // The burning ground stays as it is while it burns: composed once, then copied.
    const std::vector<engine::Vector2>& points = area_.boundary;
    // `fill` is public and can be replaced without a change of area, so the picture is also
    // checked here against the one last composed.
    if (fill != ground_fill_) {
        ground_fill_ = fill;
        ground_.forget();
    }
    if (points.size() > 2) {
        const auto paint = [this](engine::Canvas& painter) { _draw_ground(painter); };
        // The bounds grow by half the line width because the outline is centred on the boundary.
        // When composing fails, the ground is drawn directly below.
        if (ground_.draw(canvas, engine::Rect2::around(points).grow(OUTLINE_WIDTH / 2.0), paint)) return;
    }
    _draw_ground(canvas);
}

void FireAreaView::_draw_ground(engine::Canvas& canvas) const {
    const std::vector<engine::Vector2>& points = area_.boundary;
    // The fill needs one texture point per boundary point; on a mismatch only the outline shows.
    if (fill && !fill->is_empty() && points.size() > 2 && area_.fill_uvs.size() == points.size()) {
        const engine::Vector2 size = fill->size();
        std::vector<engine::Vector2> uvs;
        uvs.reserve(points.size());
        // Fractions of the picture become pixels: (0.5, 0.25) on a 64 by 64 picture gives (32,
        // 16).
        for (const engine::Vector2& uv : area_.fill_uvs) uvs.push_back(uv * size);
        canvas.draw_textured_polygon(points, uvs, fill,
                                     engine::Color(1.0f, 1.0f, 1.0f, static_cast<float>(area_.fill_opacity)));
    }
    if (points.size() <= 2) return;
    // Two segments drawn, one left out.
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i % 3 == 2) continue;
        // The modulo joins the last point back to the first. With six points, segments 0, 1, 3 and
        // 4 are drawn, while 2 and the closing 5 are left out.
        canvas.draw_line(points[i], points[(i + 1) % points.size()], OUTLINE_COLOR, OUTLINE_WIDTH);
    }
}

}  // namespace game

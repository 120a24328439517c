/*
 * Paints a box in layers, from the flat fill through the border to the nine-patch picture,
 * skipping a layer that has nothing to show. Fill and border share `rounded_outline`, so their
 * corners follow the same curve. Content margins do not affect the painting; they only shape
 * `content_rect`.
 */
#include "ui/kit/frame.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/canvas.h"
#include "engine/core/texture.h"

namespace game {

namespace {

using engine::Rect2;
using engine::Side;
using engine::Vector2;

constexpr int CORNER_SEGMENTS = 6;

// The outline of a rounded rectangle, clockwise from the top-left corner's arc.
std::vector<Vector2> rounded_outline(const Rect2& rect, double radius) {
    // A radius above half the shorter side would make the arcs cross: a 40 by 20 box asked for 15
    // gets 10. Callers pass only positive sizes, which keeps the bounds valid for `std::clamp`.
    radius = std::clamp(radius, 0.0, std::min(rect.size.x, rect.size.y) * 0.5);
    if (radius <= 0.0) {
        return {rect.position, {rect.end().x, rect.position.y}, rect.end(), {rect.position.x, rect.end().y}};
    }
    const Vector2 centres[4] = {{rect.position.x + radius, rect.position.y + radius},
                                {rect.end().x - radius, rect.position.y + radius},
                                {rect.end().x - radius, rect.end().y - radius},
                                {rect.position.x + radius, rect.end().y - radius}};
    std::vector<Vector2> points;
    points.reserve(4 * (CORNER_SEGMENTS + 1));
    for (int corner = 0; corner < 4; ++corner) {
        // Y grows downward, so rising angles run clockwise on the screen. Corner 0 goes from pi
        // (left) to 1.5 pi (top), and each next corner starts a quarter turn later.
        const double from = std::numbers::pi * (1.0 + 0.5 * corner);
        for (int i = 0; i <= CORNER_SEGMENTS; ++i) {
            const double a = from + 0.5 * std::numbers::pi * i / CORNER_SEGMENTS;
            points.push_back(centres[corner] + Vector2{std::cos(a), std::sin(a)} * radius);
        }
    }
    return points;
}

}  // namespace

Frame::Frame(std::string path, double slice) : picture_(std::move(path)) { texture_margins_.fill(slice); }

void Frame::draw(engine::Canvas& canvas, const Rect2& rect) const {
    if (rect.size.x <= 0.0 || rect.size.y <= 0.0) return;
    if (bg_color.a > 0.0f) canvas.draw_polygon(rounded_outline(rect, corner_radius), bg_color);
    if (border_width > 0.0 && border_color.a > 0.0f) {
        // The line is centred on its path, so the path moves in by half the width to keep the
        // border inside. For a 100 by 40 rect and a width of 2, the path is 98 by 38 at (1, 1),
        // and a radius of 6 becomes 5.
        const double half = border_width * 0.5;
        const Rect2 inner{rect.position + Vector2{half, half}, rect.size - Vector2{border_width, border_width}};
        if (inner.size.x > 0.0 && inner.size.y > 0.0) {
            canvas.draw_polyline(rounded_outline(inner, std::max(0.0, corner_radius - half)), border_color,
                                 border_width, true);
        }
    }
    if (const auto picture = texture()) {
        canvas.draw_nine_patch(picture, rect, texture_margins_[0], texture_margins_[1], texture_margins_[2],
                               texture_margins_[3], modulate);
    }
}

Rect2 Frame::content_rect(const Rect2& rect) const {
    const double l = content_margins_[static_cast<int>(Side::LEFT)];
    const double t = content_margins_[static_cast<int>(Side::TOP)];
    const double r = content_margins_[static_cast<int>(Side::RIGHT)];
    const double b = content_margins_[static_cast<int>(Side::BOTTOM)];
    // Margins wider than the box give size 0, not a negative one: width 20 with 12 on both sides
    // leaves width 0 at x 12.
    return {rect.position + Vector2{l, t}, {std::max(0.0, rect.size.x - l - r), std::max(0.0, rect.size.y - t - b)}};
}

// Lists the fields by hand, so a field added to the class must be added here too.
bool Frame::operator==(const Frame& other) const {
    return picture_ == other.picture_ && texture_margins_ == other.texture_margins_ &&
           content_margins_ == other.content_margins_ && modulate == other.modulate && bg_color == other.bg_color &&
           border_width == other.border_width && border_color == other.border_color &&
           corner_radius == other.corner_radius;
}

}  // namespace game

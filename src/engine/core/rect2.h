#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/vector2.h"

namespace engine {

// An axis-aligned rectangle: `position` is the top-left corner, `size` is never negative once
// made through the helpers below.
struct Rect2 {
    Vector2 position;
    Vector2 size;

    constexpr Rect2() = default;
    constexpr Rect2(Vector2 p, Vector2 s) : position(p), size(s) {}
    constexpr Rect2(double x, double y, double w, double h) : position(x, y), size(w, h) {}
    constexpr bool operator==(const Rect2& o) const = default;

    constexpr Vector2 end() const { return position + size; }
    constexpr Vector2 center() const { return position + size * 0.5; }
    constexpr double area() const { return size.x * size.y; }

    // Inclusive of the top-left edges, exclusive of the bottom-right ones, like a pixel grid.
    constexpr bool has_point(const Vector2& p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x &&
               p.y < position.y + size.y;
    }
    // True when the interiors overlap; rectangles that only share an edge do not intersect.
    constexpr bool intersects(const Rect2& o) const {
        return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
               position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
    }
    constexpr Rect2 grow(double by) const {
        return {position - Vector2{by, by}, size + Vector2{by * 2.0, by * 2.0}};
    }
    constexpr Rect2 merge(const Rect2& o) const {
        const Vector2 a{std::min(position.x, o.position.x), std::min(position.y, o.position.y)};
        const Vector2 b{std::max(end().x, o.end().x), std::max(end().y, o.end().y)};
        return {a, b - a};
    }
    // The smallest rectangle holding every point (none: an empty one at the origin).
    static Rect2 around(const std::vector<Vector2>& points) {
        Rect2 box(points.empty() ? Vector2{} : points.front(), {});
        for (const Vector2& p : points) box = box.merge(Rect2(p, {}));
        return box;
    }
    // The smallest rectangle holding both corners, whatever their order.
    static constexpr Rect2 from_corners(const Vector2& a, const Vector2& b) {
        const Vector2 lo{std::min(a.x, b.x), std::min(a.y, b.y)};
        const Vector2 hi{std::max(a.x, b.x), std::max(a.y, b.y)};
        return {lo, hi - lo};
    }
};

}  // namespace engine

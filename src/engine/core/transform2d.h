/*
 * Stores a 2D affine map as two basis columns and an origin, and builds, combines, inverts and
 * splits such maps.
 */
#pragma once

#include <cmath>

#include "engine/core/vector2.h"

namespace engine {

// An affine 2D transform: columns x and y are the basis, `origin` the translation.
struct Transform2D {
    Vector2 x{1.0, 0.0};
    Vector2 y{0.0, 1.0};
    Vector2 origin;

    constexpr Transform2D() = default;
    constexpr Transform2D(Vector2 x_, Vector2 y_, Vector2 o) : x(x_), y(y_), origin(o) {}

    // Scales first, then rotates, then moves.
    static Transform2D make(const Vector2& position, double rotation, const Vector2& scale) {
        const double c = std::cos(rotation), s = std::sin(rotation);
        return {Vector2{c, s} * scale.x, Vector2{-s, c} * scale.y, position};
    }
    static constexpr Transform2D translation(const Vector2& p) { return {{1.0, 0.0}, {0.0, 1.0}, p}; }

    constexpr Vector2 xform(const Vector2& v) const { return x * v.x + y * v.y + origin; }
    constexpr Vector2 basis_xform(const Vector2& v) const { return x * v.x + y * v.y; }
    // The right-hand operand applies first: (a * b).xform(v) equals a.xform(b.xform(v)) up to
    // rounding, so a parent goes on the left.
    constexpr Transform2D operator*(const Transform2D& o) const {
        return {basis_xform(o.x), basis_xform(o.y), xform(o.origin)};
    }
    constexpr double determinant() const { return x.x * y.y - x.y * y.x; }
    Transform2D affine_inverse() const {
        const double det = determinant();
        // A flattened basis has no inverse; using 0 maps every finite point to the origin instead
        // of dividing by zero.
        const double inv = det != 0.0 ? 1.0 / det : 0.0;
        const Vector2 ix{y.y * inv, -x.y * inv};
        const Vector2 iy{-y.x * inv, x.x * inv};
        const Transform2D r{ix, iy, {}};
        return {ix, iy, -r.basis_xform(origin)};
    }
    double rotation() const { return std::atan2(x.y, x.x); }
    // A mirror is reported on y, whichever axis it came from: made with scale (-2, 3) and no
    // rotation, this gives (2, -3) and rotation() gives a half turn.
    Vector2 scale() const {
        const double sign = determinant() < 0.0 ? -1.0 : 1.0;
        return {x.length(), y.length() * sign};
    }
    constexpr bool operator==(const Transform2D& o) const = default;
};

}  // namespace engine

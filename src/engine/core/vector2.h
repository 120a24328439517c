#pragma once

#include <cmath>

namespace engine {

// A 2D vector or point in logical pixels. Doubles throughout: the simulation compares times and
// distances with small tolerances and must give the same result on every build.
struct Vector2 {
    double x = 0.0;
    double y = 0.0;

    constexpr Vector2() = default;
    constexpr Vector2(double x_, double y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(double s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(double s) const { return {x / s, y / s}; }
    constexpr Vector2 operator*(const Vector2& o) const { return {x * o.x, y * o.y}; }
    Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(double s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vector2& o) const = default;

    constexpr double dot(const Vector2& o) const { return x * o.x + y * o.y; }
    constexpr double cross(const Vector2& o) const { return x * o.y - y * o.x; }
    constexpr double length_squared() const { return x * x + y * y; }
    double length() const { return std::sqrt(length_squared()); }
    double distance_to(const Vector2& o) const { return (*this - o).length(); }
    constexpr double distance_squared_to(const Vector2& o) const { return (*this - o).length_squared(); }
    double angle() const { return std::atan2(y, x); }
    bool is_finite() const { return std::isfinite(x) && std::isfinite(y); }

    // The unit vector in this direction; the zero vector stays zero.
    Vector2 normalized() const {
        const double len = length();
        if (len == HUGE_VAL && is_finite()) return _scaled_down().normalized();
        return len > 0.0 ? Vector2{x / len, y / len} : Vector2{};
    }
    // This vector shortened to at most `max_length`.
    Vector2 limit_length(double max_length = 1.0) const {
        const double len = length();
        // A finite vector whose squared length overflows is longer than any finite limit; it
        // keeps its direction.
        if (len == HUGE_VAL && is_finite()) {
            return max_length < HUGE_VAL ? _scaled_down().normalized() * max_length : *this;
        }
        return (len > max_length && len > 0.0) ? *this * (max_length / len) : *this;
    }
    Vector2 rotated(double radians) const {
        const double c = std::cos(radians), s = std::sin(radians);
        return {x * c - y * s, x * s + y * c};
    }
    constexpr Vector2 lerp(const Vector2& to, double t) const { return *this + (to - *this) * t; }
    static Vector2 from_angle(double radians) { return {std::cos(radians), std::sin(radians)}; }

private:
    // The same direction with its larger component 1; only for finite vectors too long to square,
    // so ordinary vectors keep their exact results.
    Vector2 _scaled_down() const {
        const double larger = std::fmax(std::fabs(x), std::fabs(y));
        return {x / larger, y / larger};
    }
};

constexpr Vector2 operator*(double s, const Vector2& v) { return v * s; }

}  // namespace engine

#pragma once

#include <cmath>

#include "Geometry/Vector.hpp"

namespace grubin {

/// A position in global screen points (y up).
struct Point {
    double x = 0;
    double y = 0;

    double distance(Point other) const { return std::hypot(other.x - x, other.y - y); }
    double squaredDistance(Point other) const {
        const double dx = other.x - x;
        const double dy = other.y - y;
        return dx * dx + dy * dy;
    }
    /// The direction towards `other`, in [-π, π].
    double bearing(Point other) const { return std::atan2(other.y - y, other.x - x); }
    Point moved(double angle, double length) const {
        return {x + std::cos(angle) * length, y + std::sin(angle) * length};
    }
    /// a + (b − a) × t per coordinate; t is not clamped.
    static Point lerp(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
    Vector asVector() const { return {x, y}; }

    Point& operator+=(Vector offset) {
        x = x + offset.dx;
        y = y + offset.dy;
        return *this;
    }

    friend bool operator==(Point, Point) = default;
};

inline Point operator+(Point point, Vector offset) { return {point.x + offset.dx, point.y + offset.dy}; }
inline Point operator-(Point point, Vector offset) { return {point.x - offset.dx, point.y - offset.dy}; }
inline Vector operator-(Point lhs, Point rhs) { return {lhs.x - rhs.x, lhs.y - rhs.y}; }

} // namespace grubin

#pragma once

#include <cmath>
#include <cstddef>
#include <functional>

#include "Geometry/Point.hpp"

namespace grubin {

/// A straight piece between two points: display edges, portals and perches.
struct LineSegment {
    Point start;
    Point end;

    LineSegment() = default;
    LineSegment(Point start, Point end) : start(start), end(end) {}

    double length() const { return std::hypot(end.x - start.x, end.y - start.y); }
    Point midpoint() const { return point(0.5); }
    /// start + (end − start) × t; t is not clamped.
    Point point(double t) const { return {start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t}; }

    /// The parameter in [0, 1] of the segment's point nearest to p; 0 for a zero-length segment.
    double closestParameter(Point p) const {
        const Vector d = end - start;
        const double lengthSquared = d.dx * d.dx + d.dy * d.dy;
        if (lengthSquared <= 0) return 0;
        const double t = ((p.x - start.x) * d.dx + (p.y - start.y) * d.dy) / lengthSquared;
        if (t <= 0) return 0;
        if (t > 1) return 1;
        return t;
    }
    Point closestPoint(Point p) const { return point(closestParameter(p)); }

    friend bool operator==(const LineSegment&, const LineSegment&) = default;
};

} // namespace grubin

template <>
struct std::hash<grubin::LineSegment> {
    std::size_t operator()(const grubin::LineSegment& segment) const noexcept {
        std::size_t seed = 0;
        for (const double coordinate : {segment.start.x, segment.start.y, segment.end.x, segment.end.y}) {
            // +0 and -0 compare equal and must hash alike.
            const double value = coordinate == 0 ? 0.0 : coordinate;
            seed ^= std::hash<double>{}(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
        }
        return seed;
    }
};

#pragma once

#include <vector>

#include "Geometry/Point.hpp"

namespace grubin {

/// Points with their running arc lengths; the ants' trail is one.
struct Polyline {
    struct Sample {
        Point point;
        /// The direction of the segment the point lies on.
        double angle = 0;
    };

    std::vector<Point> points;
    /// One entry per point (a single 0 for no points): the arc length up to that point.
    std::vector<double> cumulative;

    explicit Polyline(std::vector<Point> points = {});

    double length() const { return cumulative.empty() ? 0 : cumulative.back(); }
    /// The point at arc length s, clamped to the polyline; at a shared point the later segment.
    Sample sample(double s) const;
    /// The arc length of the polyline's point nearest to p (the first of equally near segments).
    double nearestDistance(Point p) const;
};

} // namespace grubin

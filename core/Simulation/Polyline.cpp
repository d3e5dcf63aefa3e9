/*
 * Maps a distance along a path of points to a position by binary search over running arc lengths,
 * and a point in the plane back to a distance by projection. `cumulative` is built once in the
 * constructor, so `points` must not change without rebuilding it.
 */
#include "Simulation/Polyline.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace grubin {

// One entry per point: (0,0), (3,4), (3,10) give 0, 5, 11.
Polyline::Polyline(std::vector<Point> pointList) : points(std::move(pointList)), cumulative{0} {
    cumulative.reserve(std::max<std::size_t>(points.size(), 1));
    for (std::size_t i = 1; i < points.size(); ++i) {
        cumulative.push_back(cumulative.back() + points[i - 1].distance(points[i]));
    }
}

Polyline::Sample Polyline::sample(double s) const {
    if (points.size() < 2) return {points.empty() ? Point{0, 0} : points.front(), 0};
    const double d = std::min(std::max(s, 0.0), cumulative.back());
    std::size_t lo = 0;
    std::size_t hi = cumulative.size() - 1;
    // Ends with hi = lo + 1 and cumulative[lo] <= d; for d = 5 above it stops at lo = 1, the later
    // segment, with t = 0.
    while (hi - lo > 1) {
        const std::size_t mid = (lo + hi) / 2;
        if (cumulative[mid] <= d) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    const double span = cumulative[hi] - cumulative[lo];
    // Repeated points give t = 0 rather than a division by zero.
    const double t = span > 0 ? (d - cumulative[lo]) / span : 0;
    const Point a = points[lo];
    const Point b = points[hi];
    return {Point::lerp(a, b, t), std::atan2(b.y - a.y, b.x - a.x)};
}

// Keeps only strictly smaller squared distances, so ties keep the earlier segment; p = (3,0) on
// (0,0)-(3,4) gives t = 9/25 = 0.36 and arc length 1.8.
double Polyline::nearestDistance(Point p) const {
    double best = std::numeric_limits<double>::infinity();
    double result = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Point a = points[i];
        const Vector ab = points[i + 1] - a;
        const double lengthSquared = ab.dot(ab);
        double t = 0;
        if (lengthSquared > 0) {
            t = (p - a).dot(ab) / lengthSquared;
            if (t <= 0) {
                t = 0;
            } else if (t > 1) {
                t = 1;
            }
        }
        const Point q = a + ab * t;
        const double distanceSquared = (p - q).dot(p - q);
        if (distanceSquared < best) {
            best = distanceSquared;
            result = cumulative[i] + (cumulative[i + 1] - cumulative[i]) * t;
        }
    }
    return result;
}

} // namespace grubin

/*
 * Builds the walkable world once, at construction: tiny regions are dropped, the kept frames are
 * united into the bounds, each touching pair of displays gets portals, and the stretches of
 * display edges no neighbour touches become outer edges. sharedEdge underlies both passes, so
 * portals and the cuts in outer edges come from the same touching test. Every loop runs in region
 * order, so the lists follow the order the regions were given in.
 */
#include "Geometry/ScreenTopology.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace grubin {

namespace {

constexpr double smallestRegionSide = 1;   // points; a region must be wider and taller
constexpr double touchingTolerance = 2;    // points between edges that still touch
constexpr double shortestSharedStretch = 24;
constexpr double shortestOuterEdge = 24;

// A range of edge parameters, 0 at an edge's start and 1 at its end, as buildOuterEdges uses them.
struct Interval {
    double lower;
    double upper;
};

/// Where frames a and b touch for at least the shortest stretch; always on an edge of a. Side by
/// side is tested first, so a pair gets at most one segment.
std::optional<LineSegment> sharedEdge(const Rect& a, const Rect& b) {
    // The frames may stand up to 2 points apart or overlap by as much. Example: a (0, 0, 1440,
    // 900) and b (1440, 0, 1920, 1080) give x = 1440 and y from 0 to 900.
    const bool touchesRight = std::abs(a.maxX() - b.minX()) <= touchingTolerance;
    if (touchesRight || std::abs(a.minX() - b.maxX()) <= touchingTolerance) {
        const double x = touchesRight ? a.maxX() : a.minX();
        const double lo = std::max(a.minY(), b.minY());
        const double hi = std::min(a.maxY(), b.maxY());
        if (hi - lo >= shortestSharedStretch) return LineSegment({x, lo}, {x, hi});
    }
    const bool touchesTop = std::abs(a.maxY() - b.minY()) <= touchingTolerance;
    if (touchesTop || std::abs(a.minY() - b.maxY()) <= touchingTolerance) {
        const double y = touchesTop ? a.maxY() : a.minY();
        const double lo = std::max(a.minX(), b.minX());
        const double hi = std::min(a.maxX(), b.maxX());
        if (hi - lo >= shortestSharedStretch) return LineSegment({lo, y}, {hi, y});
    }
    return std::nullopt;
}

std::map<std::int64_t, std::vector<ScreenPortal>> buildPortals(const std::vector<ScreenRegion>& regions) {
    std::map<std::int64_t, std::vector<ScreenPortal>> portals;
    for (const auto& a : regions) {
        for (const auto& b : regions) {
            // Regions with equal ids are never linked, and the portals of regions sharing an id
            // land in one list.
            if (b.id == a.id) continue;
            if (const auto segment = sharedEdge(a.frame, b.frame)) {
                // Each touching pair is visited in both orders, so it gets a portal in each
                // direction, each on its own display's edge.
                portals[a.id].push_back(ScreenPortal{a.id, b.id, *segment});
            }
        }
    }
    return portals;
}

/// The intervals with the cut c0...c1 taken out; a cut that only touches an end removes nothing.
std::vector<Interval> subtract(Interval cut, const std::vector<Interval>& intervals) {
    std::vector<Interval> pieces;
    for (const auto& interval : intervals) {
        if (cut.upper <= interval.lower || interval.upper <= cut.lower) {
            pieces.push_back(interval);
            continue;
        }
        // Example: the cut [0.3, 0.6] turns [0, 1] into [0, 0.3] and [0.6, 1], keeping the pieces
        // in order.
        if (interval.lower < cut.lower) pieces.push_back({interval.lower, cut.lower});
        if (interval.upper > cut.upper) pieces.push_back({cut.upper, interval.upper});
    }
    return pieces;
}

std::vector<LineSegment> buildOuterEdges(const std::vector<ScreenRegion>& regions) {
    std::vector<LineSegment> outerEdges;
    for (const auto& region : regions) {
        for (const auto& edge : ScreenTopology::edges(region.frame)) {
            std::vector<Interval> open{{0, 1}};
            for (const auto& other : regions) {
                if (other.id == region.id) continue;
                const auto shared = sharedEdge(region.frame, other.frame);
                if (!shared) continue;
                const double t0 = edge.closestParameter(shared->start);
                const double t1 = edge.closestParameter(shared->end);
                const Point middle = shared->midpoint();
                // Projection alone would carry a stretch on the opposite, parallel edge onto this
                // one; the midpoint's distance keeps such a stretch from cutting here.
                const double offEdge = middle.distance(edge.point(edge.closestParameter(middle)));
                if (offEdge <= touchingTolerance) open = subtract({std::min(t0, t1), std::max(t0, t1)}, open);
            }
            for (const auto& piece : open) {
                // Example: a neighbour covering y 0 to 600 of the 900-point right edge from (1440,
                // 0) leaves [2/3, 1], 300 points long, the outer edge (1440, 600) to (1440, 900);
                // shorter leftovers are dropped.
                if ((piece.upper - piece.lower) * edge.length() >= shortestOuterEdge) {
                    outerEdges.emplace_back(edge.point(piece.lower), edge.point(piece.upper));
                }
            }
        }
    }
    return outerEdges;
}

} // namespace

// bounds_ starts null so the union of no frames stays null; portals and outer edges are built only
// from the kept regions.
ScreenTopology::ScreenTopology(std::vector<ScreenRegion> regions) : bounds_(Rect::null()) {
    for (auto& region : regions) {
        if (region.frame.width() > smallestRegionSide && region.frame.height() > smallestRegionSide) {
            regions_.push_back(std::move(region));
        }
    }
    for (const auto& region : regions_) bounds_ = bounds_.united(region.frame);
    portals_ = buildPortals(regions_);
    outerEdges_ = buildOuterEdges(regions_);
}

const std::vector<ScreenPortal>& ScreenTopology::portals(std::int64_t from) const {
    // A static empty list lets an unknown id still get a reference that outlives the call.
    static const std::vector<ScreenPortal> none;
    const auto found = portals_.find(from);
    return found == portals_.end() ? none : found->second;
}

std::optional<ScreenRegion> ScreenTopology::region(std::int64_t id) const {
    for (const auto& region : regions_) {
        if (region.id == id) return region;
    }
    return std::nullopt;
}

// Each segment runs from one corner to the next in this order, so pieces cut from it keep the
// counter-clockwise direction.
std::array<LineSegment, 4> ScreenTopology::edges(const Rect& rect) {
    const Point bottomLeft{rect.minX(), rect.minY()};
    const Point bottomRight{rect.maxX(), rect.minY()};
    const Point topRight{rect.maxX(), rect.maxY()};
    const Point topLeft{rect.minX(), rect.maxY()};
    return {LineSegment(bottomLeft, bottomRight), LineSegment(bottomRight, topRight), LineSegment(topRight, topLeft),
            LineSegment(topLeft, bottomLeft)};
}

} // namespace grubin

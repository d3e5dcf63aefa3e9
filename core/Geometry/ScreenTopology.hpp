#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "Geometry/LineSegment.hpp"
#include "Geometry/Rect.hpp"
#include "Geometry/ScreenPortal.hpp"
#include "Geometry/ScreenRegion.hpp"

namespace grubin {

class RandomSource;

/// The displays as one walkable world: regions, the portals where two displays touch, and the
/// outer edges where guests enter and leave. Immutable once built; shared by reference.
///
/// The order of `regions`, of each portal list and of `outerEdges` decides every tie-break of the
/// queries, so it is exactly the construction order.
class ScreenTopology {
public:
    struct Entry {
        /// Beyond an outer edge: where an arriving guest starts.
        Point outside;
        /// Just within the display: where it first heads.
        Point inside;
    };

    /// Keeps, in order, the regions more than 1 point wide and tall.
    explicit ScreenTopology(std::vector<ScreenRegion> regions = {});

    const std::vector<ScreenRegion>& regions() const { return regions_; }
    /// The union of the frames; the null rectangle when there is no region.
    const Rect& bounds() const { return bounds_; }
    /// Display edges no other display touches, counter-clockwise around their display.
    const std::vector<LineSegment>& outerEdges() const { return outerEdges_; }
    /// The portals leading out of a region, in construction order; none for an unknown id.
    const std::vector<ScreenPortal>& portals(std::int64_t from) const;
    bool isEmpty() const { return regions_.empty(); }

    /// The first region with this id.
    std::optional<ScreenRegion> region(std::int64_t id) const;

    /// Bottom, right, top, left: counter-clockwise from (minX, minY).
    static std::array<LineSegment, 4> edges(const Rect& rect);

    // Queries. Only the frames count, except that `randomPoint` leaves out the menu-bar strip.

    /// The first region whose frame grown by `tolerance` contains the point.
    std::optional<ScreenRegion> region(Point containing, double tolerance) const;
    bool contains(Point p) const;
    bool isOutside(Point p, double slack) const;
    /// The region containing the point, else the one whose frame lies nearest (the first on ties).
    std::optional<ScreenRegion> nearestRegion(Point p) const;
    /// The point itself when it lies more than `inset` inside its display, else the point moved
    /// at least half a point into the nearest display.
    Point clamp(Point p, double inset) const;
    /// A point on a display chosen by area, below its menu bar; three draws (none when empty).
    Point randomPoint(RandomSource& random, double inset) const;
    /// Waypoints through the portals, always ending with `to`; the start is not included.
    std::vector<Point> route(Point from, Point to) const;
    /// The same route written into `waypoints` (cleared first), reusing its storage: a route
    /// on one display allocates nothing once the vector has room.
    void route(Point from, Point to, std::vector<Point>& waypoints) const;
    /// An entry on an outer edge, preferring edges near `near`; two draws (none when empty).
    Entry randomEntry(RandomSource& random, double margin, std::optional<Point> near) const;
    /// Just beyond the outer edge nearest to the point.
    Point exitPoint(Point from, double margin) const;

private:
    std::vector<LineSegment> entryEdges() const;
    Vector outwardNormal(const LineSegment& edge, Point at) const;
    std::optional<std::vector<std::int64_t>> shortestRegionChain(const ScreenRegion& start,
                                                                 const ScreenRegion& goal) const;

    std::vector<ScreenRegion> regions_;
    Rect bounds_;
    std::map<std::int64_t, std::vector<ScreenPortal>> portals_;
    std::vector<LineSegment> outerEdges_;
};

} // namespace grubin

#pragma once

#include <vector>

#include "Geometry/Point.hpp"
#include "Geometry/Rect.hpp"

namespace grubin {

class RandomSource;
class ScreenTopology;

/// Routes that are not straight lines: the ants' meandering trail and the cockroaches' runs along
/// the display edges.
namespace PathPlanner {

/// Corner cutting: each pass turns k points into 2k, keeping both ends. Fewer than three points,
/// or fewer than one pass, come back unchanged.
std::vector<Point> chaikin(const std::vector<Point>& points, int iterations);

/// A winding trail from a to b across the displays, calm near both ends; exactly one draw.
/// A non-finite route, or a spacing that is not positive, gives the straight route; each leg
/// takes at most `maxTrailSamplesPerLeg` samples however far apart its ends lie.
std::vector<Point> meanderingTrail(Point from, Point to, const ScreenTopology& topology, RandomSource& random,
                                   double amplitude, double spacing);

inline constexpr int maxTrailSamplesPerLeg = 10000;

/// The point of the rectangle's boundary nearest to p; ties go left, right, bottom, top.
Point nearestPerimeterPoint(const Rect& rect, Point p);

/// Waypoints along the display edges (inset by `margin`, below the menu bar) from a to b, through
/// the portals; always ends with b.
std::vector<Point> edgeHuggingRoute(Point from, Point to, const ScreenTopology& topology, double margin);

// The steps of edgeHuggingRoute, open for their own tests.

/// Arc length counter-clockwise from the bottom-left corner of a point on the boundary.
double perimeterParameter(const Rect& rect, Point p);
/// The corners passed on the shorter walk along the boundary from a to b, in walking order.
std::vector<Point> perimeterCorners(const Rect& rect, Point from, Point to);
/// One leg along a rail: the nearest boundary points and the corners between them, or straight to
/// b for a short leg, a far destination or a thin rail.
std::vector<Point> hug(Point from, Point to, const Rect& rail);

} // namespace PathPlanner

} // namespace grubin

/*
 * Answers the questions guests ask of a built topology: which display holds a point, where to
 * clamp it, how to get from one point to another, and where to enter or leave the world. Lookups
 * scan regions in stored order and keep the first match, so ties go to the earlier region. Routing
 * first finds a chain of displays by a cheapest-path search over the portals, then places one
 * crossing per portal, each aimed from the previous crossing towards the goal. The methods that
 * draw from a RandomSource return before drawing when there is no region.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <span>

#include "Foundation/RandomSource.hpp"
#include "Geometry/ScreenTopology.hpp"

namespace grubin {

namespace {

constexpr double smallestClampInset = 0.5;   // a moved point lies at least this far inside
constexpr double portalEndKeepout = 28;      // points a crossing keeps from a portal's ends
constexpr double entryEdgeStart = 0.08;      // entries keep off the last 8 percent of an edge
constexpr double entryEdgeEnd = 0.92;
constexpr double entryNearHalving = 400;     // an edge this far from `near` counts half its length
constexpr double entryInsideShare = 0.6;     // of the margin, inwards from the edge
constexpr double normalProbe = 4;            // points to the left of an edge

} // namespace

std::optional<ScreenRegion> ScreenTopology::region(Point containing, double tolerance) const {
    for (const auto& region : regions_) {
        // A negative tolerance shrinks the frame; a frame shrunk past zero becomes null and
        // contains nothing.
        if (region.frame.insetBy(-tolerance, -tolerance).contains(containing)) return region;
    }
    return std::nullopt;
}

bool ScreenTopology::contains(Point p) const { return region(p, 0).has_value(); }

bool ScreenTopology::isOutside(Point p, double slack) const { return !region(p, slack).has_value(); }

std::optional<ScreenRegion> ScreenTopology::nearestRegion(Point p) const {
    if (auto containing = region(p, 0)) return containing;
    if (regions_.empty()) return std::nullopt;
    const ScreenRegion* nearest = &regions_.front();
    // Strict < keeps the first region on ties; the front is measured again in the loop, which
    // changes nothing.
    double nearestDistance = nearest->frame.distance(p);
    for (const auto& candidate : regions_) {
        const double distance = candidate.frame.distance(p);
        if (distance < nearestDistance) {
            nearest = &candidate;
            nearestDistance = distance;
        }
    }
    return *nearest;
}

Point ScreenTopology::clamp(Point p, double inset) const {
    // A point in the border band of its own display falls through; nearestRegion then returns that
    // same display, so the point is pushed inwards on it.
    if (const auto containing = region(p, 0); containing && containing->frame.insetBy(inset, inset).contains(p)) {
        return p;
    }
    const auto nearest = nearestRegion(p);
    if (!nearest) return p;
    // The 0.5 floor matters because Rect::clamp can return a point on the max edges, which
    // contains() excludes; frame (0, 0, 1000, 800), inset 20 and point (5, 400) give (20, 400).
    return nearest->frame.clamp(p, std::max(smallestClampInset, inset));
}

Point ScreenTopology::randomPoint(RandomSource& random, double inset) const {
    if (regions_.empty()) return {0, 0};
    // Guests pick destinations every few seconds: the usual handful of displays is weighed on
    // the stack.
    constexpr std::size_t displaysOnTheStack = 16;
    std::array<double, displaysOnTheStack> fewAreas{};
    std::vector<double> manyAreas;
    std::span<double> areas;
    // areas views exactly one weight per region, index-aligned with regions_, whichever storage
    // holds it.
    if (regions_.size() <= displaysOnTheStack) {
        areas = std::span<double>(fewAreas.data(), regions_.size());
    } else {
        manyAreas.resize(regions_.size());
        areas = manyAreas;
    }
    // The weight is the full frame's area, though the point is then drawn below the menu bar.
    for (std::size_t i = 0; i < regions_.size(); ++i) areas[i] = regions_[i].frame.width() * regions_[i].frame.height();
    const std::size_t chosen = random.weightedIndex(areas).value_or(0);
    return regions_[chosen].frameBelowMenuBar().randomPoint(random, inset);
}

std::vector<LineSegment> ScreenTopology::entryEdges() const {
    // Falls back to every edge of every display when each stretch of each display edge is shared
    // or shorter than 24 points.
    if (!outerEdges_.empty()) return outerEdges_;
    std::vector<LineSegment> all;
    for (const auto& region : regions_) {
        for (const auto& edge : edges(region.frame)) all.push_back(edge);
    }
    return all;
}

Vector ScreenTopology::outwardNormal(const LineSegment& edge, Point at) const {
    // Example: a bottom edge runs towards +x, so u = (1, 0) and the probe goes 4 points up into
    // the display, giving the outward normal (0, -1).
    const Vector u = (edge.end - edge.start).normalized();
    const Point probe = at + Vector{-u.dy, u.dx} * normalProbe;
    // The probe tests all displays, so the side towards any display counts as inward; a probe
    // landing nowhere makes the left side the outward one.
    if (contains(probe)) return {u.dy, -u.dx};
    return {-u.dy, u.dx};
}

ScreenTopology::Entry ScreenTopology::randomEntry(RandomSource& random, double margin, std::optional<Point> near) const {
    const auto candidates = entryEdges();
    if (candidates.empty()) return {{0, 0}, {0, 0}};
    std::vector<double> weights;
    weights.reserve(candidates.size());
    for (const auto& edge : candidates) {
        if (!near) {
            weights.push_back(edge.length());
            continue;
        }
        const double distance = near->distance(edge.point(edge.closestParameter(*near)));
        // Example: a 1000-point edge 400 points from near weighs 1000 / 2 = 500, while a 600-point
        // edge at distance 0 weighs 600.
        weights.push_back(edge.length() / (distance / entryNearHalving + 1));
    }
    const LineSegment& edge = candidates[random.weightedIndex(weights).value_or(0)];
    const double t = random.range(entryEdgeStart, entryEdgeEnd);
    const Point p = edge.point(t);
    const Vector n = outwardNormal(edge, p);
    // Example: with margin 50 the guest starts 50 points beyond the edge and first heads to 30
    // points within it.
    return {p + n * margin, p - n * (entryInsideShare * margin)};
}

Point ScreenTopology::exitPoint(Point from, double margin) const {
    const auto candidates = entryEdges();
    if (candidates.empty()) return from;
    const LineSegment* nearest = nullptr;
    Point nearestPoint;
    double nearestDistance = 0;
    for (const auto& edge : candidates) {
        const Point q = edge.point(edge.closestParameter(from));
        const double distance = from.squaredDistance(q);
        // Squared distances rank as distances do; strict < keeps the first edge on ties.
        if (!nearest || distance < nearestDistance) {
            nearest = &edge;
            nearestPoint = q;
            nearestDistance = distance;
        }
    }
    return nearestPoint + outwardNormal(*nearest, nearestPoint) * margin;
}

std::vector<Point> ScreenTopology::route(Point from, Point to) const {
    std::vector<Point> waypoints;
    route(from, to, waypoints);
    return waypoints;
}

void ScreenTopology::route(Point from, Point to, std::vector<Point>& waypoints) const {
    waypoints.clear();
    const auto start = nearestRegion(from);
    const auto goal = nearestRegion(to);
    // Points off every display count on their nearest display; two points on one display, or no
    // display at all, skip the search and go straight to the goal.
    const auto chain = start && goal && start->id != goal->id ? shortestRegionChain(*start, *goal) : std::nullopt;
    if (!chain || chain->size() < 2) {
        waypoints.push_back(to);
        return;
    }

    Point aim = from;
    for (std::size_t i = 0; i + 1 < chain->size(); ++i) {
        const auto& candidates = portals((*chain)[i]);
        const auto portal = std::find_if(candidates.begin(), candidates.end(),
                                         [&](const ScreenPortal& p) { return p.to == (*chain)[i + 1]; });
        // A chain link with no matching portal adds no waypoint.
        if (portal == candidates.end()) continue;
        const LineSegment& segment = portal->segment;
        const double length = segment.length();
        // Example: a 900-point portal keeps 28 points off each end; a 30-point portal keeps 10,
        // leaving its middle third.
        const double keepout = std::min(length / 3, portalEndKeepout);
        const Vector u = (segment.end - segment.start).normalized();
        const LineSegment usable(segment.start + u * keepout, segment.end - u * keepout);
        // The crossing is the point of the usable stretch nearest to the middle between the last
        // crossing (or the start) and the goal.
        const Point middle = LineSegment(aim, to).midpoint();
        const Point crossing = usable.point(usable.closestParameter(middle));
        waypoints.push_back(crossing);
        aim = crossing;
    }
    waypoints.push_back(to);
}

std::optional<std::vector<std::int64_t>> ScreenTopology::shortestRegionChain(const ScreenRegion& start,
                                                                             const ScreenRegion& goal) const {
    // A cheapest-path search with a plain vector as the open list, scanned linearly; cost holds
    // the best known cost per region id.
    std::map<std::int64_t, double> cost{{start.id, 0}};
    std::map<std::int64_t, std::int64_t> predecessor;
    std::vector<std::int64_t> open{start.id};
    std::set<std::int64_t> closed;

    // A region that cannot be found adds nothing for its centre.
    const auto centerOf = [this](std::int64_t id) -> std::optional<Point> {
        if (const auto found = region(id)) return found->frame.center();
        return std::nullopt;
    };
    const auto costOf = [&cost](std::int64_t id) {
        const auto found = cost.find(id);
        return found == cost.end() ? std::numeric_limits<double>::infinity() : found->second;
    };

    while (!open.empty()) {
        auto cheapest = open.begin();
        for (auto candidate = open.begin(); candidate != open.end(); ++candidate) {
            if (costOf(*candidate) < costOf(*cheapest)) cheapest = candidate;
        }
        const std::int64_t current = *cheapest;
        open.erase(cheapest);
        // The search stops once the goal is taken; its cost is final then, as every crossing cost
        // is non-negative.
        if (current == goal.id) break;
        closed.insert(current);

        const auto currentCenter = centerOf(current);
        for (const auto& portal : portals(current)) {
            const std::int64_t neighbour = portal.to;
            if (closed.contains(neighbour)) continue;
            const Point middle = portal.segment.midpoint();
            const auto neighbourCenter = centerOf(neighbour);
            // Example: centre (500, 400), portal midpoint (1000, 400) and neighbour centre (1500,
            // 400) cost 500 + 500 = 1000.
            const double crossing = (currentCenter ? currentCenter->distance(middle) : 0) +
                                    (neighbourCenter ? middle.distance(*neighbourCenter) : 0);
            const double candidate = costOf(current) + crossing;
            const auto known = cost.find(neighbour);
            // A first reach must be finite, a later one strictly cheaper, so the first region to
            // offer a cost keeps it on ties.
            if ((known == cost.end() && std::isfinite(candidate)) || (known != cost.end() && known->second > candidate)) {
                cost[neighbour] = candidate;
                predecessor[neighbour] = current;
                if (std::find(open.begin(), open.end(), neighbour) == open.end()) open.push_back(neighbour);
            }
        }
    }

    // No cost for the goal means no portal path reaches it.
    if (!cost.contains(goal.id)) return std::nullopt;
    std::vector<std::int64_t> chain{goal.id};
    // Predecessors only point at closed regions, so the walk cannot cycle; the bound is a backstop.
    for (std::size_t steps = 0; steps <= regions_.size(); ++steps) {
        const auto previous = predecessor.find(chain.front());
        if (previous == predecessor.end()) break;
        chain.insert(chain.begin(), previous->second);
    }
    if (chain.front() != start.id) return std::nullopt;
    return chain;
}

} // namespace grubin

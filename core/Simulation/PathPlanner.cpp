/*
 * Plans paths that are not straight lines, as pure functions of their inputs. meanderingTrail
 * samples each leg of the topology's route and pushes each sample sideways by fractal noise, faded
 * out within 90 points of both ends. It then smooths the samples with two Chaikin passes and
 * clamps them into the displays. edgeHuggingRoute walks the same route and turns each leg near a
 * display into a walk along its inset frame. hug does this through nearestPerimeterPoint,
 * perimeterParameter and perimeterCorners. The one random draw seeds the trail's noise.
 */
#include "Simulation/PathPlanner.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "Foundation/RandomSource.hpp"
#include "Foundation/SmoothNoise.hpp"
#include "Geometry/Scalar.hpp"
#include "Geometry/ScreenTopology.hpp"

namespace grubin::PathPlanner {

namespace {

constexpr int trailSmoothingPasses = 2;
constexpr double trailRampLength = 90;     // points over which the wobble fades in and out
constexpr double trailFeatureLength = 140; // points of trail per unit of noise
constexpr double trailClampInset = 4;

constexpr double thinnestRail = 40;        // a rail not wider or taller than this is not followed
constexpr double shortestHuggedLeg = 180;
constexpr double farthestFromRail = 260;
constexpr double smallestApproach = 6;     // the first boundary point is skipped when this close
constexpr double cornerKeepout = 0.5;      // corners this close to either end are not passed
constexpr double sideTolerance = 0.5;

bool isFinite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

/// Samples per leg: the whole part of len / spacing, at least 1, at most the cap.
int legSamples(double length, double spacing) {
    // A spacing that is zero, negative or NaN gives one sample.
    if (!(spacing > 0)) return 1;
    const double wholeSteps = std::floor(length / spacing);
    // Length 250 with spacing 100 gives 2 samples, length 150 gives 1, and a NaN length gives 1.
    if (!(wholeSteps >= 2)) return 1;
    if (wholeSteps > maxTrailSamplesPerLeg) return maxTrailSamplesPerLeg;
    return static_cast<int>(wholeSteps);
}

} // namespace

std::vector<Point> chaikin(const std::vector<Point>& points, int iterations) {
    // Such input comes back as a copy.
    if (iterations < 1 || points.size() < 3) return points;
    std::vector<Point> current = points;
    for (int pass = 0; pass < iterations; ++pass) {
        std::vector<Point> next;
        next.reserve(current.size() * 2);
        // The ends are kept exactly; each interior corner is replaced by the quarter points of its
        // two segments.
        next.push_back(current.front());
        for (std::size_t i = 0; i + 1 < current.size(); ++i) {
            next.push_back(Point::lerp(current[i], current[i + 1], 0.25));
            next.push_back(Point::lerp(current[i], current[i + 1], 0.75));
        }
        next.push_back(current.back());
        current = std::move(next);
    }
    return current;
}

std::vector<Point> meanderingTrail(Point from, Point to, const ScreenTopology& topology, RandomSource& random,
                                   double amplitude, double spacing) {
    std::vector<Point> route{from};
    for (const Point& waypoint : topology.route(from, to)) route.push_back(waypoint);
    // The noise takes a single value from the generator, so the trail uses one draw whatever its
    // length.
    const SmoothNoise noise(random.next());

    double total = 0;
    for (std::size_t i = 0; i + 1 < route.size(); ++i) total += route[i].distance(route[i + 1]);
    // Geometry from the platform is outside input: never walk a route we cannot measure.
    if (!isFinite(from) || !isFinite(to) || !std::isfinite(total)) {
        return {topology.clamp(from, trailClampInset), topology.clamp(to, trailClampInset)};
    }

    std::vector<Point> trail;
    double travelled = 0;
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
        const Point p = route[i];
        const Vector delta = route[i + 1] - p;
        const double length = delta.length();
        const int samples = legSamples(length, spacing);
        const Vector u = delta.normalized();
        const Vector sideways{-u.dy, u.dx};
        for (int j = 0; j < samples; ++j) {
            // f stays below 1, so a leg's end point is not sampled here. The next leg starts
            // there, and `to` is appended after the loop.
            const double f = static_cast<double>(j) / samples;
            const double s = travelled + length * f;
            const double rampIn = clamped(s / trailRampLength, 0, 1);
            const double rampOut = clamped((total - s) / trailRampLength, 0, 1);
            // With total 1000 at s = 45, rampIn is 0.5, giving smoothstep 0.5; rampOut is 1, so
            // the envelope is 0.5.
            const double envelope = smoothstep(0, 1, rampIn) * smoothstep(0, 1, rampOut);
            // Noise is indexed by distance along the whole route, so the wobble runs on smoothly
            // across legs.
            const double wobble = noise.fractal(s / trailFeatureLength);
            const double offset = wobble * amplitude * envelope;
            trail.push_back(p + delta * f + sideways * offset);
        }
        travelled += length;
    }
    trail.push_back(to);

    // Each pass doubles the count: 5 samples become 10, then 20.
    trail = chaikin(trail, trailSmoothingPasses);
    // Clamping comes after the offsets and smoothing, which can carry points off the displays.
    for (Point& point : trail) point = topology.clamp(point, trailClampInset);
    return trail;
}

Point nearestPerimeterPoint(const Rect& rect, Point p) {
    // Clamping first lets points outside the rectangle project onto the nearest side. The strict
    // comparison below keeps the earlier candidate on ties.
    const Point c = rect.clamp(p, 0);
    const std::array<std::pair<double, Point>, 4> candidates{{
        {c.x - rect.minX(), {rect.minX(), c.y}},
        {rect.maxX() - c.x, {rect.maxX(), c.y}},
        {c.y - rect.minY(), {c.x, rect.minY()}},
        {rect.maxY() - c.y, {c.x, rect.maxY()}},
    }};
    auto nearest = candidates.front();
    for (const auto& candidate : candidates) {
        if (candidate.first < nearest.first) nearest = candidate;
    }
    return nearest.second;
}

double perimeterParameter(const Rect& rect, Point p) {
    const double w = rect.width();
    const double h = rect.height();
    // The parameter runs along the minY side to maxX, up the maxX side, back along maxY, then down
    // the minX side. With w 100, a point on the maxX side 20 above minY gives 120. A point on no
    // side within 0.5 falls to the last formula.
    if (std::abs(p.y - rect.minY()) < sideTolerance) return p.x - rect.minX();
    if (std::abs(p.x - rect.maxX()) < sideTolerance) return w + (p.y - rect.minY());
    if (std::abs(p.y - rect.maxY()) < sideTolerance) return w + h + (rect.maxX() - p.x);
    return 2 * w + h + (rect.maxY() - p.y);
}

std::vector<Point> perimeterCorners(const Rect& rect, Point from, Point to) {
    const double w = rect.width();
    const double h = rect.height();
    const double perimeter = 2 * (w + h);
    const double s = perimeterParameter(rect, from);
    const double e = perimeterParameter(rect, to);
    // forward is the walk toward increasing parameter. With perimeter 300, s = 10 and e = 250,
    // forward is 240, more than half, so the walk turns the other way with travel 60.
    const double forward = std::fmod(e - s + perimeter, perimeter);
    const bool clockwise = forward > perimeter / 2;
    const double travel = clockwise ? perimeter - forward : forward;

    const std::array<std::pair<double, Point>, 4> corners{{
        {0, {rect.minX(), rect.minY()}},
        {w, {rect.maxX(), rect.minY()}},
        {w + h, {rect.maxX(), rect.maxY()}},
        {2 * w + h, {rect.minX(), rect.maxY()}},
    }};
    std::vector<std::pair<double, Point>> passed;
    for (const auto& [parameter, corner] : corners) {
        // offset is each corner's distance from s in the chosen direction.
        const double offset = clockwise ? std::fmod(s - parameter + perimeter, perimeter)
                                        : std::fmod(parameter - s + perimeter, perimeter);
        // Corners within 0.5 of either end are left out, so an end lying on a corner is not
        // repeated.
        if (offset > cornerKeepout && offset < travel - cornerKeepout) passed.emplace_back(offset, corner);
    }
    // Sorting by offset puts the corners in walking order.
    std::stable_sort(passed.begin(), passed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Point> result;
    for (const auto& entry : passed) result.push_back(entry.second);
    return result;
}

std::vector<Point> hug(Point from, Point to, const Rect& rail) {
    // The negated tests also reject a rail with NaN size.
    if (!(rail.width() > thinnestRail) || !(rail.height() > thinnestRail)) return {to};
    const Point onRailFrom = nearestPerimeterPoint(rail, from);
    const Point onRailTo = nearestPerimeterPoint(rail, to);
    if ((to - from).length() < shortestHuggedLeg) return {to};
    if ((onRailTo - to).length() > farthestFromRail) return {to};

    std::vector<Point> waypoints;
    // A start within 6 points of the rail goes straight to the corners.
    if ((onRailFrom - from).length() > smallestApproach) waypoints.push_back(onRailFrom);
    for (const Point& corner : perimeterCorners(rail, onRailFrom, onRailTo)) waypoints.push_back(corner);
    waypoints.push_back(onRailTo);
    waypoints.push_back(to);
    return waypoints;
}

std::vector<Point> edgeHuggingRoute(Point from, Point to, const ScreenTopology& topology, double margin) {
    std::vector<Point> result;
    Point cursor = from;
    for (const Point& waypoint : topology.route(from, to)) {
        // The leg's midpoint chooses the region. Without one, the leg goes straight to its
        // waypoint.
        const Point middle = Point::lerp(cursor, waypoint, 0.5);
        const auto region = topology.nearestRegion(middle);
        if (!region) {
            result.push_back(waypoint);
        } else {
            for (const Point& step : hug(cursor, waypoint, region->frameBelowMenuBar().insetBy(margin, margin))) result.push_back(step);
        }
        // The next leg starts from this waypoint.
        cursor = waypoint;
    }
    return result;
}

} // namespace grubin::PathPlanner

#include "Truck/TruckRoute.hpp"

#include <cmath>

#include "Truck/GarbageTruckRun.hpp"
#include "Truck/TruckScale.hpp"

namespace grubin {

namespace {

/// The bin counts as on a display only when more than this share of its area lies on it.
constexpr double minimumBinShare = 0.7;
/// The display must be wider than this many truck lengths.
constexpr double minimumRoadLengths = 2.2;
/// Lengths off screen at which the truck starts and ends.
constexpr double marginLengths = 0.75;
/// Lengths of free road the truck needs before backing in and after leaving the bin.
constexpr double clearanceLengths = 0.6;
/// Share of the bin's height by which the road runs above its lower edge.
constexpr double groundRise = 0.06;

const Rect* displayHolding(Point point, const std::vector<Rect>& displays) {
    for (const Rect& display : displays) {
        if (display.contains(point)) return &display;
    }
    return nullptr;
}

/// The length of the stretch two closed intervals share; 0 when they are apart or only touch.
double sharedSpan(double min1, double max1, double min2, double max2) {
    const double span = std::fmin(max1, max2) - std::fmax(min1, min2);
    return span > 0 ? span : 0;
}

bool liesMostlyOn(const Rect& bin, const Rect& display) {
    if (bin.isNull() || display.isNull()) return false;
    const double overlap = sharedSpan(bin.minX(), bin.maxX(), display.minX(), display.maxX()) *
                           sharedSpan(bin.minY(), bin.maxY(), display.minY(), display.maxY());
    return overlap > minimumBinShare * (bin.width() * bin.height());
}

bool isFinite(const TruckRoute& route) {
    const double numbers[] = {route.bin.origin.x, route.bin.origin.y, route.bin.size.width, route.bin.size.height,
                              route.ground,       route.edgeX,        route.exitX,          route.height,
                              route.length,       route.park,         route.wheelRadius,    route.pace};
    for (const double number : numbers) {
        if (!std::isfinite(number)) return false;
    }
    return true;
}

} // namespace

std::optional<TruckRoutePlan> TruckRoute::plan(const Rect& bin, const std::vector<Rect>& displays, DockSide side,
                                               const TruckProportions& art, std::optional<double> height) {
    const Rect* found = displayHolding(bin.center(), displays);
    if (!found) return std::nullopt;
    const Rect display = *found;

    const double truckHeight = height ? *height : TruckScale::height(bin, display.width(), art.length);
    if (!liesMostlyOn(bin, display)) return std::nullopt;
    const double length = art.length * truckHeight;
    if (!(display.width() > minimumRoadLengths * length)) return std::nullopt;

    // Each entry is whether the truck enters from the left edge.
    bool fromLeft[2] = {true, false};
    int directions = 1;
    switch (side) {
    case DockSide::bottom: {
        const bool rightFirst = bin.midX() - display.minX() >= display.maxX() - bin.midX();
        fromLeft[0] = !rightFirst;
        fromLeft[1] = rightFirst;
        directions = 2;
        break;
    }
    case DockSide::left: fromLeft[0] = true; break;
    case DockSide::right: fromLeft[0] = false; break;
    }

    TruckRoute route;
    route.bin = bin;
    // The road runs a little above the bin's lower edge, but never so high that the truck's roof or
    // raised arm leaves the display, nor below its bottom edge.
    route.ground = std::fmax(std::fmin(bin.minY() + groundRise * bin.height(), display.maxY() - art.top * truckHeight),
                             display.minY());
    route.height = truckHeight;
    route.length = length;
    route.park = art.park * truckHeight;
    route.wheelRadius = art.wheelRadius * truckHeight;
    route.pace = TruckScale::pace(truckHeight, display.width(), GarbageTruckRun::departureSpeed);
    route.reverses = side == DockSide::bottom;
    const double margin = marginLengths * length;
    const double clearance = clearanceLengths * length;
    // Backing in needs room to overshoot; a forward stop only needs to start off the bin.
    const double runUpNeeded = route.reverses ? clearance : 0;

    for (int i = 0; i < directions; ++i) {
        route.edgeX = fromLeft[i] ? display.minX() - margin : display.maxX() + margin;
        route.exitX = fromLeft[i] ? display.maxX() + margin : display.minX() - margin;
        const double runUp = (route.approachX() - route.edgeX) * route.heading();
        const double rollOut = (route.exitX - route.dockX()) * route.heading();
        if (runUp > runUpNeeded && rollOut > clearance) {
            // Frames at infinity can pass every test above and still give no drivable road.
            if (!isFinite(route)) return std::nullopt;
            return TruckRoutePlan{display, route};
        }
    }
    return std::nullopt;
}

} // namespace grubin

#include "Truck/TruckScale.hpp"

#include <cmath>

namespace grubin::TruckScale {

namespace {

/// Below this length per height the cap on the road would run away.
constexpr double minimumLengthPerHeight = 0.1;
/// Points; the road's cap never makes the truck lower than this.
constexpr double lowestHeight = 1;

} // namespace

double height(const Rect& bin, double road, double lengthPerHeight) {
    // fmax skips a side that is not a number; both missing leave NaN, which fails the test.
    const double side = std::fmax(bin.width(), bin.height());
    const double larger = side >= 0 ? side : 0;
    const double tile = larger < maximumTile ? larger : maximumTile;
    const double byBin = binRatio * tile;
    const double wanted = byBin > minimumHeight ? byBin : minimumHeight;

    const double perHeight = lengthPerHeight > minimumLengthPerHeight ? lengthPerHeight : minimumLengthPerHeight;
    const double byRoad = maximumRoadShare * road / perHeight;
    const double cap = byRoad > lowestHeight ? byRoad : lowestHeight;
    return wanted < cap ? wanted : cap;
}

double pace(double height, double road, double departure) {
    const double slowest = road / (crossing.upperBound * departure);
    const double fastest = road / (crossing.lowerBound * departure);
    if (height <= slowest) return slowest;
    if (height > fastest) return fastest;
    return height;
}

} // namespace grubin::TruckScale

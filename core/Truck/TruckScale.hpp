#pragma once

#include "Geometry/Rect.hpp"

namespace grubin {

/// How large the truck is drawn for a bin and a road, and how fast it moves at that size.
namespace TruckScale {

/// The truck is this many times as high as the bin's larger side.
inline constexpr double binRatio = 1.2;
/// Points; the smallest height the bin alone asks for.
inline constexpr double minimumHeight = 34;
/// Points; the bin's larger side counts as at most this.
inline constexpr double maximumTile = 128;
/// The truck's length takes at most this share of the road's width.
inline constexpr double maximumRoadShare = 0.3;

/// A closed range of seconds.
struct SecondsRange {
    double lowerBound;
    double upperBound;
};

/// How long the departing truck, at its cruise speed, takes to cross the road.
inline constexpr SecondsRange crossing{2.2, 7.5};

/// The truck's height in points for a bin frame, the road's width in points and the truck's
/// length per unit of height. Never below 1 point, even for a road of 0 or one that is not a
/// number; a bin whose sides are not numbers counts as empty.
double height(const Rect& bin, double road, double lengthPerHeight);

/// The truck's pace in points per second: its height, held so that the truck cruising at
/// `departure` × pace crosses the road within `crossing`. A road of 0 gives 0.
double pace(double height, double road, double departure);

} // namespace TruckScale

} // namespace grubin

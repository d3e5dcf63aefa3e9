#pragma once

#include <span>

#include "Foundation/Date.hpp"
#include "Geometry/Point.hpp"
#include "Models/Extermination.hpp"

namespace grubin {

// What the infestation rules and the simulation share about the two tools: how long each keeps
// the house clear, how long it recharges, and how its front travels from where the jet leaves.

/// After a use, how long the same tool cannot be used again.
constexpr TimeInterval cooldown(Extermination tool) { return tool == Extermination::spray ? 180.0 : 600.0; }

/// After a use, how long the house stays clear at least.
constexpr TimeInterval reprieve(Extermination tool) { return tool == Extermination::spray ? 600.0 : 1800.0; }

namespace ExterminationFront {

/// The fire's jet swings this far to either side of its aim, in radians.
inline constexpr double sweepAngle = 1.45;
/// The time the jet needs to swing from one side to the other.
inline constexpr TimeInterval sweepDuration = 1.1;

/// The spray spreads ever slower towards this distance, in points, without reaching it.
inline constexpr double sprayReach = 4600.0;
inline constexpr TimeInterval sprayTimeConstant = 0.85;
/// Beyond this share of the spray's reach every point is met at the same, longest delay.
inline constexpr double sprayReachShare = 0.97;
/// The fire travels steadily, in points per second.
inline constexpr double fireSpeed = 2300.0;
/// The fire reaches every point farther than fireSpeed × this at once after it.
inline constexpr TimeInterval longestFireTravel = 2.2;

} // namespace ExterminationFront

/// Where a tool's jet leaves, in global screen points, and the direction it points at, in radians
/// counter-clockwise from +x.
struct Nozzle {
    Point position;
    double aim = 0;

    friend bool operator==(const Nozzle&, const Nozzle&) = default;
};

/// The distance in points the tool's front has covered `elapsed` seconds after leaving the nozzle.
/// A negative or non-numeric time counts as 0.
double frontDistance(Extermination tool, TimeInterval elapsed);

/// The seconds until the tool's front has covered `distance` points; the farthest points are all
/// met at the same bounded delay. A negative or non-numeric distance counts as 0.
TimeInterval arrivalDelay(Extermination tool, double distance);

/// The seconds after the start of the fire's sweep at which its jet points along `bearing`: 0 at
/// the clockwise edge, half the sweep straight along `aim`; directions outside the sweep are met at
/// its nearer edge.
TimeInterval sweepTime(double bearing, double aim);

/// The seconds until the tool's front, leaving `nozzle`, reaches `point`. The spray spreads alike
/// in every direction; the fire also has to wait for its swinging jet to point there.
TimeInterval arrivalDelay(Extermination tool, Point point, const Nozzle& nozzle);

/// The seconds until the first of the nozzles' fronts reaches `point`; 0 without nozzles.
TimeInterval arrivalDelay(Extermination tool, Point point, std::span<const Nozzle> nozzles);

} // namespace grubin

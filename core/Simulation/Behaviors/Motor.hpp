#pragma once

#include <optional>

#include "Geometry/Point.hpp"

namespace grubin {

class BehaviorContext;
class InsectAgent;

/// The physics every behaviour moves its agent with. Speeds are in points per second, distances
/// in points, angles in radians, dt in seconds. The routines keep no state and allocate nothing;
/// they draw from the agent's own generator only where noted.
namespace Motor {

/// A new hop's length for a hopping flyer (one draw); infinite, without a draw, otherwise.
double hopLength(InsectAgent& agent);
/// Leaves the ground at least at `speed`; nothing when already airborne.
void takeOff(InsectAgent& agent, double speed);
/// One flight step in the species' style towards `target`, weaving by `casting` radians while
/// far. True, without moving, once the target lies within `arrival`.
bool fly(InsectAgent& agent, Point target, double speed, const BehaviorContext& context, double arrival,
         double casting);
/// Drops towards the ground at 4 altitude units per second.
void settle(InsectAgent& agent, double dt);
/// Slows a walking agent to a stop.
void brake(InsectAgent& agent, double dt);
/// Glides down straight ahead; true once on the ground.
bool land(InsectAgent& agent, double dt);
/// The leg rhythm for `distance` walked.
void advanceGait(InsectAgent& agent, double distance, double dt);
/// Turns on the spot towards `angle` at the species' turn rate.
void face(InsectAgent& agent, double angle, double dt);
/// One walking step towards `target`, meandering by `wander` (0.18 when none) until the last
/// body lengths. True, after braking, once the target lies within `arrival`.
bool crawl(InsectAgent& agent, Point target, double speed, const BehaviorContext& context, double arrival,
           std::optional<double> wander = std::nullopt);
/// One step along `waypoints`, consuming at most one point; true when none is left.
bool followRoute(InsectAgent& agent, bool flying, double speed, const BehaviorContext& context, double arrival,
                 double casting);

} // namespace Motor

} // namespace grubin

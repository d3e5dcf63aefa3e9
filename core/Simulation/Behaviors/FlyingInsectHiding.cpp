/*
 * Brings a hidden flying insect back onto the screens and lets it decide whether to stay. `emerge`
 * starts it at its hideout, or at a random entry point outside the shelter margin. It faces the
 * insect inward through the doorway there and picks a hover point a little inside.
 * `updateEmerging` then steps through `agent.emergence`: peeking along the route to that point,
 * then frozen or creeping in an orbit around it until the activity times out. After that the
 * insect either withdraws towards the hideout or starts exploring. `hideAgain` ends a withdrawal
 * by stopping the insect in a hiding activity whose length grows with its wariness.
 */
#include <cmath>
#include <limits>

#include "Simulation/Behaviors/BehaviorContext.hpp"
#include "Simulation/Behaviors/FlyingInsectBehavior.hpp"
#include "Simulation/Behaviors/Motor.hpp"
#include "Simulation/InsectAgent.hpp"

// Coming back from a hideout beyond the screen edge: flying in, hovering warily, and either
// coming out or darting back to hide again.

namespace grubin {

namespace {

using Activity = InsectAgent::Activity;
using Emergence = InsectAgent::Emergence;

// Used as a hop budget that `fly`'s per-step subtraction can never use up.
constexpr double infinity = std::numeric_limits<double>::infinity();

constexpr double returnSpeedShare = 0.4;        // of the cruise speed, on reappearing
// Example: a lateral draw of 40 and a depth draw of 100 put the hover point 100 points inward from
// the doorway's edge and 40 points along its perpendicular, before clamping.
constexpr double doorwaySpread[2] = {-90, 90};  // points to either side of the doorway
constexpr double doorwayDepth[2] = {70, 150};   // points inside the screens
constexpr double hoverInset = 30;
constexpr double emergingTime = 20;             // seconds; only the hover keeps its own time

constexpr double peekingShare = 0.55;
constexpr double peekingArrival = 8;
// Example: wariness 0.5 gives a factor of 1, so 2 to 4.5 s; wariness 0 halves it to 1 to 2.25 s.
constexpr double hoverTime[2] = {2, 4.5};       // seconds, times wariness + 0.5
constexpr double warinessBase = 0.5;
constexpr double hoverRate = 1.3;               // radians per second
constexpr double hoverRadius = 10;              // points, plus 8 × sin(2 t)
constexpr double hoverBreath = 8;
constexpr double hoverShare = 0.35;
constexpr double hoverArrival = 3;
// Example: wariness 0.6 gives a 30% chance of darting back.
constexpr double withdrawalChance = 0.5;        // times the wariness
constexpr double withdrawingShare = 1.3;
constexpr double withdrawingArrival = 12;
// The withdrawal also ends once the insect is outside by the shelter margin minus 30, so it need
// not reach the hideout exactly.
constexpr double shelterReturnSlack = 30;       // points less than the shelter margin
// Example: wariness 1 gives 3 to 9 s of hiding.
constexpr double hidingAgain[2] = {2, 6};       // seconds, times wariness + 0.5

} // namespace

void FlyingInsectBehavior::emerge(InsectAgent& agent, const BehaviorContext& context) {
    const ScreenTopology& topology = context.topology();
    // A remembered hideout wins; otherwise a fresh entry point is drawn with the same margin that
    // is used when withdrawing.
    const Point start =
        agent.hideout ? *agent.hideout : topology.randomEntry(agent.random, shelterMargin(agent), std::nullopt).outside;
    const auto doorway = context.doorway(start);

    agent.position = start;
    // Faces along the doorway's inward direction, so the first steps carry it into the screens.
    agent.heading = std::atan2(doorway.inward.dy, doorway.inward.dx);
    agent.isEntering = true;
    agent.isAirborne = true;
    // Starts at full flight height, the level `fly` keeps smoothing towards.
    agent.altitude = 1;
    agent.speed = returnSpeedShare * agent.profile.cruiseSpeed;
    agent.hopBudget = infinity;

    const double lateral = agent.random.range(doorwaySpread[0], doorwaySpread[1]);
    const double depth = agent.random.range(doorwayDepth[0], doorwayDepth[1]);
    const Point hover = doorway.edge + doorway.inward * depth + doorway.inward.perpendicular() * lateral;
    // Clamping keeps the hover point 30 points inside the screens even when the random offset
    // would push it past an edge.
    agent.anchor = topology.clamp(hover, hoverInset);
    // `followRoute` consumes these waypoints during peeking.
    agent.waypoints = topology.route(start, agent.anchor);
    agent.setActivity(Activity::emerging, emergingTime);
    agent.emergence = Emergence::peeking;
}

void FlyingInsectBehavior::updateEmerging(InsectAgent& agent, const BehaviorContext& context) {
    const double cruise = agent.profile.cruiseSpeed;
    switch (agent.emergence) {
    case Emergence::peeking:
        // Returns true only once the last waypoint is reached; casting 0 means no weave.
        if (Motor::followRoute(agent, true, peekingShare * cruise, context, peekingArrival, 0)) {
            agent.emergence = Emergence::frozen;
            // A random phase makes insects that reach their hover point together circle it out of
            // step.
            agent.orbitAngle = agent.random.angle();
            const double hover = agent.random.range(hoverTime[0], hoverTime[1]) * (agent.wariness + warinessBase);
            // Resetting the activity restarts its clock, so the timeout below measures only the
            // hover.
            agent.setActivity(Activity::emerging, hover);
        }
        return;
    case Emergence::frozen:
    case Emergence::creeping: {
        agent.orbitAngle = agent.orbitAngle + hoverRate * context.dt;
        // The radius swings between 2 and 18 points, driven by the shared simulation time.
        const double r = hoverRadius + hoverBreath * std::sin(2 * context.time);
        Motor::fly(agent, agent.anchor.moved(agent.orbitAngle, r), hoverShare * cruise, context, hoverArrival, 0);
        if (!agent.hasTimedOut()) return;
        // An insect without a hideout always goes on to explore.
        if (agent.hideout && agent.random.chance(withdrawalChance * agent.wariness)) {
            agent.emergence = Emergence::withdrawing;
            // A single waypoint sends it straight back, with no route around the screens.
            agent.waypoints = {*agent.hideout};
            return;
        }
        // Cleared before exploring, so the insect no longer counts as entering.
        agent.isEntering = false;
        explore(agent, context, agent.threatOrigin, false);
        return;
    }
    case Emergence::withdrawing: {
        const bool arrived = Motor::followRoute(agent, true, withdrawingShare * cruise, context, withdrawingArrival, 0);
        if (arrived || context.topology().isOutside(agent.position, shelterMargin(agent) - shelterReturnSlack)) {
            // Runs whether the insect arrived or only crossed the relaxed margin.
            hideAgain(agent);
        }
        return;
    }
    }
}

// Only speed and activity change; the position stays wherever the withdrawal ended.
void FlyingInsectBehavior::hideAgain(InsectAgent& agent) {
    agent.speed = 0;
    const double duration = agent.random.range(hidingAgain[0], hidingAgain[1]) * (agent.wariness + warinessBase);
    agent.setActivity(Activity::hiding, duration);
}

} // namespace grubin

// The fearful half of the cockroach: bolting, hiding beyond an outer edge and coming back out.

#include <cmath>
#include <vector>

#include "Foundation/ClosedRange.hpp"
#include "Geometry/Angle.hpp"
#include "Simulation/Behaviors/BehaviorContext.hpp"
#include "Simulation/Behaviors/CockroachBehavior.hpp"
#include "Simulation/Behaviors/Motor.hpp"
#include "Simulation/InsectAgent.hpp"
#include "Simulation/PathPlanner.hpp"

namespace grubin {

namespace {

using Activity = InsectAgent::Activity;
using Emergence = InsectAgent::Emergence;

// Every bolt waypoint except the final hideout goes through onScreens with this inset, so the
// first leg and the jinks stay inside a display while the hideout itself may lie beyond an edge.
constexpr double boltInset = 0.5;                   // body lengths inside the displays
// At this distance from the threat the escape vector gives no usable angle, so bolt picks a random
// direction in (-pi, pi) instead.
constexpr double coincidence = 0.5;                 // points: a threat this close has no direction
// The first leg runs this many body lengths along the escape angle, bent by a Gaussian draw times
// firstLegSpread; with a 10-point body it ends 40 points away before clamping.
constexpr double firstLeg = 4;                      // body lengths
constexpr double firstLegSpread = 0.6;              // radians per standard deviation
// Each jink turns left or right with even odds by an angle from this range and runs a length from
// jinkLength, starting from the previous waypoint.
constexpr ClosedRange<double> jinkAngle{0.5, 1.1};  // radians off the escape direction
constexpr ClosedRange<double> jinkLength{1.8, 3.2}; // body lengths
// Passed to context.shelter, which is consulted only by a panicking bolt with no explicit target.
constexpr double shelterReach = 320;                // points
constexpr double hideMargin = 1.5;                  // body lengths beyond the edge
constexpr double boltLength = 30;                   // seconds; the route ends the bolt
// At the start of a bolt the speed is raised to walkPace times 3 (panic) or 2 (startle); an agent
// already faster keeps its speed.
constexpr double panicBurst = 3;                    // walk paces at the start of a bolt
constexpr double startleBurst = 2;
// Multiplies the run-to-walk ratio in updateFleeing only while isPanicking is set.
constexpr double panicSpeedup = 1.12;
constexpr double boltReach = 4.0;                   // points
// Only panic adds jinks; startles and bolts out of emerging run a straight first leg to the
// hideout.
constexpr int panicJinks = 2;

// Hiding.
constexpr double dayHiding = 1.6;                   // times as long at 14:00
// With the nocturnal rhythm on, the hiding time is multiplied by 1.6 - 1.1 * nightFactor: 1.6 at
// nightFactor 0 and 0.5 at nightFactor 1; with it off the multiplier is 1.
constexpr double nightShortening = 1.1;             // taken off at full night
// Wariness above this keeps the hideout and hides for shelterDuration; at or below it the hideout
// is forgotten and the agent rests for a restTime draw, then enters instead of emerging.
constexpr double hideoutWariness = 0.2;             // above it the cockroach comes back to its hideout
constexpr double shortestShelter = 3;               // seconds

// Emerging.
constexpr double emergingLength = 90;               // seconds
// The anchor sits this many body lengths along door.inward from the doorway edge.
constexpr ClosedRange<double> peekDepth{0.05, 0.30}; // body lengths inside the edge
// A fully wary agent (wariness 1, as panic sets it) freezes 1.5 times the drawn span; one with
// wariness 0 freezes half of it.
constexpr double freezeWariness = 0.5;              // every freeze lasts (0.5 + w) times a span
constexpr double peekPace = 0.45;
constexpr double peekReach = 2.0;                   // points
constexpr ClosedRange<double> peekFreeze{2, 5};     // seconds
constexpr double withdrawPace = 1.6;
constexpr double withdrawReach = 4.0;
constexpr ClosedRange<double> withdrawnHiding{2, 6}; // seconds
// Each creeping frame freezes with chance dt * (0.4 + 1.2 * w); at w = 0.5 and dt = 1/60 that is
// 1/60, about one freeze per second.
constexpr double creepFreezeBase = 0.4;             // per second
constexpr double creepFreezeWariness = 1.2;
constexpr ClosedRange<double> creepFreeze{0.6, 2.2}; // seconds
// Creeping pace is (1.3 - 0.6 * w) walk paces: 1.3 when bold, 0.7 at wariness 1.
constexpr double creepPaceBase = 1.3;
constexpr double creepPaceWariness = 0.6;
constexpr double creepReach = 4.0;
constexpr ClosedRange<double> creepEndFreeze{1, 3}; // seconds
// A frozen agent within this many body lengths of its hideout's doorway edge may withdraw, with
// chance 0.6 * w; at w = 1 that is 60%.
constexpr double doorwayReach = 1.2;                // body lengths
constexpr double withdrawChance = 0.6;              // times wariness
constexpr double boldWariness = 0.3;                // below it the cockroach goes to the site
// The creep rail is the region below the menu bar, inset on every side by this many body lengths.
constexpr double creepMargin = 0.45;                // body lengths inside the display's border
constexpr ClosedRange<double> creepLength{60, 180}; // points
// Tolerance for deciding that the nearest rail point lies on the top or bottom edge.
constexpr double onHorizontalEdge = 1;              // points

double freezeScale(const InsectAgent& agent) { return freezeWariness + agent.wariness; }

} // namespace

// Startles are ignored while fleeing, hiding or departing; an emerging cockroach bolts back to its
// own hideout, any other bolts without jinks and lets bolt choose the hideout.
void CockroachBehavior::startle(InsectAgent& agent, Point from, double, const BehaviorContext& context) {
    switch (agent.activity) {
    case Activity::fleeing:
    case Activity::hiding:
    case Activity::departing: return;
    case Activity::emerging: bolt(agent, from, context, agent.hideout, 0); return;
    default: bolt(agent, from, context, std::nullopt, 0); return;
    }
}

// A second panic during a panicked flight, or any panic while hiding or departing, changes
// nothing.
void CockroachBehavior::panic(InsectAgent& agent, Point from, const BehaviorContext& context) {
    if (agent.activity == Activity::fleeing && agent.isPanicking) return;
    if (agent.activity == Activity::hiding || agent.activity == Activity::departing) return;
    // Set before bolt, which reads isPanicking to pick a shelter and the larger burst.
    agent.wariness = 1;
    agent.isPanicking = true;
    if (agent.activity == Activity::emerging) {
        bolt(agent, from, context, agent.hideout, 0);
    } else {
        bolt(agent, from, context, std::nullopt, panicJinks);
    }
}

void CockroachBehavior::bolt(InsectAgent& agent, Point from, const BehaviorContext& context,
                             std::optional<Point> toward, int jinks) const {
    const ScreenTopology& screens = context.topology();
    const double body = agent.bodyLength;
    const auto onScreens = [&](Point p) { return screens.clamp(p, boltInset * body); };

    // A bolt cancels grooming and retracts the mouth at once.
    agent.grooming = GroomingAction::none;
    agent.mouthExtension = 0;

    Vector escape = agent.position - from;
    // Vector::fromAngle with length 1 gives a unit escape direction when the threat coincides with
    // the agent.
    if (escape.length() < coincidence) escape = Vector::fromAngle(agent.random.range(-Angle::pi, Angle::pi), 1);
    const double a = escape.angle();

    std::vector<Point> route;
    // The first waypoint is drawn from the agent's position; each jink then builds on
    // route.back().
    route.push_back(onScreens(agent.position.moved(a + firstLegSpread * agent.random.gaussian(), firstLeg * body)));
    for (int jink = 0; jink < jinks; ++jink) {
        const double side = agent.random.chance(0.5) ? 1 : -1;
        const double phi = a + side * agent.random.range(jinkAngle);
        const double d = body * agent.random.range(jinkLength);
        route.push_back(onScreens(route.back().moved(phi, d)));
    }

    Point hideout;
    // Target precedence: an explicit toward point, then a shelter when panicking, otherwise the
    // exit point beyond the display edge nearest to the route's last waypoint.
    if (toward) {
        hideout = *toward;
    } else if (agent.isPanicking) {
        hideout = context.shelter(agent, from, shelterReach, hideMargin * body);
    } else {
        hideout = screens.exitPoint(route.back(), hideMargin * body);
    }
    // Stored so that beginHiding, updateHiding and emerge can reuse the same spot.
    agent.hideout = hideout;
    route.push_back(hideout);
    agent.waypoints = std::move(route);
    // boltLength only bounds the activity; the flight normally ends when scuttle finishes the
    // route.
    agent.setActivity(Activity::fleeing, boltLength);

    const double burst = agent.walkPace() * (agent.isPanicking ? panicBurst : startleBurst);
    if (agent.speed < burst) agent.speed = burst;
}

void CockroachBehavior::updateFleeing(InsectAgent& agent, const BehaviorContext& context) const {
    // Panic multiplies the run-to-walk speed ratio by 1.12.
    const double factor = agent.profile.runSpeed / agent.profile.walkSpeed * (agent.isPanicking ? panicSpeedup : 1);
    // A true result from scuttle switches the agent to hiding.
    if (scuttle(agent, context, factor, boltReach, false)) beginHiding(agent, context);
}

void CockroachBehavior::beginHiding(InsectAgent& agent, const BehaviorContext& context) const {
    const double m =
        context.world.tuning.nocturnalRhythm ? dayHiding - nightShortening * context.world.nightFactor : 1;
    // Clearing isPanicking here lets the next panic start a bolt again, since panic returns early
    // only during a panicked flight.
    agent.resumeActivity.reset();
    agent.isPanicking = false;
    double h;
    if (agent.wariness > hideoutWariness) {
        h = agent.shelterDuration();
        // Shelter time never drops below 3 seconds before the day/night multiplier.
        if (h < shortestShelter) h = shortestShelter;
    } else {
        agent.hideout.reset();
        h = agent.random.range(agent.profile.restTime);
    }
    // Example: h = 4 at nightFactor 1 with the rhythm on gives 0.5 * 4 = 2 seconds.
    agent.setActivity(Activity::hiding, m * h);
    agent.speed = 0;
}

void CockroachBehavior::updateHiding(InsectAgent& agent, const BehaviorContext& context) {
    agent.speed = 0;
    // A dismissed agent vanishes from its hiding place without emerging.
    if (agent.isDismissed) {
        agent.isGone = true;
        return;
    }
    // A scattered site holds every hidden agent in place past its timeout.
    if (!agent.hasTimedOut() || context.isSiteScattered) return;
    // Only a wary agent with a remembered hideout peeks out of it; the rest forget it and enter
    // anew.
    if (agent.wariness > hideoutWariness && agent.hideout) {
        emerge(agent, *agent.hideout, context);
    } else {
        agent.hideout.reset();
        enter(agent, context);
    }
}

void CockroachBehavior::emerge(InsectAgent& agent, Point hideout, const BehaviorContext& context) const {
    const BehaviorContext::Doorway door = context.doorway(hideout);
    // The agent appears at the hideout, facing inward through the doorway, and is marked as
    // entering.
    agent.position = hideout;
    agent.heading = door.inward.angle();
    agent.isEntering = true;
    agent.setActivity(Activity::emerging, emergingLength);
    agent.emergence = Emergence::peeking;
    // A 10-point body with a depth draw of 0.2 puts the anchor 2 inward-vector lengths past the
    // edge.
    agent.anchor = door.edge + door.inward * agent.bodyLength * agent.random.range(peekDepth);
    agent.waypoints = {agent.anchor};
}

// Only records the pause; the frozen branch of updateEmerging brakes and waits until pauseUntil.
void CockroachBehavior::freeze(InsectAgent& agent, const BehaviorContext& context, double length) const {
    agent.emergence = Emergence::frozen;
    agent.pauseUntil = context.time + length;
    agent.speed = 0;
}

void CockroachBehavior::updateEmerging(InsectAgent& agent, const BehaviorContext& context) const {
    const double w = agent.wariness;
    const double pace = agent.walkPace();
    switch (agent.emergence) {
    case Emergence::peeking:
        // Peeking walks slowly to the anchor and freezes on arrival.
        if (Motor::followRoute(agent, false, peekPace * pace, context, peekReach, 0)) {
            freeze(agent, context, freezeScale(agent) * agent.random.range(peekFreeze));
        }
        return;
    case Emergence::withdrawing:
        if (Motor::followRoute(agent, false, withdrawPace * pace, context, withdrawReach, 0)) {
            // After withdrawing the agent hides 2 to 6 seconds, scaled by wariness; updateHiding
            // then decides again whether to emerge.
            agent.setActivity(Activity::hiding, freezeScale(agent) * agent.random.range(withdrawnHiding));
            agent.speed = 0;
        }
        return;
    case Emergence::creeping:
        // The random freeze is checked before moving, so a frozen frame takes no step.
        if (agent.random.chance(context.dt * (creepFreezeBase + creepFreezeWariness * w))) {
            freeze(agent, context, freezeScale(agent) * agent.random.range(creepFreeze));
            return;
        }
        if (Motor::followRoute(agent, false, (creepPaceBase - creepPaceWariness * w) * pace, context, creepReach, 0)) {
            freeze(agent, context, freezeScale(agent) * agent.random.range(creepEndFreeze));
        }
        return;
    case Emergence::frozen: break;
    }

    // Decisions are made only after the pause ends; until then the agent just brakes.
    Motor::brake(agent, context.dt);
    if (context.time < agent.pauseUntil) return;
    // Order matters: withdrawal near the doorway is tried first, then going to the site, then
    // creeping.
    if (agent.hideout &&
        context.doorway(*agent.hideout).edge.distance(agent.position) <= doorwayReach * agent.bodyLength &&
        agent.random.chance(withdrawChance * w)) {
        agent.emergence = Emergence::withdrawing;
        agent.waypoints = {*agent.hideout};
    } else if (w < boldWariness || agent.activityClock > agent.activityLength) {
        agent.isEntering = false;
        approachSite(agent, context);
    } else {
        creep(agent, context);
    }
}

void CockroachBehavior::creep(InsectAgent& agent, const BehaviorContext& context) const {
    agent.emergence = Emergence::creeping;
    const auto region = context.topology().nearestRegion(agent.position);
    // Without a nearest region the emergence is still set to creeping and the previous waypoints
    // stay.
    if (!region) return;
    const double margin = creepMargin * agent.bodyLength;
    const Rect rail = region->frameBelowMenuBar().insetBy(margin, margin);
    const Point p = PathPlanner::nearestPerimeterPoint(rail, agent.position);
    // Example: rail minY 100 and p.y 100.5 counts as the top edge, so the creep runs along x.
    const bool horizontal =
        std::abs(p.y - rail.minY()) <= onHorizontalEdge || std::abs(p.y - rail.maxY()) <= onHorizontalEdge;
    const double direction = agent.random.chance(0.5) ? 1 : -1;
    const double length = agent.random.range(creepLength);
    const Point q = horizontal ? Point{p.x + direction * length, p.y} : Point{p.x, p.y + direction * length};
    // The creep first steps onto the rail at p, then slides 60 to 180 points along that edge in a
    // random direction, clamped to the rail's corners.
    agent.waypoints = {p, rail.clamp(q, 0)};
}

} // namespace grubin

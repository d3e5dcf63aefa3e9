/*
 * Drives each cockroach through a loop of arriving, feeding, patrolling and departing, with
 * fleeing, hiding and emerging alongside. update dispatches on the agent's activity. Every
 * activity but feeding raises hunger toward 1, and any activity it does not list restarts the
 * approach. Routes come from edge-hugging paths and are walked by scuttle, which adds random
 * freezes through pauseUntil and scales speed by boldness. Anchor, waypoints, pauseUntil,
 * nextDecisionAt and resumeActivity carry state between calls. A patrol started with thenHide
 * marks resumeActivity as hiding, so the end of that leg leads into beginHiding.
 */
#include "Simulation/Behaviors/CockroachBehavior.hpp"

#include <cmath>

#include "Foundation/ClosedRange.hpp"
#include "Geometry/Angle.hpp"
#include "Geometry/Scalar.hpp"
#include "Simulation/Behaviors/BehaviorContext.hpp"
#include "Simulation/Behaviors/Motor.hpp"
#include "Simulation/Behaviors/SiteEntry.hpp"
#include "Simulation/InsectAgent.hpp"
#include "Simulation/PathPlanner.hpp"

namespace grubin {

namespace {

using Activity = InsectAgent::Activity;

// These margins are in body lengths and are multiplied by agent.bodyLength where used.
constexpr double entryMargin = 1.2;                 // body lengths beyond the edge
constexpr double edgeMargin = 0.45;                 // body lengths from the display border
constexpr double exitMargin = 1.5;                  // body lengths beyond the edge

constexpr double arrivalLength = 120;               // seconds
// A pause drawn by approachSite, so the roach stands still a moment before its first run.
constexpr ClosedRange<double> firstFreeze{0.3, 1.2}; // seconds before the first run

// Boldness.
constexpr double dayBoldness = 0.75;
// Example: with the rhythm on, boldness is 0.75 by day and 0.75 + 0.35 = 1.1 at full night; with
// it off it is 1.
constexpr double nightBoldness = 0.35;              // added at full night

// Stop-and-go.
constexpr double freezeRate = 0.5;                  // per second of running
// Freeze length is (1.25 − 0.4 × boldness) times a draw from freezeSpan: at boldness 1.1 that is
// 0.81 × 0.25…1.5, about 0.2 to 1.2 seconds.
constexpr double freezeBase = 1.25;
constexpr double freezeBoldness = 0.4;
constexpr ClosedRange<double> freezeSpan{0.25, 1.5};

// Speeds in walk paces, arrival distances in points.
constexpr double arrivingPace = 1.5;
constexpr double arrivingReach = 3.0;
constexpr double patrolPace = 1.8;
constexpr double retreatPace = 2.2;
constexpr double patrolReach = 4.0;
constexpr double departingPace = 2.4;
constexpr double departingReach = 4.0;

// Feeding.
constexpr double hungerRelief = 20;                 // seconds to eat away full hunger
// Both thresholds apply to one unit draw: below 0.3 the roach shifts, 0.3 to 0.5 it grooms, above
// that it eats. That makes 30 %, 20 % and 50 %.
constexpr double shiftChance = 0.3;
constexpr double groomChance = 0.5;                 // upper end of the grooming draw
constexpr ClosedRange<double> shiftDistance{0.3, 0.9}; // body lengths
constexpr double siteInset = 2;                     // points
constexpr ClosedRange<double> shiftPause{1.0, 2.5}; // seconds to the next decision
constexpr ClosedRange<double> groomPause{2.0, 4.0};
constexpr ClosedRange<double> eatPause{1.5, 4.5};
constexpr double feedingPace = 0.5;
constexpr double feedingReach = 1.5;                // points
constexpr double chewRate = 7;                      // radians per second
constexpr double mouthRate = 10;
constexpr double hideAfterMeal = 0.55;

// Patrol.
constexpr double patrolLength = 90;                 // seconds
constexpr double fleeDistance = 200;                // points away from the cursor
constexpr double perchChance = 0.35;
constexpr ClosedRange<double> perchSpan{0.1, 0.9};
constexpr double farthestTour = 900;                // points
// A target more than 900 points away is redrawn up to four times; the last draw is kept whatever
// its distance.
constexpr int tourRedraws = 4;
constexpr double borderInset = 0.5;                 // body lengths inside the visible frame
constexpr ClosedRange<double> decisionWait{1.5, 5.0}; // seconds at the end of a leg
constexpr double returnHunger = 0.6;
constexpr double hideAfterTour = 0.5;

// Departure.
constexpr double departingLength = 40;              // seconds

} // namespace

// Starts 1.2 body lengths beyond the site-side edge, then heads in along an edge route.
void CockroachBehavior::enter(InsectAgent& agent, const BehaviorContext& context) {
    placeAtSiteEntry(agent, context, entryMargin * agent.bodyLength);
    approachSite(agent, context);
}

void CockroachBehavior::update(InsectAgent& agent, const BehaviorContext& context) {
    // Feeding lowers hunger itself, so it skips the rise below.
    if (agent.activity == Activity::feeding) {
        updateFeeding(agent, context);
        return;
    }
    agent.hunger = agent.hunger + agent.profile.hungerRate * context.dt;
    // Hunger is capped at 1.
    if (agent.hunger > 1) agent.hunger = 1;
    switch (agent.activity) {
    case Activity::arriving: updateArriving(agent, context); break;
    case Activity::exploring: updatePatrol(agent, context); break;
    case Activity::fleeing: updateFleeing(agent, context); break;
    case Activity::departing: updateDeparting(agent, context); break;
    case Activity::hiding: updateHiding(agent, context); break;
    case Activity::emerging: updateEmerging(agent, context); break;
    // Any activity not listed restarts the approach to the site.
    default: approachSite(agent, context); break;
    }
}

void CockroachBehavior::dismiss(InsectAgent& agent, const BehaviorContext& context) {
    agent.isDismissed = true;
    agent.isPanicking = false;
    // A hiding roach is removed at once. Any other one heads for an exit point 1.5 body lengths
    // past the edge, with 40 seconds to get there.
    if (agent.activity == Activity::hiding) {
        agent.isGone = true;
        return;
    }
    agent.setActivity(Activity::departing, departingLength);
    agent.waypoints = {context.topology().exitPoint(agent.position, exitMargin * agent.bodyLength)};
}

void CockroachBehavior::recall(InsectAgent& agent, const BehaviorContext& context) {
    agent.isDismissed = false;
    // Only a departing roach turns back; any other keeps what it was doing.
    if (agent.activity == Activity::departing) approachSite(agent, context);
}

bool CockroachBehavior::mayBeOffscreen(const InsectAgent& agent) const {
    switch (agent.activity) {
    case Activity::fleeing:
    case Activity::departing:
    case Activity::hiding:
    case Activity::emerging: return true;
    // Exploring counts only on a leg that ends in hiding, since that leg leads past an outer edge.
    case Activity::exploring: return agent.resumeActivity == Activity::hiding;
    default: return false;
    }
}

void CockroachBehavior::approachSite(InsectAgent& agent, const BehaviorContext& context) const {
    agent.setActivity(Activity::arriving, arrivalLength);
    agent.anchor = context.site().feedingSpot(agent.random);
    agent.waypoints =
        PathPlanner::edgeHuggingRoute(agent.position, agent.anchor, context.topology(), edgeMargin * agent.bodyLength);
    // Sets the first freeze after a new approach.
    agent.pauseUntil = context.time + agent.random.range(firstFreeze);
}

double CockroachBehavior::boldness(const BehaviorContext& context) {
    if (!context.world.tuning.nocturnalRhythm) return 1;
    return dayBoldness + nightBoldness * context.world.nightFactor;
}

bool CockroachBehavior::scuttle(InsectAgent& agent, const BehaviorContext& context, double speedFactor,
                                double arrival, bool freezes) const {
    const double bold = boldness(context);
    if (freezes) {
        // While frozen the roach brakes and reports the route done only if it already is, so a
        // finished route still ends during a freeze.
        if (agent.pauseUntil > context.time) {
            Motor::brake(agent, context.dt);
            return agent.waypoints.empty();
        }
        // The chance scales with dt, giving about 0.5 freezes per second of running whatever the
        // sub-step length.
        if (agent.random.chance(freezeRate * context.dt)) {
            agent.pauseUntil = context.time + (freezeBase - freezeBoldness * bold) * agent.random.range(freezeSpan);
        }
    }
    // Speed is the walk pace × factor × boldness: on patrol at full night, 1.8 × 1.1 = 1.98 walk
    // paces.
    return Motor::followRoute(agent, false, agent.walkPace() * speedFactor * bold, context, arrival, 0);
}

void CockroachBehavior::updateArriving(InsectAgent& agent, const BehaviorContext& context) const {
    // A scattered site, or more than 120 seconds spent arriving, sends the roach on a patrol that
    // ends in hiding.
    if (context.isSiteScattered || agent.hasTimedOut()) {
        patrol(agent, context, true);
        return;
    }
    // If the site has moved so that the anchor lies outside it, beyond the body-length tolerance,
    // the roach draws a new spot and a new route.
    if (!context.site().contains(agent.anchor, agent.bodyLength)) {
        approachSite(agent, context);
        return;
    }
    if (!scuttle(agent, context, arrivingPace, arrivingReach, true)) return;
        agent.setActivity(Activity::feeding, agent.random.range(agent.profile.feedingTime));
    // Setting the pause to now makes feeding choose its first action on the next update.
    agent.pauseUntil = context.time;
}

void CockroachBehavior::updateFeeding(InsectAgent& agent, const BehaviorContext& context) {
    const double dt = context.dt;
    // A scattered site startles a feeding roach from the site centre at full strength.
    if (context.isSiteScattered) {
        startle(agent, context.site().center(), 1, context);
        return;
    }
    // Twenty seconds eat away full hunger: from 0.6, hunger reaches 0 after 12 seconds.
    agent.hunger = agent.hunger - dt / hungerRelief;
    if (agent.hunger < 0) agent.hunger = 0;

    // A new choice is made each time the previous pause expires.
    if (agent.pauseUntil <= context.time) {
        agent.grooming = GroomingAction::none;
        const double u = agent.random.unit();
        if (u < shiftChance) {
            const double a = agent.random.range(-Angle::pi, Angle::pi);
            const double d = agent.bodyLength * agent.random.range(shiftDistance);
            // The shifted spot is kept 2 points inside the site frame.
            agent.anchor = context.site().frame().clamp(agent.position.moved(a, d), siteInset);
            agent.pauseUntil = context.time + agent.random.range(shiftPause);
        } else if (u < groomChance) {
            agent.grooming = GroomingAction::antenna;
            agent.anchor = agent.position;
            agent.pauseUntil = context.time + agent.random.range(groomPause);
        } else {
            agent.anchor = agent.position;
            agent.pauseUntil = context.time + agent.random.range(eatPause);
        }
    }

    // The roach walks only when not grooming and more than 1.5 points from its anchor; otherwise
    // it stands and chews.
    if (agent.grooming == GroomingAction::none && agent.position.distance(agent.anchor) > feedingReach) {
        Motor::crawl(agent, agent.anchor, feedingPace * agent.walkPace(), context, feedingReach);
        agent.mouthExtension = 0;
    } else {
        Motor::brake(agent, dt);
        // Chewing swings between 0 and 1 at 7 rad/s, one cycle about every 0.9 seconds; grooming
        // keeps the mouth closed.
        const double chew = agent.grooming == GroomingAction::none ? (std::sin(chewRate * context.time) + 1) / 2 : 0;
        agent.mouthExtension = smoothed(agent.mouthExtension, chew, mouthRate, dt);
    }

    if (agent.hasTimedOut()) {
        agent.mouthExtension = 0;
        // After a meal, 55 % of roaches patrol toward a hideout.
        patrol(agent, context, agent.random.chance(hideAfterMeal));
    }
}

void CockroachBehavior::patrol(InsectAgent& agent, const BehaviorContext& context, bool thenHide) const {
    const ScreenTopology& screens = context.topology();
    const double body = agent.bodyLength;
    agent.setActivity(Activity::exploring, patrolLength);
    // Zero means no end-of-leg wait is running; updatePatrol starts one when the leg is done.
    agent.nextDecisionAt = 0;

    Point target;
    if (thenHide) {
        agent.resumeActivity = Activity::hiding;
        // Runs 200 points away from the cursor, clamped onto the displays, then pushed 1.5 body
        // lengths past the nearest outer edge.
        const Vector away = (agent.position - context.world.cursor.position).normalized();
        const Point flight = screens.clamp(agent.position + away * fleeDistance, 0);
        target = screens.exitPoint(flight, exitMargin * body);
    } else {
        agent.resumeActivity.reset();
        const auto& perches = context.world.perches;
        std::optional<Point> onPerch;
        // A perch is used only if one exists and a 35 % draw passes. The roach aims 10 to 90 % of
        // the way along it, clamped a body length inside the displays.
        if (const auto perch = agent.random.element(perches)) {
            if (agent.random.chance(perchChance)) {
                onPerch = screens.clamp(perch->point(agent.random.range(perchSpan)), body);
            }
        }
        if (onPerch) {
            target = *onPerch;
        } else {
            Point point = screens.randomPoint(agent.random, body);
            for (int pass = 0; pass < tourRedraws; ++pass) {
                if (point.distance(agent.position) > farthestTour) point = screens.randomPoint(agent.random, body);
            }
            target = point;
            if (const auto region = screens.nearestRegion(point)) {
                const double inset = borderInset * body;
                // The target snaps to the nearest point on its display's visible border, inset
                // half a body length, so patrols follow display edges.
                target = PathPlanner::nearestPerimeterPoint(region->visibleFrame.insetBy(inset, inset), point);
            }
        }
    }
    agent.anchor = target;
    agent.waypoints = PathPlanner::edgeHuggingRoute(agent.position, target, screens, edgeMargin * body);
}

void CockroachBehavior::updatePatrol(InsectAgent& agent, const BehaviorContext& context) const {
    if (agent.resumeActivity == Activity::hiding) {
        // A leg toward a hideout runs at retreat pace and ends in beginHiding.
        if (scuttle(agent, context, retreatPace, patrolReach, true)) {
            beginHiding(agent, context);
            return;
        }
    } else if (scuttle(agent, context, patrolPace, patrolReach, true)) {
        // At a leg's end the roach waits 1.5 to 5 seconds once before deciding.
        if (agent.nextDecisionAt == 0) agent.nextDecisionAt = context.time + agent.random.range(decisionWait);
        if (context.time < agent.nextDecisionAt) return;
        agent.nextDecisionAt = 0;
        // Above 0.6 hunger it returns to the site unless the site is scattered; otherwise it
        // starts another patrol, half of which end in hiding.
        if (agent.hunger > returnHunger && !context.isSiteScattered) {
            approachSite(agent, context);
        } else {
            patrol(agent, context, agent.random.chance(hideAfterTour));
        }
        return;
    }
    // If the 90-second patrol runs out before the route ends, it becomes a patrol that ends in
    // hiding.
    if (agent.activityClock > agent.activityLength) patrol(agent, context, true);
}

void CockroachBehavior::updateDeparting(InsectAgent& agent, const BehaviorContext& context) const {
    // A departing roach never freezes. It is gone when its route ends, once it counts as outside
    // the displays with a body-length margin, or after 40 seconds.
    const bool done = scuttle(agent, context, departingPace, departingReach, false);
    if (done || context.topology().isOutside(agent.position, agent.bodyLength) || agent.hasTimedOut()) {
        agent.isGone = true;
    }
}

} // namespace grubin

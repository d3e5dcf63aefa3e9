/*
 * Runs each stag beetle through a chain of activities held on the agent itself. enter and recall
 * lead into approachSite; arriving plods a route to a feeding spot; feeding ends in wander;
 * wandering ends in resting; resting goes back to the site or wanders again. Every activity is
 * timed by setActivity and hasTimedOut, and walking steers by the shared anchor, waypoints and
 * pauseUntil fields. update adds hunger, runs one activity step, and then looks for rivals; the
 * display and rival steps sit beside these as private members. Panic on a display hands the agent
 * to Thanatosis, and waking up sends it wandering away from the threat.
 */
#include "Simulation/Behaviors/StagBeetleBehavior.hpp"

#include <cmath>
#include <memory>

#include "Foundation/ClosedRange.hpp"
#include "Geometry/Angle.hpp"
#include "Geometry/Scalar.hpp"
#include "Simulation/Behaviors/BehaviorContext.hpp"
#include "Simulation/Behaviors/Motor.hpp"
#include "Simulation/Behaviors/SiteEntry.hpp"
#include "Simulation/Behaviors/Thanatosis.hpp"
#include "Simulation/InsectAgent.hpp"

namespace grubin {

namespace {

using Activity = InsectAgent::Activity;

// Both margins are multiplied by the agent's bodyLength: entryMargin in enter, exitMargin in
// dismiss.
constexpr double entryMargin = 1.4;                 // body lengths beyond the edge
constexpr double exitMargin = 1.6;

// Plodding.
constexpr double pauseRate = 0.18;                  // per second of walking
// In plod, pauseRate times dt is the chance per frame of starting a pause; at dt 0.02 that is
// 0.0036.
constexpr ClosedRange<double> pauseSpan{0.8, 2.6};  // seconds

// Arrival.
constexpr double arrivalLength = 240;               // seconds
// approachSite accepts wariness equal to this value, but updateResting returns to the site only
// below it.
constexpr double calmEnough = 0.5;                  // wariness up to which it approaches the site
constexpr double arrivingPace = 1.15;               // walk paces
constexpr double arrivingReach = 3;                 // points

// Feeding.
constexpr double hungerRelief = 30;                 // seconds to eat away full hunger
// One unit draw picks the feeding move: u < 0.2 shifts, 0.2 ≤ u < 0.32 cleans (12 percent), and
// anything else stays (68 percent).
constexpr double shiftChance = 0.2;
constexpr double cleanChance = 0.32;                // upper end of the cleaning draw
constexpr ClosedRange<double> shiftDistance{0.2, 0.6}; // body lengths
constexpr double siteInset = 2;                     // points
constexpr ClosedRange<double> shiftPause{2, 4};     // seconds to the next decision
constexpr ClosedRange<double> cleanPause{2, 3.5};
constexpr ClosedRange<double> stayPause{3, 7};
constexpr double feedingPace = 0.6;
constexpr double feedingReach = 1.5;                // points
// With these values chew swings between 0.02 and 0.22 at 2.4 radians per second, and each agent's
// trailLane shifts the phase.
constexpr double chewBase = 0.12;
constexpr double chewSwing = 0.1;
constexpr double chewRate = 2.4;                    // radians per second
constexpr double feedingMouthRate = 4;

// Resting.
constexpr double restingMouthRate = 5;
// The chance per frame of starting to clean while resting is this rate times dt.
constexpr double cleaningRate = 0.06;               // per second
constexpr ClosedRange<double> cleaningSpan{2, 3.5}; // seconds
// updateResting returns to the site only when hunger is above this and wariness is below
// calmEnough.
constexpr double returnHunger = 0.5;
constexpr double wanderAwayWariness = 0.3;

// Wandering.
constexpr double wanderLength = 120;                // seconds
// This many candidates are always drawn in wander, whether or not an awayFrom point is given.
constexpr int wanderCandidates = 5;
constexpr double perchChance = 0.3;
constexpr ClosedRange<double> perchSpan{0.1, 0.9};
// Added to the y of the chosen perch point, scaled by bodyLength.
constexpr double perchLift = 0.3;                   // body lengths above the perch
constexpr ClosedRange<double> wanderDistance{120, 520}; // points
constexpr double wanderReach = 4;                   // points

// Departure and waking.
constexpr double departingLength = 90;              // seconds
constexpr double departingPace = 1.3;
constexpr double departingReach = 4;
// wakeUp draws a pause from this span so the beetle stands still for a moment after getting up.
constexpr ClosedRange<double> wakingPause{0.8, 2.0}; // seconds

} // namespace

// If approachSite finds the site unwelcome, the new arrival wanders instead of heading for a
// feeding spot.
void StagBeetleBehavior::enter(InsectAgent& agent, const BehaviorContext& context) {
    placeAtSiteEntry(agent, context, entryMargin * agent.bodyLength);
    approachSite(agent, context);
}

// Hunger grows in every activity except feeding and is capped at 1. For example, at hungerRate
// 0.01 and dt 0.5 it grows by 0.005 per frame.
void StagBeetleBehavior::update(InsectAgent& agent, const BehaviorContext& context) {
    if (agent.activity != Activity::feeding) {
        agent.hunger = agent.hunger + agent.profile.hungerRate * context.dt;
        if (agent.hunger > 1) agent.hunger = 1;
    }
    switch (agent.activity) {
    case Activity::arriving: updateArriving(agent, context); break;
    case Activity::feeding: updateFeeding(agent, context); break;
    case Activity::resting: updateResting(agent, context); break;
    case Activity::exploring: updateWandering(agent, context); break;
    case Activity::departing: updateDeparting(agent, context); break;
    case Activity::playingDead:
        if (Thanatosis::update(agent, context)) wakeUp(agent, context);
        break;
    case Activity::displaying: updateDisplaying(agent, context); break;
    // Any activity this behaviour does not step, including whatever the agent held before, is
    // replaced by a fresh approach to the site.
    default: approachSite(agent, context); break;
    }
    // This check runs after the step, so it sees the activity the step may just have changed.
    if (mayMeetRivals(agent)) lookForRivals(agent, context);
}

// A departing beetle ignores panic. region(position, 0) is empty when the beetle is off every
// display, and there it rears up at full strength instead of playing dead.
void StagBeetleBehavior::panic(InsectAgent& agent, Point from, const BehaviorContext& context) {
    if (agent.activity == Activity::departing) return;
    if (!context.topology().region(agent.position, 0)) {
        startle(agent, from, 1, context);
        return;
    }
    // Thanatosis::begin resets only this agent's link, so endRivalry runs first to clear the
    // partner's link as well.
    endRivalry(agent);
    agent.grooming = GroomingAction::none;
    Thanatosis::begin(agent, from, context);
}

void StagBeetleBehavior::dismiss(InsectAgent& agent, const BehaviorContext& context) {
    agent.isDismissed = true;
    agent.isPanicking = false;
    endRivalry(agent);
    agent.grooming = GroomingAction::none;
    agent.mouthExtension = 0;
    agent.setActivity(Activity::departing, departingLength);
    // The route holds only the exit point, which lies exitMargin body lengths beyond the displays;
    // updateDeparting walks it with followRoute.
    agent.waypoints = {context.topology().exitPoint(agent.position, exitMargin * agent.bodyLength)};
}

void StagBeetleBehavior::recall(InsectAgent& agent, const BehaviorContext& context) {
    agent.isDismissed = false;
    // Only a departing beetle turns back; any other activity carries on, with only the dismissed
    // flag cleared.
    if (agent.activity == Activity::departing) approachSite(agent, context);
}

bool StagBeetleBehavior::mayBeOffscreen(const InsectAgent& agent) const {
    return agent.activity == Activity::departing;
}

// The site is welcome only when it is not scattered, any aversion has run out, and wariness is at
// most 0.5. Otherwise the beetle wanders, choosing the farthest of the candidates from the site
// centre.
void StagBeetleBehavior::approachSite(InsectAgent& agent, const BehaviorContext& context) const {
    const bool welcome = !context.isSiteScattered && agent.siteAversionUntil <= context.time &&
                         agent.wariness <= calmEnough;
    if (!welcome) {
        wander(agent, context, context.site().center());
        return;
    }
    agent.setActivity(Activity::arriving, arrivalLength);
    // A fresh feeding spot is drawn each time, and the route is planned across the screens from
    // the current position.
    agent.anchor = context.site().feedingSpot(agent.random);
    agent.waypoints = context.topology().route(agent.position, agent.anchor);
}

// While a pause lasts, the beetle brakes and reports done only if its route is already empty, so a
// pause can never end an activity early.
bool StagBeetleBehavior::plod(InsectAgent& agent, const BehaviorContext& context, double speedFactor,
                              double arrival) const {
    if (context.time < agent.pauseUntil) {
        Motor::brake(agent, context.dt);
        return agent.waypoints.empty();
    }
    if (agent.random.unit() < pauseRate * context.dt) agent.pauseUntil = context.time + agent.random.range(pauseSpan);
    return Motor::followRoute(agent, false, speedFactor * agent.walkPace(), context, arrival, 0);
}

// A scattered site or a timeout turns arriving into wandering away from the site.
void StagBeetleBehavior::updateArriving(InsectAgent& agent, const BehaviorContext& context) const {
    if (context.isSiteScattered || agent.hasTimedOut()) {
        wander(agent, context, context.site().center());
        return;
    }
    // If the anchor no longer lies within one body length of the site frame, approachSite runs
    // again and picks a new spot and route.
    if (!context.site().contains(agent.anchor, agent.bodyLength)) {
        approachSite(agent, context);
        return;
    }
    if (!plod(agent, context, arrivingPace, arrivingReach)) return;
    agent.isEntering = false;
        // Feeding length is drawn from the species profile. Setting pauseUntil to now makes the
        // first feeding frame decide its move at once.
        agent.setActivity(Activity::feeding, agent.random.range(agent.profile.feedingTime));
    agent.pauseUntil = context.time;
}

// Each decision sets anchor, grooming and pauseUntil. Every frame then either crawls to the anchor
// or stands and chews, and the timeout is checked last so this frame's motion still happens.
void StagBeetleBehavior::updateFeeding(InsectAgent& agent, const BehaviorContext& context) {
    const double dt = context.dt;
    const double now = context.time;
    if (context.isSiteScattered) {
        startle(agent, context.site().center(), 1, context);
        return;
    }
    // Full hunger falls to zero over 30 seconds of feeding; dt 0.5 removes about 0.017.
    agent.hunger = agent.hunger - dt / hungerRelief;
    if (agent.hunger < 0) agent.hunger = 0;

    if (now >= agent.pauseUntil) {
        agent.grooming = GroomingAction::none;
        const double u = agent.random.unit();
        if (u < shiftChance) {
            const double direction = agent.random.range(-Angle::pi, Angle::pi);
            const double distance = agent.random.range(shiftDistance) * agent.bodyLength;
            // The shifted spot is 0.2 to 0.6 body lengths away in any direction, kept 2 points
            // inside the site frame.
            agent.anchor = context.site().frame().clamp(agent.position.moved(direction, distance), siteInset);
            agent.pauseUntil = now + agent.random.range(shiftPause);
        } else if (u < cleanChance) {
            agent.grooming = GroomingAction::antenna;
            agent.anchor = agent.position;
            agent.pauseUntil = now + agent.random.range(cleanPause);
        } else {
            agent.anchor = agent.position;
            agent.pauseUntil = now + agent.random.range(stayPause);
        }
    }

    // The beetle walks only when it is not cleaning and more than 1.5 points from its anchor, and
    // its mouth closes while it walks.
    if (agent.grooming == GroomingAction::none && agent.position.distance(agent.anchor) > feedingReach) {
        Motor::crawl(agent, agent.anchor, feedingPace * agent.walkPace(), context, feedingReach);
        agent.mouthExtension = 0;
    } else {
        Motor::brake(agent, dt);
        const bool chewing = agent.grooming == GroomingAction::none;
        // smoothed eases mouthExtension towards chew; while cleaning the target is 0.
        const double chew = chewing ? chewBase + chewSwing * std::sin(chewRate * now + agent.trailLane) : 0;
        agent.mouthExtension = smoothed(agent.mouthExtension, chew, feedingMouthRate, dt);
    }

    if (agent.hasTimedOut()) {
        agent.mouthExtension = 0;
        agent.grooming = GroomingAction::none;
        wander(agent, context, std::nullopt);
    }
}

// The beetle stands still, closes its mouth, and now and then cleans its antennae. nextDecisionAt
// marks the end of the cleaning.
void StagBeetleBehavior::updateResting(InsectAgent& agent, const BehaviorContext& context) const {
    const double now = context.time;
    Motor::brake(agent, context.dt);
    agent.mouthExtension = smoothed(agent.mouthExtension, 0, restingMouthRate, context.dt);
    if (agent.grooming == GroomingAction::none) {
        if (agent.random.unit() < cleaningRate * context.dt) {
            agent.grooming = GroomingAction::antenna;
            agent.nextDecisionAt = now + agent.random.range(cleaningSpan);
        }
    } else if (now >= agent.nextDecisionAt) {
        agent.grooming = GroomingAction::none;
    }
    if (!agent.hasTimedOut()) return;
    agent.grooming = GroomingAction::none;
    // A hungry, calm beetle goes back to the site. Otherwise it wanders, moving away from its last
    // threat only when wariness is above 0.3.
    if (agent.hunger > returnHunger && agent.wariness < calmEnough && !context.isSiteScattered) {
        approachSite(agent, context);
    } else {
        wander(agent, context,
               agent.wariness > wanderAwayWariness ? std::optional(agent.threatOrigin) : std::nullopt);
    }
}

// Each candidate is either a perch point, with 30 percent chance when perches exist, or a point
// 120 to 520 points away in a random direction. It is clamped onto the screens, and the one
// farthest from awayFrom wins. Without awayFrom the first candidate wins.
void StagBeetleBehavior::wander(InsectAgent& agent, const BehaviorContext& context,
                                std::optional<Point> awayFrom) const {
    const ScreenTopology& screens = context.topology();
    const auto& perches = context.world.perches;
    const double body = agent.bodyLength;
    agent.setActivity(Activity::exploring, wanderLength);

    Point target;
    // Starting below zero means the first candidate is always taken, since any distance is at
    // least 0.
    double farthest = -1;
    for (int i = 0; i < wanderCandidates; ++i) {
        std::optional<Point> candidate;
        if (!perches.empty()) {
            const auto last = static_cast<std::int64_t>(perches.size()) - 1;
            // The perch index is drawn before the perchChance test, so a perch draw is spent even
            // when the candidate ends up a random point.
            const LineSegment& perch = perches[static_cast<std::size_t>(agent.random.intIn(0, last))];
            if (agent.random.unit() < perchChance) {
                const Point on = perch.point(agent.random.range(perchSpan));
                candidate = Point{on.x, on.y + perchLift * body};
            }
        }
        if (!candidate) {
            const double direction = agent.random.range(-Angle::pi, Angle::pi);
            candidate = agent.position.moved(direction, agent.random.range(wanderDistance));
        }
        const Point kept = screens.clamp(*candidate, body);
        if (!awayFrom) {
            if (i == 0) target = kept;
            continue;
        }
        const double distance = kept.distance(*awayFrom);
        if (distance > farthest) {
            farthest = distance;
            target = kept;
        }
    }
    agent.anchor = target;
    agent.waypoints = screens.route(agent.position, target);
    // Clearing pauseUntil lets plod move at once; a caller that wants a pause, such as wakeUp, has
    // to set it after this call.
    agent.pauseUntil = 0;
}

// Reaching the wander target or running out of time both switch to resting for a time drawn from
// the species profile.
void StagBeetleBehavior::updateWandering(InsectAgent& agent, const BehaviorContext& context) const {
    agent.mouthExtension = smoothed(agent.mouthExtension, 0, restingMouthRate, context.dt);
    const bool arrived = plod(agent, context, 1, wanderReach);
    if (!arrived && !agent.hasTimedOut()) return;
    agent.isEntering = false;
        agent.setActivity(Activity::resting, agent.random.range(agent.profile.restTime));
    agent.anchor = agent.position;
}

// The beetle is gone once its route is done, once no display lies within a body length of it, or
// once 90 seconds pass; mayBeOffscreen lets it leave the displays meanwhile.
void StagBeetleBehavior::updateDeparting(InsectAgent& agent, const BehaviorContext& context) const {
    const bool done = Motor::followRoute(agent, false, departingPace * agent.walkPace(), context, departingReach, 0);
    const bool nearDisplays = context.topology().region(agent.position, agent.bodyLength).has_value();
    if (!done && nearDisplays && !agent.hasTimedOut()) return;
    agent.isGone = true;
}

void StagBeetleBehavior::wakeUp(InsectAgent& agent, const BehaviorContext& context) const {
    wander(agent, context, agent.threatOrigin);
    // This must follow wander, because wander clears pauseUntil.
    agent.pauseUntil = context.time + agent.random.range(wakingPause);
}

} // namespace grubin

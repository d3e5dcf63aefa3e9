/*
 * Implements the InsectBehavior protocol for flying agents along with the shared steps of a visit.
 * `enter` places the agent outside the screens and calls `headForSite`. `update` raises hunger,
 * except while feeding or biting, and dispatches on activity to the handlers spread across this
 * class's files. `dismiss` and `recall` switch between departing and a fresh visit. `headForSite`,
 * `explore` and `pickDestination` choose the anchor and fill waypoints through the topology's
 * route, and `travel` moves along them. When hopBudget runs out, `travel` breaks flight into hops
 * with idling pauses between them. All state stays on the agent.
 */
#include "Simulation/Behaviors/FlyingInsectBehavior.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "Simulation/Behaviors/BehaviorContext.hpp"
#include "Simulation/InsectAgent.hpp"
#include "Simulation/Behaviors/Motor.hpp"
#include "Simulation/Behaviors/Thanatosis.hpp"

namespace grubin {

namespace {

using Activity = InsectAgent::Activity;

constexpr double infinity = std::numeric_limits<double>::infinity();

// Example: a 10-point body enters 50 points beyond the edge.
constexpr double entryMargin = 40;              // points beyond the edge, plus a body length
constexpr double entrySpeedShare = 0.6;         // of the cruise speed
constexpr double arrivalTime = 120;             // seconds to reach the site before giving up
constexpr double exploreTime = 60;
constexpr double wariestApproach = 0.45;        // above it the insect keeps off the site
constexpr double siteDriftMargin = 4;           // points the anchor may lie outside a moved site

constexpr double gatheringChance = 0.5;         // a ladybug choosing to sit by another
constexpr double gatheringDistance[2] = {0.9, 1.6};  // body lengths from the resting ladybug
constexpr double gatheringInset = 8;
constexpr int candidateCount = 6;
constexpr double nearbyDistance[2] = {60, 260};
constexpr double nearbyInset = 30;
constexpr double perchChance = 0.4;
constexpr double ladybugPerchChance = 0.7;
constexpr double perchSpan[2] = {0.1, 0.9};
constexpr double perchLift = 0.25;              // body lengths above the edge
constexpr double perchInset = 8;
constexpr double roamInset = 40;
constexpr double destinationFalloff = 900;      // points: nearer places are likelier

constexpr double travelArrival = 3;
constexpr double engorgedSlowdown = 0.4;
constexpr double hopTakeOffShare = 0.4;         // of the travel speed
constexpr double arrivalHopPause[2] = {0.6, 2.2};
constexpr double hopPause[2] = {1.0, 4.5};
constexpr double fruitFlyCasting = 0.9;
constexpr double arrivalCasting = 0.4;

constexpr double groomingRate = 0.25;           // bouts per second of a calm insect
constexpr double groomingFearRate = 0.9;        // added by full wariness
constexpr double frontLegShare = 0.6;
constexpr double groomingBout[2] = {1.2, 3.2};

constexpr double firstFeedingPause[2] = {0.4, 1.2};

constexpr double departureTime = 45;
constexpr double departureTakeOffShare = 0.6;
constexpr double exitMargin = 40;               // points, plus three body lengths
constexpr double exitBodyLengths = 3;
constexpr double departureSpeedShare = 1.15;
constexpr double departureArrival = 6;
constexpr double goneSlack = 1.5;               // body lengths beyond every display

} // namespace

// Protocol

void FlyingInsectBehavior::enter(InsectAgent& agent, const BehaviorContext& context) {
    // Only moth flies ask for an entry near the site's center; other species enter at any point
    // randomEntry picks.
    std::optional<Point> near;
    if (agent.species == InsectSpecies::mothFly) near = context.site().center();
    const auto entry = context.topology().randomEntry(agent.random, agent.bodyLength + entryMargin, near);
    agent.position = entry.outside;
    agent.heading = entry.outside.bearing(entry.inside);
    agent.isEntering = true;
    agent.isAirborne = true;
    agent.altitude = 1;
    agent.speed = entrySpeedShare * agent.profile.cruiseSpeed;
    // A hopping insect lands no earlier than one hop inside the screens.
    agent.hopBudget = entry.outside.distance(entry.inside) + Motor::hopLength(agent);
    headForSite(agent, context);
}

// Feeding and biting return before the hunger rise; updateFeeding lowers hunger instead.
void FlyingInsectBehavior::update(InsectAgent& agent, const BehaviorContext& context) {
    switch (agent.activity) {
    case Activity::feeding:
        updateFeeding(agent, context);
        return;
    case Activity::biting:
        updateBiting(agent, context);
        return;
    default:
        break;
    }

    const double gained = agent.hunger + agent.profile.hungerRate * context.dt;
    // Capped at 1: hunger 0.98 with rate 0.05 and dt 0.5 gives 1.005, stored as 1.
    agent.hunger = gained < 1 ? gained : 1;

    switch (agent.activity) {
    case Activity::arriving:
        updateArriving(agent, context);
        break;
    case Activity::resting:
        updateResting(agent, context);
        break;
    case Activity::exploring:
        updateExploring(agent, context);
        break;
    case Activity::circling:
        updateCircling(agent, context);
        break;
    case Activity::fleeing:
        updateFleeing(agent, context);
        break;
    case Activity::departing:
        updateDeparting(agent, context);
        break;
    case Activity::hiding:
        updateSheltering(agent, context);
        break;
    case Activity::emerging:
        updateEmerging(agent, context);
        break;
    case Activity::hostSeeking:
        updateHostSeeking(agent, context);
        break;
    case Activity::playingDead:
        if (Thanatosis::update(agent, context)) wakeUp(agent, context);
        break;
    default:
        // An activity of another kind of insect: start the visit over.
        headForSite(agent, context);
        break;
    }
}

// A hiding agent is off the screens already, so it is gone at once. Others depart toward an exit
// point, e.g. 3 × 10 + 40 = 70 points out for a 10-point body, with at most 45 s to get there.
void FlyingInsectBehavior::dismiss(InsectAgent& agent, const BehaviorContext& context) {
    agent.isDismissed = true;
    agent.isPanicking = false;
    agent.feigning = 0;
    if (agent.activity == Activity::hiding) {
        agent.isGone = true;
        return;
    }
    agent.setActivity(Activity::departing, departureTime);
    agent.mouthExtension = 0;
    Motor::takeOff(agent, departureTakeOffShare * agent.profile.cruiseSpeed);
    agent.hopBudget = infinity;
    const double margin = exitBodyLengths * agent.bodyLength + exitMargin;
    agent.waypoints = {context.topology().exitPoint(agent.position, margin)};
}

void FlyingInsectBehavior::recall(InsectAgent& agent, const BehaviorContext& context) {
    // Only clears the flag and starts a new visit; a departing agent is routed again by
    // headForSite.
    agent.isDismissed = false;
    headForSite(agent, context);
}

// Lists the activities in which the agent may be off the screens. A startle dash keeps its anchor
// clamped inside, so fleeing counts only while panicking, when the route leads to a shelter.
bool FlyingInsectBehavior::mayBeOffscreen(const InsectAgent& agent) const {
    switch (agent.activity) {
    case Activity::departing:
    case Activity::hiding:
    case Activity::emerging:
        return true;
    case Activity::fleeing:
        return agent.isPanicking;
    default:
        return false;
    }
}

// Shared operations

void FlyingInsectBehavior::headForSite(InsectAgent& agent, const BehaviorContext& context) {
    // A scattered site, a running aversion or wariness above 0.45 sends the insect exploring away
    // from the site's center; otherwise it has 120 s to reach a feeding spot.
    if (context.isSiteScattered || agent.siteAversionUntil > context.time || agent.wariness > wariestApproach) {
        explore(agent, context, context.site().center(), false);
        return;
    }
    agent.setActivity(Activity::arriving, arrivalTime);
    agent.anchor = context.site().feedingSpot(agent.random);
    context.topology().route(agent.position, agent.anchor, agent.waypoints);
}

void FlyingInsectBehavior::explore(InsectAgent& agent, const BehaviorContext& context, std::optional<Point> awayFrom,
                                   bool nearby) {
    // Exploring is capped at 60 s, and the route from the current position replaces the waypoints.
    agent.setActivity(Activity::exploring, exploreTime);
    agent.anchor = pickDestination(agent, context, awayFrom, nearby);
    context.topology().route(agent.position, agent.anchor, agent.waypoints);
}

Point FlyingInsectBehavior::pickDestination(InsectAgent& agent, const BehaviorContext& context,
                                            std::optional<Point> awayFrom, bool nearby) {
    const ScreenTopology& topology = context.topology();
    RandomSource& random = agent.random;

    // Ladybugs like to sit together.
    if (agent.species == InsectSpecies::ladybug && !awayFrom && !nearby && random.chance(gatheringChance)) {
        std::vector<Point> resting;
        for (const auto& other : context.agents) {
            if (other.get() == &agent) continue;
            if (other->species == InsectSpecies::ladybug && other->activity == Activity::resting &&
                !other->isAirborne) {
                resting.push_back(other->position);
            }
        }
        if (const auto companion = random.element(resting)) {
            const double angle = random.angle();
            const double distance = random.range(gatheringDistance[0], gatheringDistance[1]) * agent.bodyLength;
            // Lands 0.9 to 1.6 body lengths from the companion in a random direction, clamped 8
            // points inside.
            return topology.clamp(companion->moved(angle, distance), gatheringInset);
        }
    }

    // Draws six candidates: for nearby, points 60 to 260 points around the agent. Otherwise a
    // random perch is taken with chance 0.4, or 0.7 for ladybugs, using a spot 10 to 90 percent
    // along it raised 0.25 body lengths. Failing that, the candidate is a random point 40 inside.
    std::array<Point, candidateCount> candidates;
    for (auto& candidate : candidates) {
        if (nearby) {
            const double angle = random.angle();
            const double distance = random.range(nearbyDistance[0], nearbyDistance[1]);
            candidate = topology.clamp(agent.position.moved(angle, distance), nearbyInset);
            continue;
        }
        const double p = agent.species == InsectSpecies::ladybug ? ladybugPerchChance : perchChance;
        const auto perch = random.element(context.world.perches);
        if (perch && random.chance(p)) {
            Point spot = perch->point(random.range(perchSpan[0], perchSpan[1]));
            spot.y = spot.y + perchLift * agent.bodyLength;
            candidate = topology.clamp(spot, perchInset);
        } else {
            candidate = topology.randomPoint(random, roamInset);
        }
    }

    // Away from a point, the farthest of the six wins; ties keep the earlier candidate.
    if (awayFrom) {
        std::size_t farthest = 0;
        double farthestDistance = candidates[0].distance(*awayFrom);
        for (std::size_t index = 1; index < candidates.size(); ++index) {
            const double distance = candidates[index].distance(*awayFrom);
            if (distance > farthestDistance) {
                farthest = index;
                farthestDistance = distance;
            }
        }
        return candidates[farthest];
    }

    std::array<double, candidateCount> weights;
    for (std::size_t index = 0; index < candidates.size(); ++index) {
        const double distance = candidates[index].distance(agent.position);
        // Nearer candidates weigh more: distance 0 gives 1, 900 gives 0.5, 2700 gives 0.25; if
        // weightedIndex yields nothing the first candidate is used.
        weights[index] = 1 / (1 + distance / destinationFalloff);
    }
    return candidates[random.weightedIndex(weights).value_or(0)];
}

// Returns true only when followRoute does. With the hop budget spent it lands and sets a pause,
// longer when arriving (0.6 to 2.2 s) than otherwise (1 to 4.5 s). It idles, grooming allowed,
// through the pause, then takes off at 0.4 of the speed. Returns false throughout the landing,
// pause and idling.
bool FlyingInsectBehavior::travel(InsectAgent& agent, const BehaviorContext& context, double speed, double casting) {
    if (agent.hopBudget <= 0) {
        if (agent.isAirborne) {
            if (Motor::land(agent, context.dt)) {
                const bool arriving = agent.activity == Activity::arriving;
                const double lower = arriving ? arrivalHopPause[0] : hopPause[0];
                const double upper = arriving ? arrivalHopPause[1] : hopPause[1];
                agent.pauseUntil = context.time + agent.random.range(lower, upper);
            }
            return false;
        }
        if (agent.pauseUntil > context.time) {
            idle(agent, context, true);
            return false;
        }
        // Taking off draws the next hop.
        Motor::takeOff(agent, hopTakeOffShare * speed);
    }
    // Engorgement slows flight by up to 40 percent: fully engorged flies at 0.6 of the speed.
    const double flightSpeed = speed * (1 - engorgedSlowdown * agent.engorgement);
    return Motor::followRoute(agent, true, flightSpeed, context, travelArrival, casting);
}

void FlyingInsectBehavior::idle(InsectAgent& agent, const BehaviorContext& context, bool allowGrooming) {
    Motor::brake(agent, context.dt);
    Motor::settle(agent, context.dt);
    // The chance per step is dt × (0.25 + 0.9 × wariness): at dt 0.1 that is 2.5 percent calm and
    // 11.5 percent fully wary.
    if (allowGrooming && agent.grooming == GroomingAction::none && grooms(agent) &&
        agent.random.chance(context.dt * (groomingRate + groomingFearRate * agent.wariness))) {
        const double u = agent.random.unit();
        // Ladybugs always groom with the front legs.
        const bool front = u < frontLegShare || agent.species == InsectSpecies::ladybug;
        agent.grooming = front ? GroomingAction::frontLegs : GroomingAction::hindLegs;
        agent.nextDecisionAt = context.time + agent.random.range(groomingBout[0], groomingBout[1]);
        // Returning here keeps the new bout from being cleared in the same step; later calls end
        // it once nextDecisionAt passes.
        return;
    }
    if (agent.grooming != GroomingAction::none && context.time >= agent.nextDecisionAt) {
        agent.grooming = GroomingAction::none;
    }
}

bool FlyingInsectBehavior::grooms(const InsectAgent& agent) {
    // Moth flies and swallowtails never groom.
    return agent.species != InsectSpecies::mothFly && agent.species != InsectSpecies::swallowtail;
}

// Handlers

void FlyingInsectBehavior::updateArriving(InsectAgent& agent, const BehaviorContext& context) {
    // A scattered site sends the insect exploring away from it; running out the 120 s sends it
    // exploring nearby.
    if (context.isSiteScattered) {
        explore(agent, context, context.site().center(), false);
        return;
    }
    if (agent.hasTimedOut()) {
        explore(agent, context, std::nullopt, true);
        return;
    }
    // The anchor may lie up to 4 points outside the site before a new feeding spot and route are
    // chosen.
    if (!context.site().contains(agent.anchor, siteDriftMargin)) {
        // The site has moved.
        agent.anchor = context.site().feedingSpot(agent.random);
        context.topology().route(agent.position, agent.anchor, agent.waypoints);
    }
    const double casting = agent.species == InsectSpecies::fruitFly ? fruitFlyCasting : arrivalCasting;
    // Feeding starts only when travel reports arrival and landing completes; the first feeding
    // decision comes 0.4 to 1.2 s later.
    if (!travel(agent, context, agent.profile.cruiseSpeed, casting)) return;
    if (!Motor::land(agent, context.dt)) return;
    const auto& feedingTime = agent.profile.feedingTime;
    agent.setActivity(Activity::feeding, agent.random.range(feedingTime.lowerBound, feedingTime.upperBound));
    agent.pauseUntil = context.time + agent.random.range(firstFeedingPause[0], firstFeedingPause[1]);
}

void FlyingInsectBehavior::updateDeparting(InsectAgent& agent, const BehaviorContext& context) {
    // Reset every step so travel's hop logic never makes a departing insect land.
    agent.hopBudget = infinity;
    Motor::followRoute(agent, true, departureSpeedShare * agent.profile.cruiseSpeed, context, departureArrival, 0);
    // Gone once outside by 1.5 body lengths, or after 45 s wherever it is.
    if (context.topology().isOutside(agent.position, goneSlack * agent.bodyLength) || agent.hasTimedOut()) {
        agent.isGone = true;
    }
}

void FlyingInsectBehavior::updateSheltering(InsectAgent& agent, const BehaviorContext& context) {
    agent.speed = 0;
    // Speed is held at zero while hiding; emerge runs when the shelter time ends.
    if (agent.hasTimedOut()) emerge(agent, context);
}

} // namespace grubin

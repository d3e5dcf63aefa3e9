/*
 * Handles the alarm responses of flying agents. `startle` sends a short dash away from a threat
 * point. `panic` does one of three things: it hands an on-screen ladybug to Thanatosis, starts a
 * chain of escape hops for a moth fly, or sends any other agent along a route to a shelter.
 * `updateFleeing` runs each step of the fleeing activity and branches on `isPanicking` and species
 * into the dash, the panic flight (ending in `takeShelter`) or the hop chain (ending in a rest).
 * `wakeUp` follows playing dead. The state these calls share lives on the agent: `threatOrigin`,
 * `lastStartledAt`, `isPanicking`, `escapeHops`, `anchor` and `pauseUntil`.
 */
#include <cmath>
#include <limits>

#include "Simulation/Behaviors/BehaviorContext.hpp"
#include "Simulation/Behaviors/FlyingInsectBehavior.hpp"
#include "Simulation/Behaviors/Motor.hpp"
#include "Simulation/Behaviors/Thanatosis.hpp"
#include "Simulation/InsectAgent.hpp"

// Startles, panics, the escapes they set off, and getting up after playing dead.

namespace grubin {

namespace {

using Activity = InsectAgent::Activity;

// Assigned to hopBudget during escapes; subtracting any finite distance leaves it infinite, so it
// never reaches zero.
constexpr double infinity = std::numeric_limits<double>::infinity();

constexpr double coincidence = 0.5;             // points: closer than this the threat is on top
constexpr double startleRefractory = 0.3;       // seconds in which a second startle is ignored
constexpr double dashShare = 0.8;               // of the dash speed
constexpr double startleSpread = 0.45;          // radians, times a normal draw
constexpr double mothFlyDash[2] = {0.3, 0.6};   // seconds
constexpr double dashBase = 0.6;                // times a draw from dashSpread, plus 0.5 × strength
constexpr double dashStrengthShare = 0.5;
constexpr double dashSpread[2] = {0.5, 1.2};
constexpr double escapeInset = 24;
constexpr double siteScareMargin = 120;         // points around the site's frame
constexpr double startleAversion = 5;           // seconds the site is then avoided
constexpr double panicAversion = 30;
constexpr double dashArrival = 8;

constexpr double shelterBodies = 2;             // times body length and visual reach, plus 60
constexpr double shelterPadding = 60;
constexpr double shelterReach = 600;
constexpr double boltSpread = 0.35;
constexpr double boltShare = 0.3;               // of the dash speed, times one second
constexpr double panicTime = 15;
constexpr std::int64_t escapeHopCount[2] = {2, 4};
constexpr double fullSpeedFlight = 0.8;         // seconds at full dash speed
constexpr double tiredShare = 0.75;
constexpr double panicArrival = 12;
constexpr double panicCasting = 0.35;
constexpr double shelterReturnSlack = 30;       // points less than the shelter margin
constexpr double shortestShelter = 2;           // seconds

constexpr double hopSpread = 0.7;
constexpr double hopLength[2] = {80, 160};      // points
constexpr double hopTime = 1.6;                 // seconds before it lands anyway
constexpr double hopArrival = 10;
constexpr double hopPause[2] = {0.15, 0.5};
constexpr double shortestRestAfterHops = 3;

constexpr double wakeSpread = 0.5;
constexpr double wakeWalk[2] = {2, 4};          // body lengths away from the threat
constexpr double wakeInset = 6;
constexpr double firstWakeShuffle[2] = {1, 2.5};

} // namespace

// Bearing in radians of the vector from the threat to the agent; when the two lie within
// coincidence of each other the direction is undefined, so a random angle stands in.
double FlyingInsectBehavior::awayBearing(InsectAgent& agent, Point threat) {
    Vector away = agent.position - threat;
    if (away.length() < coincidence) {
        const double a = agent.random.angle();
        away = {std::cos(a), std::sin(a)};
    }
    return std::atan2(away.dy, away.dx);
}

// Example: bodyLength 10 and visualReach 1 give 2 × 10 × 1 + 60 = 80 points.
double FlyingInsectBehavior::shelterMargin(const InsectAgent& agent) {
    return shelterBodies * agent.bodyLength * agent.profile.visualReach + shelterPadding;
}

// Ignored while departing, hiding, playing dead or panicking, and within 0.3 s of the last
// accepted startle: startled at 10.0, a second at 10.25 is dropped, one at 10.31 is taken;
// lastStartledAt only moves when a startle is accepted.
void FlyingInsectBehavior::startle(InsectAgent& agent, Point from, double strength, const BehaviorContext& context) {
    const double time = context.time;
    switch (agent.activity) {
    case Activity::departing:
    case Activity::hiding:
    case Activity::playingDead:
        return;
    default:
        break;
    }
    if (agent.isPanicking || time - agent.lastStartledAt <= startleRefractory) return;

    // An emerging insect does not dash: it turns back to its hideout, and with no hideout its
    // waypoints are simply left empty.
    if (agent.activity == Activity::emerging) {
        agent.lastStartledAt = time;
        agent.emergence = InsectAgent::Emergence::withdrawing;
        agent.waypoints.clear();
        if (agent.hideout) agent.waypoints.push_back(*agent.hideout);
        return;
    }

    agent.lastStartledAt = time;
    agent.threatOrigin = from;
    const double away = awayBearing(agent, from);
    const double g = agent.random.gaussian();

    // Read before takeOff; a grounded insect has its heading set straight to the escape bearing,
    // while an airborne one keeps its heading and gets only the saccade target.
    const bool wasGrounded = !agent.isAirborne;
    Motor::takeOff(agent, dashShare * agent.profile.dashSpeed);
    const double h = away + startleSpread * g;
    agent.hopBudget = infinity;
    if (wasGrounded) agent.heading = h;
    agent.saccadeHeading = h;

    // Example: a non-moth-fly at strength 0.8 gets (0.6 + 0.4) × 0.5..1.2 = 0.5..1.2 s; moth flies
    // ignore strength and draw 0.3..0.6 s.
    const double t = agent.species == InsectSpecies::mothFly
                         ? agent.random.range(mothFlyDash[0], mothFlyDash[1])
                         : (dashBase + dashStrengthShare * strength) * agent.random.range(dashSpread[0], dashSpread[1]);
    agent.setActivity(Activity::fleeing, t);
    // Distance covered at 0.8 of dash speed over the dash time, e.g. dashSpeed 200 and t 1 give
    // 160 points, with the anchor kept 24 points inside the screens.
    const double reach = dashShare * agent.profile.dashSpeed * t;
    agent.anchor = context.topology().clamp(agent.position.moved(h, reach), escapeInset);

    // Only a threat within 120 points of the site's frame makes headForSite steer clear of the
    // site for the next 5 s.
    if (context.site().contains(from, siteScareMargin)) agent.siteAversionUntil = time + startleAversion;
}

// A non-panicking dash flies to the anchor at full dash speed, above the 0.8 share used to place
// it, so it may arrive early. When the timer runs out, moth flies explore nearby and others
// explore away from threatOrigin.
void FlyingInsectBehavior::updateFleeing(InsectAgent& agent, const BehaviorContext& context) {
    if (agent.isPanicking) {
        if (agent.species == InsectSpecies::mothFly) {
            updateEscapeHops(agent, context);
        } else {
            updatePanicFlight(agent, context);
        }
        return;
    }
    Motor::fly(agent, agent.anchor, agent.profile.dashSpeed, context, dashArrival, 0);
    if (!agent.hasTimedOut()) return;
    if (agent.species == InsectSpecies::mothFly) {
        explore(agent, context, std::nullopt, true);
    } else {
        explore(agent, context, agent.threatOrigin, false);
    }
}

void FlyingInsectBehavior::panic(InsectAgent& agent, Point from, const BehaviorContext& context) {
    const double time = context.time;
    // Unlike startle, playing dead is not excluded here, and a plain startle dash can be upgraded
    // to a panic.
    if (agent.activity == Activity::hiding || agent.activity == Activity::departing) return;
    if (agent.activity == Activity::fleeing && agent.isPanicking) return;

    const bool wasEmerging = agent.activity == Activity::emerging;
    // An on-screen ladybug that is not emerging plays dead instead of fleeing; an emerging one
    // falls through to a bolt back to its hideout.
    if (agent.species == InsectSpecies::ladybug && !wasEmerging && context.topology().contains(agent.position)) {
        Thanatosis::begin(agent, from, context);
        return;
    }

    // Full wariness stays above wariestApproach, so headForSite later sends the insect exploring
    // instead of to the site until wariness falls.
    agent.wariness = 1;
    agent.isPanicking = true;
    agent.lastStartledAt = time;
    agent.threatOrigin = from;
    agent.grooming = GroomingAction::none;
    agent.mouthExtension = 0;
    if (context.site().contains(from, siteScareMargin)) agent.siteAversionUntil = time + panicAversion;
    const double away = awayBearing(agent, from);

    if (agent.species == InsectSpecies::mothFly) {
        // 2 to 4 hops; hop decrements the count first, so the hop started here is one of them.
        agent.escapeHops = agent.random.intIn(escapeHopCount[0], escapeHopCount[1]);
        hop(agent, context);
        return;
    }

    const double g = agent.random.gaussian();
    const double h = away + boltSpread * g;
    if (!agent.isAirborne) agent.heading = h;
    const double dash = agent.profile.dashSpeed;
    Motor::takeOff(agent, dash);
    const double fast = dashShare * dash;
    // Guarantees at least 0.8 of dash speed from the first step of the bolt.
    if (agent.speed < fast) agent.speed = fast;
    agent.hopBudget = infinity;
    agent.saccadeHeading = h;

    // A first point 0.3 s of dash flight away from the threat, e.g. 60 points at dash 200, before
    // the route to shelter begins.
    const Point bolt = context.topology().clamp(agent.position.moved(h, boltShare * dash), escapeInset);
    // Back out through the same door it came in by.
    if (!(wasEmerging && agent.hideout)) {
        // A new shelter within 600 points, using the shelter margin; the route below dereferences
        // hideout, so this is what supplies it.
        agent.hideout = context.shelter(agent, from, shelterReach, shelterMargin(agent));
    }
    agent.waypoints = {bolt};
    const auto route = context.topology().route(bolt, *agent.hideout);
    agent.waypoints.insert(agent.waypoints.end(), route.begin(), route.end());
    // The 15 s timer caps the flight; updatePanicFlight gives up and explores when it runs out.
    agent.setActivity(Activity::fleeing, panicTime);
}

void FlyingInsectBehavior::updatePanicFlight(InsectAgent& agent, const BehaviorContext& context) {
    // Full dash speed for the first 0.8 s of the activity, then 0.75 of it.
    const double share = agent.activityClock < fullSpeedFlight ? 1 : tiredShare;
    const bool arrived =
        Motor::followRoute(agent, true, share * agent.profile.dashSpeed, context, panicArrival, panicCasting);
    // Sheltering also counts once the agent is outside the screens by the shelter margin less 30,
    // e.g. 50 points when the margin is 80.
    if (arrived || context.topology().isOutside(agent.position, shelterMargin(agent) - shelterReturnSlack)) {
        takeShelter(agent);
        return;
    }
    if (!agent.hasTimedOut()) return;
    agent.isPanicking = false;
    explore(agent, context, agent.threatOrigin, false);
}

// The shelter time is floored at 2 s; updateSheltering calls emerge when it runs out.
void FlyingInsectBehavior::takeShelter(InsectAgent& agent) {
    agent.isPanicking = false;
    agent.speed = 0;
    const double duration = agent.shelterDuration();
    agent.setActivity(Activity::hiding, duration < shortestShelter ? shortestShelter : duration);
}

// Each hop spends one of escapeHops and aims 80 to 160 points roughly away from threatOrigin,
// clamped 24 points inside; the 1.6 s timer makes it land even short of the anchor.
void FlyingInsectBehavior::hop(InsectAgent& agent, const BehaviorContext& context) {
    agent.escapeHops = agent.escapeHops - 1;
    const double away = awayBearing(agent, agent.threatOrigin);
    const double g = agent.random.gaussian();
    const double h = away + hopSpread * g;
    const double length = agent.random.range(hopLength[0], hopLength[1]);
    agent.anchor = context.topology().clamp(agent.position.moved(h, length), escapeInset);
    if (!agent.isAirborne) agent.heading = h;
    Motor::takeOff(agent, dashShare * agent.profile.dashSpeed);
    agent.hopBudget = infinity;
    agent.saccadeHeading = h;
    agent.setActivity(Activity::fleeing, hopTime);
}

// Airborne: fly until within 10 points of the anchor or timed out, then land, drawing a 0.15 to
// 0.5 s pause once land reports true. Grounded: brake, wait out the pause, then hop again or rest.
// A draw of 3 hops runs panic's hop (2 left), two more hops (0 left), then the rest.
void FlyingInsectBehavior::updateEscapeHops(InsectAgent& agent, const BehaviorContext& context) {
    const double time = context.time;
    if (agent.isAirborne) {
        if (agent.position.distance(agent.anchor) > hopArrival && !agent.hasTimedOut()) {
            Motor::fly(agent, agent.anchor, agent.profile.dashSpeed, context, hopArrival, 0);
        } else if (Motor::land(agent, context.dt)) {
            agent.pauseUntil = time + agent.random.range(hopPause[0], hopPause[1]);
        }
        return;
    }
    Motor::brake(agent, context.dt);
    if (time < agent.pauseUntil) return;
    if (agent.escapeHops > 0) {
        hop(agent, context);
        return;
    }
    agent.isPanicking = false;
    const double sheltered = agent.shelterDuration();
    // The rest lasts the shelter duration but no less than 3 s.
    const double rest = sheltered < shortestRestAfterHops ? shortestRestAfterHops : sheltered;
    agent.setActivity(Activity::resting, rest);
    // Anchoring on its own position keeps it from walking off during the rest.
    agent.anchor = agent.position;
    // The first shuffle decision would come only after the rest: it sits still throughout.
    agent.pauseUntil = time + rest;
}

// Sets a rest of the profile's rest time, with the anchor 2 to 4 body lengths roughly away from
// threatOrigin, clamped 6 points inside. The first shuffle comes after 1 to 2.5 s.
void FlyingInsectBehavior::wakeUp(InsectAgent& agent, const BehaviorContext& context) {
    const double away = awayBearing(agent, agent.threatOrigin);
    const double g = agent.random.gaussian();
    const double h = away + wakeSpread * g;
    const auto& restTime = agent.profile.restTime;
    agent.setActivity(Activity::resting, agent.random.range(restTime.lowerBound, restTime.upperBound));
    const double walk = agent.random.range(wakeWalk[0], wakeWalk[1]) * agent.bodyLength;
    agent.anchor = context.topology().clamp(agent.position.moved(h, walk), wakeInset);
    agent.pauseUntil = context.time + agent.random.range(firstWakeShuffle[0], firstWakeShuffle[1]);
}

} // namespace grubin

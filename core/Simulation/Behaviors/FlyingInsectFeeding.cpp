/*
 * Drives the feeding activity. Each step the insect lands if still airborne, is startled off a
 * scattered site, and may lose its nerve soon after landing; otherwise it digests hunger. At each
 * pauseUntil it picks a shuffle, a grooming bout or a stay. Between decisions it crawls to the
 * anchor with mouthparts drawn in, or stands still and moves them toward a species target. Once
 * the feeding timer runs out it leaves at a rate per second through `leaveSite`, which chooses
 * circling or exploring by species.
 */
#include <cmath>

#include "Geometry/Scalar.hpp"
#include "Simulation/Behaviors/BehaviorContext.hpp"
#include "Simulation/Behaviors/FlyingInsectBehavior.hpp"
#include "Simulation/Behaviors/Motor.hpp"
#include "Simulation/InsectAgent.hpp"

// Feeding at the gathering site and leaving it once fed.

namespace grubin {

namespace {

constexpr double scatterStartle = 0.8;          // strength of the fright of a scattered site
constexpr double nervousWariness = 0.12;        // above it a fresh lander may lose its nerve
constexpr double nervousWindow = 1.5;           // seconds after landing
constexpr double nerveLossRate = 2.2;           // per second, times the wariness
constexpr double nervousAversion[2] = {2, 5};   // seconds the site is then avoided
constexpr double digestion = 14;                // seconds to lose a full hunger
constexpr double shuffleDistance[2] = {0.4, 1.6};   // body lengths
constexpr double shuffleInset = 3;              // points inside the site's frame
constexpr double groomingShare = 0.25;          // of the decisions, beyond the shuffles
constexpr double frontLegShare = 0.55;
constexpr double busyPause[2] = {1.5, 3.5};     // seconds after a shuffle or a grooming bout
constexpr double stayPause[2] = {1.0, 3.0};
constexpr double standingReach = 1.5;           // points: this close the insect stands
constexpr double wander = 0.18;
constexpr double mouthInRate = 10;
constexpr double mouthRate = 9;
constexpr double leavingRate = 1.5;             // per second once the feeding time is over
constexpr double fruitFlyCircling = 0.45;
constexpr double swallowtailCircling = 0.55;
constexpr double mothFlyNearby = 0.6;

/// How readily the species shuffles about the site.
double shuffleFactor(InsectSpecies species) {
    // Scaled below by one minus wariness; a species not listed gets 0 and never shuffles.
    switch (species) {
    case InsectSpecies::fruitFly:
    case InsectSpecies::mosquito:
        return 0.45;
    case InsectSpecies::mothFly:
        return 0.15;
    case InsectSpecies::ladybug:
        return 0.65;
    case InsectSpecies::swallowtail:
        return 0.08;
    default:
        return 0;
    }
}

/// Where the mouthparts head while the insect stands feeding.
double mouthTarget(const InsectAgent& agent, double time) {
    // Fruit flies pulse between 1 and 0.2 at 5 rad/s, with trailLane as a phase offset so flies do
    // not pulse in step, and go to 0 while grooming; swallowtails swing more slowly between 1 and
    // 0.1; others keep the mouth in.
    switch (agent.species) {
    case InsectSpecies::fruitFly:
        if (agent.grooming != GroomingAction::none) return 0;
        return std::sin(5 * time + 3 * agent.trailLane) > 0.1 ? 1 : 0.2;
    case InsectSpecies::swallowtail:
        return std::sin(0.7 * time + 4 * agent.trailLane) > -0.6 ? 1 : 0.1;
    default:
        return 0;
    }
}

} // namespace

void FlyingInsectBehavior::updateFeeding(InsectAgent& agent, const BehaviorContext& context) {
    const double dt = context.dt;
    const double time = context.time;
    RandomSource& random = agent.random;

    if (agent.isAirborne) {
        Motor::land(agent, dt);
        return;
    }
    if (context.isSiteScattered) {
        startle(agent, context.site().center(), scatterStartle, context);
        return;
    }
    // Only in the first 1.5 s after landing and above 0.12 wariness: at wariness 0.5 and dt 0.1
    // the chance is 11 percent per step.
    if (agent.wariness > nervousWariness && agent.activityClock < nervousWindow &&
        random.chance(nerveLossRate * agent.wariness * dt)) {
        agent.siteAversionUntil = time + random.range(nervousAversion[0], nervousAversion[1]);
        leaveSite(agent, context);
        return;
    }

    const double fed = agent.hunger - dt / digestion;
    // Hunger falls by 1/14 per second and stops at 0, so a full hunger empties in 14 s.
    agent.hunger = fed > 0 ? fed : 0;

    if (time >= agent.pauseUntil) {
        agent.grooming = GroomingAction::none;
        const double u = random.unit();
        // Example: a ladybug at wariness 0.2 has p = 0.8 × 0.65 = 0.52, so u below 0.52 shuffles,
        // below 0.77 grooms, and above that stays; a species that does not groom stays instead.
        const double p = (1 - agent.wariness) * shuffleFactor(agent.species);
        if (u < p) {
            const double angle = random.angle();
            const double distance = random.range(shuffleDistance[0], shuffleDistance[1]) * agent.bodyLength;
            // The shuffle spot is kept 3 points inside the site's frame, so shuffling never walks
            // off the site.
            agent.anchor = context.site().frame().clamp(agent.position.moved(angle, distance), shuffleInset);
            agent.pauseUntil = time + random.range(busyPause[0], busyPause[1]);
        } else if (u < p + groomingShare && grooms(agent)) {
            const bool front = random.unit() < frontLegShare || agent.species == InsectSpecies::ladybug;
            agent.grooming = front ? GroomingAction::frontLegs : GroomingAction::hindLegs;
            agent.anchor = agent.position;
            agent.pauseUntil = time + random.range(busyPause[0], busyPause[1]);
        } else {
            agent.anchor = agent.position;
            agent.pauseUntil = time + random.range(stayPause[0], stayPause[1]);
        }
    }

    if (agent.grooming == GroomingAction::none && agent.position.distance(agent.anchor) > standingReach) {
        // Speed is walkSpeed times the body length.
        Motor::crawl(agent, agent.anchor, agent.profile.walkSpeed * agent.bodyLength, context, standingReach, wander);
        agent.mouthExtension = smoothed(agent.mouthExtension, 0, mouthInRate, dt);
    } else {
        Motor::brake(agent, dt);
        agent.mouthExtension = smoothed(agent.mouthExtension, mouthTarget(agent, time), mouthRate, dt);
    }

    // After the feeding time, 1.5 per second: at dt 0.1 a 15 percent chance each step.
    if (agent.hasTimedOut() && random.chance(leavingRate * dt)) leaveSite(agent, context);
}

void FlyingInsectBehavior::leaveSite(InsectAgent& agent, const BehaviorContext& context) {
    agent.mouthExtension = 0;
    agent.grooming = GroomingAction::none;
    RandomSource& random = agent.random;
    // Fruit flies circle 45 percent of the time and swallowtails 55 percent; moth flies always
    // explore, nearby 60 percent of the time; every other case explores freely.
    switch (agent.species) {
    case InsectSpecies::fruitFly:
        if (random.chance(fruitFlyCircling)) {
            startCircling(agent, context);
            return;
        }
        break;
    case InsectSpecies::swallowtail:
        if (random.chance(swallowtailCircling)) {
            startCircling(agent, context);
            return;
        }
        break;
    case InsectSpecies::mothFly:
        explore(agent, context, std::nullopt, random.chance(mothFlyNearby));
        return;
    default:
        break;
    }
    explore(agent, context, std::nullopt, false);
}

} // namespace grubin

/*
 * Covers a flying insect between meals. `updateExploring` flies via `travel` until it reports
 * done, or comes down after 50 s regardless, then lands and rests with its anchor at the landing
 * spot. `updateResting` first finishes any landing. On each pause it may pick a nearby spot to
 * climb or stroll to, and it crawls there or idles. Each grounded step it may switch to host
 * seeking, and on timeout it chooses between the gathering site, circling and exploring.
 * `startCircling` and `updateCircling` fly an ellipse in front of the site, which ends by heading
 * for the site or exploring.
 */
#include <cmath>

#include "Geometry/Angle.hpp"
#include "Simulation/Behaviors/BehaviorContext.hpp"
#include "Simulation/Behaviors/FlyingInsectBehavior.hpp"
#include "Simulation/Behaviors/Motor.hpp"
#include "Simulation/InsectAgent.hpp"

// Between meals: the exploring flight, the rest where it lands, and loops in front of the site.

namespace grubin {

namespace {

using Activity = InsectAgent::Activity;

constexpr double longestExploration = 50;       // seconds of flight before coming down anyway
constexpr double firstShuffle = 0.5;            // seconds after touchdown, plus up to 1.5
constexpr double firstShuffleSpread = 1.5;
constexpr double climbChance = 0.55;            // a ladybug crawling upward
constexpr double climbSpread = 0.6;             // radians, times a normal draw
// Example: a body length of 8 points gives climbs of 4.8 to 20 points.
constexpr double climbDistance[2] = {0.6, 2.5}; // body lengths
constexpr double strollChance = 0.25;
constexpr double strollDistance[2] = {0.5, 2};  // body lengths
constexpr double shuffleInset = 4;
constexpr double nextShuffle = 1;               // seconds, plus up to 2.5
constexpr double nextShuffleSpread = 2.5;
constexpr double standingReach = 1.5;           // points
constexpr double walkShare = 0.8;               // of the walking speed
constexpr double wander = 0.18;
// Both thresholds must hold: hunger above 0.55 and wariness below 0.45, with the site not
// scattered.
constexpr double hungryForSite = 0.55;
constexpr double wariestApproach = 0.45;
constexpr double takeOffShare = 0.5;            // of the cruise speed
constexpr double circlingChance = 0.3;
// In 40% of the explorations after a rest, `explore` receives true as its last argument.
constexpr double nearbyChance = 0.4;

constexpr double shortestLoop = 3;              // seconds, plus up to 6
constexpr double loopSpread = 6;
// Example: lane 0.5 turns at +2.0 rad/s; lane −0.5 turns at 1.2 rad/s the other way, so negative
// lanes are also slower.
constexpr double fastLoopRate = 1.6;            // radians per second, plus 0.8 × lane
constexpr double loopLaneRate = 0.8;
constexpr double loopClearance = 2;             // body lengths beyond the site's depth
// The breath ranges over 0 to 52 points.
constexpr double loopBreath = 26;               // points, times 1 + sin
constexpr double swallowtailLoopScale = 2.2;
constexpr double loopFront = 36;                // points in front of the site
// Together with the width axis this makes an ellipse: 0.75 r deep and 1.35 r wide.
constexpr double loopDepthAxis = 0.75;          // of the radius, along the open direction
constexpr double loopWidthAxis = 1.35;          // of the radius, along the site's edge
constexpr double loopInset = 10;
constexpr double loopSpeedShare = 0.85;
constexpr double loopArrival = 4;
constexpr double hungryAfterLoop = 0.45;

} // namespace

void FlyingInsectBehavior::updateExploring(InsectAgent& agent, const BehaviorContext& context) {
    // Past the longest flight it only comes down: flying on would lift it again every step.
    const bool overdue = agent.activityClock > longestExploration;
    // While not overdue, it keeps flying until `travel` returns true; once overdue it skips
    // `travel` and only glides down.
    if (!overdue && !travel(agent, context, agent.profile.cruiseSpeed, 0)) return;
    // `land` keeps gliding and returns true on the step the altitude reaches 0.
    if (!Motor::land(agent, context.dt)) return;
    const auto& restTime = agent.profile.restTime;
    agent.setActivity(Activity::resting, agent.random.range(restTime.lowerBound, restTime.upperBound));
    agent.anchor = agent.position;
    // The first shuffle comes 0.5 to 2 s after touchdown.
    agent.pauseUntil = context.time + firstShuffle + firstShuffleSpread * agent.random.unit();
}

void FlyingInsectBehavior::updateResting(InsectAgent& agent, const BehaviorContext& context) {
    const double time = context.time;
    const double b = agent.bodyLength;
    RandomSource& random = agent.random;

    // While still airborne it does nothing but land, so host seeking and the rest timeout wait for
    // touchdown.
    if (agent.isAirborne) {
        Motor::land(agent, context.dt);
        return;
    }

    // New anchors are chosen only between grooming actions, once the pause has passed.
    if (time >= agent.pauseUntil && agent.grooming == GroomingAction::none) {
        // Moth flies and swallowtails never stroll; only ladybugs can take the climb branch.
        const bool sitsStill = agent.species == InsectSpecies::mothFly || agent.species == InsectSpecies::swallowtail;
        if (agent.species == InsectSpecies::ladybug && random.chance(climbChance)) {
            const double g = random.gaussian();
            const double distance = random.range(climbDistance[0] * b, climbDistance[1] * b);
            // The heading is π/2 plus a normal spread of 0.6 rad.
            const double theta = Angle::pi / 2 + climbSpread * g;
            agent.anchor = context.topology().clamp(agent.position.moved(theta, distance), shuffleInset);
        } else if (!sitsStill && random.chance(strollChance)) {
            const double theta = random.angle();
            const double distance = random.range(strollDistance[0] * b, strollDistance[1] * b);
            agent.anchor = context.topology().clamp(agent.position.moved(theta, distance), shuffleInset);
        }
        // The next check comes 1 to 3.5 s later, whether or not the anchor moved.
        agent.pauseUntil = time + nextShuffle + nextShuffleSpread * random.unit();
    }

    // The crawl below arrives at the same 1.5-point reach, so a finished crawl hands over to
    // idling on the next step.
    if (agent.grooming != GroomingAction::none || agent.position.distance(agent.anchor) <= standingReach) {
        idle(agent, context, true);
    } else {
        // The walk speed is scaled by body length, and wander 0.18 is passed explicitly.
        Motor::crawl(agent, agent.anchor, walkShare * agent.profile.walkSpeed * b, context, standingReach, wander);
    }

    // Checked on every grounded step, so a mosquito can leave its rest before the timeout.
    if (startHostSeeking(agent, context)) return;
    if (!agent.hasTimedOut()) return;

    // Grooming is cleared so a departure never leaves a grooming action running.
    agent.grooming = GroomingAction::none;
    const bool siteIsCalm = !context.isSiteScattered && agent.wariness < wariestApproach;
    if (agent.hunger > hungryForSite && siteIsCalm) {
        // Takes off first, so `headForSite` starts from the air.
        Motor::takeOff(agent, takeOffShare * agent.profile.cruiseSpeed);
        headForSite(agent, context);
        return;
    }
    // Only fruit flies and swallowtails ever circle.
    const bool loops = agent.species == InsectSpecies::fruitFly || agent.species == InsectSpecies::swallowtail;
    if (loops && random.chance(circlingChance) && siteIsCalm) {
        startCircling(agent, context);
        return;
    }
    explore(agent, context, std::nullopt, random.chance(nearbyChance));
}

void FlyingInsectBehavior::startCircling(InsectAgent& agent, const BehaviorContext&) {
    // A loop lasts 3 to 9 s.
    agent.setActivity(Activity::circling, shortestLoop + loopSpread * agent.random.unit());
    agent.orbitAngle = agent.random.angle();
    Motor::takeOff(agent, takeOffShare * agent.profile.cruiseSpeed);
}

void FlyingInsectBehavior::updateCircling(InsectAgent& agent, const BehaviorContext& context) {
    const GatheringSite& site = context.site();
    if (context.isSiteScattered) {
        // A scattered site sends the insect exploring, with the site centre passed as `explore`'s
        // point.
        explore(agent, context, site.center(), false);
        return;
    }

    const double lane = agent.trailLane;
    // Lane 0 counts as positive.
    const double direction = lane >= 0 ? 1 : -1;
    agent.orbitAngle = agent.orbitAngle + context.dt * (fastLoopRate + loopLaneRate * lane) * direction;

    const double scale = agent.species == InsectSpecies::swallowtail ? swallowtailLoopScale : 1;
    // Offsetting the phase by 5 × lane makes insects in different lanes breathe out of step.
    const double breath = loopBreath * (1 + std::sin(0.8 * context.time + 5 * lane));
    // Example: site depth 40, body length 8 and breath 26 give r = 40 + 16 + 26 = 82; a
    // swallowtail flies 2.2 × that, about 180 points.
    const double r = (site.depth() + loopClearance * agent.bodyLength + breath) * scale;
    const Point centre = site.approachPoint(loopFront, 0);
    const Vector open = site.openDirection();
    const double along = loopDepthAxis * r * std::sin(agent.orbitAngle);
    const double across = loopWidthAxis * r * std::cos(agent.orbitAngle);
    // `along` runs along the open direction and `across` along its perpendicular, both around a
    // centre 36 points in front of the site.
    const Point onLoop = centre + open * along + open.perpendicular() * across;
    // Clamping keeps the target 10 points inside the screens, flattening the loop near edges.
    const Point target = context.topology().clamp(onLoop, loopInset);
    Motor::fly(agent, target, loopSpeedShare * agent.profile.cruiseSpeed, context, loopArrival, 0);

    if (!agent.hasTimedOut()) return;
    // Only when the loop times out does it choose: hunger above 0.45 goes to the site, anything
    // else explores.
    if (agent.hunger > hungryAfterLoop) {
        headForSite(agent, context);
    } else {
        explore(agent, context, std::nullopt, false);
    }
}

} // namespace grubin

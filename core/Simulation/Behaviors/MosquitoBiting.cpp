#include <cmath>

#include "Geometry/Scalar.hpp"
#include "Simulation/Behaviors/BehaviorContext.hpp"
#include "Simulation/Behaviors/FlyingInsectBehavior.hpp"
#include "Simulation/Behaviors/Motor.hpp"
#include "Simulation/InsectAgent.hpp"

// Mosquitoes take the resting cursor for a host: they seek it, dance around it and bite.

namespace grubin {

namespace {

using Activity = InsectAgent::Activity;

constexpr double fullEnough = 0.3;              // engorgement below which it wants more
constexpr double calmEnough = 0.2;              // wariness below which it dares
constexpr double hungryEnough = 0.3;
constexpr double stillForSeeking = 1.2;         // seconds the cursor must have rested
constexpr double noticeDistance = 1100;         // points
constexpr double seekingRate = 0.3;             // per second while resting
constexpr double seekingTime[2] = {8, 16};      // seconds
constexpr double takeOffShare = 0.5;            // of the cruise speed

constexpr double danceRate = 2.1;               // radians per second around the cursor
constexpr double danceDistance = 140;           // points: within it the mosquito dances
constexpr double danceRadius = 24;              // points, plus 12 × sin(1.4 t)
constexpr double danceBreath = 12;
constexpr double danceInset = 6;
constexpr double seekArrival = 4;
constexpr double closingDistance = 160;         // points: beyond it the mosquito hurries
constexpr double hurryShare = 1.25;             // of the cruise speed
constexpr double hoverShare = 0.55;
constexpr double biteDistance = 70;             // points
constexpr double stillForBiting = 2;            // seconds
constexpr double shortestSeeking = 2.5;         // seconds before the first bite
constexpr double biteRate = 0.9;                // per second
constexpr double biteOffset[2] = {10, 18};      // points from the bite spot
constexpr double biteInset = 4;
constexpr double biteTime[2] = {4, 8};          // seconds

constexpr double hostDrift = 14;                // points the cursor may move during a bite
constexpr double hostSpeed = 80;                // points per second that disturb it
constexpr double closeInReach = 2.5;            // points
constexpr double closeInSpeed = 45;             // points per second
constexpr double closeInArrival = 2;
constexpr double proboscisRate = 4;
constexpr double fullMeal = 7;                  // seconds of drinking

} // namespace

bool FlyingInsectBehavior::wantsBlood(const InsectAgent& agent, const BehaviorContext& context) {
    const CursorSample& cursor = context.world.cursor;
    return agent.species == InsectSpecies::mosquito && context.world.tuning.mosquitoesSeekCursor &&
           agent.engorgement < fullEnough && agent.wariness < calmEnough && agent.hunger > hungryEnough &&
           cursor.stillDuration > stillForSeeking && context.topology().contains(cursor.position) &&
           agent.position.distance(cursor.position) < noticeDistance;
}

bool FlyingInsectBehavior::startHostSeeking(InsectAgent& agent, const BehaviorContext& context) {
    if (!wantsBlood(agent, context) || !agent.random.chance(seekingRate * context.dt)) return false;
    agent.grooming = GroomingAction::none;
    agent.setActivity(Activity::hostSeeking, agent.random.range(seekingTime[0], seekingTime[1]));
    agent.orbitAngle = agent.random.angle();
    Motor::takeOff(agent, takeOffShare * agent.profile.cruiseSpeed);
    return true;
}

void FlyingInsectBehavior::updateHostSeeking(InsectAgent& agent, const BehaviorContext& context) {
    const CursorSample& cursor = context.world.cursor;
    const ScreenTopology& topology = context.topology();
    if (!topology.contains(cursor.position)) {
        explore(agent, context, std::nullopt, false);
        return;
    }

    const double dist = agent.position.distance(cursor.position);
    agent.orbitAngle = agent.orbitAngle + danceRate * context.dt;
    const double r = dist <= danceDistance ? danceRadius + danceBreath * std::sin(1.4 * context.time) : 0;
    const Point target = topology.clamp(cursor.position.moved(agent.orbitAngle, r), danceInset);
    const double share = dist > closingDistance ? hurryShare : hoverShare;
    Motor::fly(agent, target, share * agent.profile.cruiseSpeed, context, seekArrival, 0);

    if (dist < biteDistance && cursor.stillDuration > stillForBiting && agent.activityClock > shortestSeeking &&
        agent.random.chance(biteRate * context.dt)) {
        agent.threatOrigin = cursor.position;
        const double a = agent.random.angle();
        const double offset = agent.random.range(biteOffset[0], biteOffset[1]);
        agent.anchor = topology.clamp(cursor.position.moved(a, offset), biteInset);
        agent.setActivity(Activity::biting, agent.random.range(biteTime[0], biteTime[1]));
        return;
    }
    if (agent.hasTimedOut()) explore(agent, context, std::nullopt, false);
}

void FlyingInsectBehavior::updateBiting(InsectAgent& agent, const BehaviorContext& context) {
    const CursorSample& cursor = context.world.cursor;
    const double dt = context.dt;
    if (cursor.position.distance(agent.threatOrigin) > hostDrift || cursor.velocity.length() > hostSpeed) {
        startle(agent, cursor.position, 1, context);
        return;
    }

    if (agent.isAirborne) {
        if (agent.position.distance(agent.anchor) > closeInReach) {
            Motor::fly(agent, agent.anchor, closeInSpeed, context, closeInArrival, 0);
        } else {
            Motor::land(agent, dt);
        }
    } else {
        Motor::brake(agent, dt);
        agent.mouthExtension = smoothed(agent.mouthExtension, 1, proboscisRate, dt);
        const double meal = agent.engorgement + dt / fullMeal;
        agent.engorgement = meal < 1 ? meal : 1;
    }

    // The approach and the landing count towards the bite's time.
    if (!agent.hasTimedOut()) return;
    agent.hunger = 0;
    agent.mouthExtension = 0;
    explore(agent, context, std::nullopt, true);
}

} // namespace grubin

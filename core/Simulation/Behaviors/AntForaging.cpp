#include <cmath>

#include "Geometry/Scalar.hpp"
#include "Simulation/Behaviors/AntBehavior.hpp"
#include "Simulation/Behaviors/AntColony.hpp"
#include "Simulation/Behaviors/BehaviorContext.hpp"
#include "Simulation/Behaviors/Motor.hpp"

namespace grubin {

namespace {

// Between feeding spots.
constexpr double spotPace = 0.6; // of the walk pace
constexpr double spotArrival = 2;
constexpr double spotWander = 0.4;
constexpr double mandibleRate = 6;  // per second, opening at a spot
constexpr double moveOnRate = 0.8;  // per second: to the next spot

// Home.
constexpr double panicPace = 1.9;   // of the walk pace
constexpr double entranceReached = 0.5; // points of trail left
constexpr double nestArrival = 3;
constexpr double nestWander = 0.18;
constexpr double calmWariness = 0.2;
constexpr double shortestRest = 3;  // seconds in the nest when calm
constexpr double longestRest = 11;
constexpr double shortestShelter = 3; // seconds at least in the nest when wary

} // namespace

void AntBehavior::startForaging(InsectAgent& agent, const BehaviorContext& context) const {
    const auto& meal = agent.profile.feedingTime;
    agent.setActivity(Activity::foraging, agent.random.range(meal.lowerBound, meal.upperBound));
    agent.anchor = context.site().feedingSpot(agent.random);
}

void AntBehavior::updateForaging(InsectAgent& agent, AntColony& colony, const BehaviorContext& context) const {
    if (context.isSiteScattered) {
        // Off at once, without a crumb.
        agent.trailDistance = colony.trail.nearestDistance(agent.position);
        agent.setActivity(Activity::homing, endless);
        return;
    }
    const double dt = context.dt;
    if (Motor::crawl(agent, agent.anchor, spotPace * walkPace(agent), context, spotArrival, spotWander)) {
        agent.mouthExtension = smoothed(agent.mouthExtension, 1, mandibleRate, dt);
        if (agent.random.chance(dt * moveOnRate)) {
            agent.anchor = context.site().feedingSpot(agent.random);
            agent.mouthExtension = 0;
        }
    }
    if (!agent.hasTimedOut()) return;

    agent.mouthExtension = 0;
    agent.isCarrying = true;
    // The scout's first meal proves the way: everyone follows a tighter trail from now on.
    if (colony.scoutID == agent.id) colony.establish(context.world, agent.random);
    agent.trailDistance = colony.trail.nearestDistance(agent.position);
    agent.setActivity(Activity::homing, endless);
}

void AntBehavior::updateHoming(InsectAgent& agent, AntColony& colony, const BehaviorContext& context) const {
    const double pace = agent.isPanicking ? panicPace * walkPace(agent) : walkPace(agent);
    if (agent.trailDistance > entranceReached) {
        // A panicking ant neither stops nor greets on its way home.
        if (agent.isPanicking) {
            followTrail(agent, colony, context, -1, pace, -agent.trailLane);
            return;
        }
        if (stopAndGo(agent, context)) return;
        followTrail(agent, colony, context, -1, pace, -agent.trailLane);
        meetNeighbour(agent, context);
        return;
    }
    if (!Motor::crawl(agent, colony.nest, pace, context, nestArrival, nestWander)) return;

    agent.isCarrying = false;
    if (agent.isDismissed) {
        agent.isGone = true;
        return;
    }
    const double wariness = agent.wariness;
    if (wariness > calmWariness && agent.isPanicking) colony.raiseAlarm(wariness < 1 ? wariness : 1);
    agent.isPanicking = false;
    const double stay = wariness <= calmWariness ? agent.random.range(shortestRest, longestRest)
                                                  : std::fmax(agent.shelterDuration(), shortestShelter);
    agent.setActivity(Activity::inNest, stay);
}

} // namespace grubin

#include <cmath>
#include <cstddef>
#include <vector>

#include "Geometry/ScreenTopology.hpp"
#include "Simulation/Behaviors/AntBehavior.hpp"
#include "Simulation/Behaviors/AntColony.hpp"
#include "Simulation/Behaviors/BehaviorContext.hpp"
#include "Simulation/Behaviors/Motor.hpp"

namespace grubin {

namespace {

constexpr double directionlessThreat = 0.5; // points: closer than this, the ant runs anywhere
constexpr double fleeInset = 6;             // points inside the displays for every flight target

// Scattering.
constexpr double shortestScatter = 0.45; // seconds, before the strength's stretch
constexpr double longestScatter = 1.0;
constexpr double scatterStrengthStretch = 0.5;
constexpr double scatterBaseStretch = 0.7;
constexpr double scatterSpread = 0.7;    // radians per standard deviation
constexpr double scatterArrival = 3;
constexpr double scatterWander = 0.7;

// Panic and its alarm run.
constexpr double shortestPanic = 1.2;    // seconds
constexpr double longestPanic = 2.2;
constexpr double alarmReach = 7;         // body lengths of the panicking ant
constexpr double alarmedWariness = 0.35;
constexpr double alarmedWarinessNear = 0.4;
constexpr double chainPanicCloseness = 0.6;
constexpr double chainPanicChance = 0.35;
constexpr double alarmedStartle = 0.6;
constexpr double alarmedStartleNear = 0.4;
constexpr double legLength = 2.2;        // body lengths
constexpr double legSpread = 1.1;        // radians per standard deviation
constexpr double shortestLeg = 0.15;     // seconds
constexpr double longestLeg = 0.40;
constexpr double alarmRunPace = 1.1;     // of the run pace
constexpr double legArrival = 2;
constexpr double legWander = 0.9;

// Rejoining.
constexpr double panicPace = 1.9;        // of the walk pace
constexpr double rejoinArrival = 0.4;    // body lengths
constexpr double rejoinWander = 0.35;

bool isOnTheTrailsWork(InsectAgent::Activity activity) {
    using Activity = InsectAgent::Activity;
    return activity == Activity::scouting || activity == Activity::marching || activity == Activity::foraging ||
           activity == Activity::homing;
}

/// The direction away from a threat; any direction, drawn, when the threat is on top of the ant.
double angleAway(InsectAgent& agent, Point threat) {
    Vector away = agent.position - threat;
    if (away.length() < directionlessThreat) away = Vector::fromAngle(agent.random.angle(), 1);
    return away.angle();
}

} // namespace

void AntBehavior::startle(InsectAgent& agent, Point from, double strength, const BehaviorContext& context) {
    const Activity activity = agent.activity;
    if (activity == Activity::fleeing || activity == Activity::departing || activity == Activity::inNest) return;
    if (mayBeOffscreen(agent) || agent.isPanicking) return;

    if (isOnTheTrailsWork(activity)) {
        agent.resumeActivity = activity;
    } else if (activity != Activity::greeting && activity != Activity::rejoining) {
        agent.resumeActivity = agent.isCarrying ? Activity::homing : Activity::marching;
    }
    const double heading = angleAway(agent, from);
    const double flight = agent.random.range(shortestScatter, longestScatter) *
                          (scatterStrengthStretch * strength + scatterBaseStretch);
    agent.setActivity(Activity::fleeing, flight);
    const double angle = heading + scatterSpread * agent.random.gaussian();
    const Point target = agent.position.moved(angle, runPace(agent) * flight);
    agent.anchor = context.topology().clamp(target, fleeInset);
}

void AntBehavior::panic(InsectAgent& agent, Point from, const BehaviorContext& context) {
    if (!beginPanic(agent, from, context)) return;
    alarmNeighbours(agent, from, context);
}

bool AntBehavior::beginPanic(InsectAgent& agent, Point from, const BehaviorContext& context) const {
    if (agent.isPanicking || mayBeOffscreen(agent)) return false;
    if (isOnTheTrailsWork(agent.activity)) agent.resumeActivity = agent.activity;
    agent.wariness = 1;
    agent.isPanicking = true;
    agent.threatOrigin = from;
    agent.mouthExtension = 0;
    agent.setActivity(Activity::fleeing, agent.random.range(shortestPanic, longestPanic));
    agent.nextDecisionAt = 0;
    if (context.colony) context.colony->raiseAlarm(1);
    return true;
}

void AntBehavior::alarmNeighbours(InsectAgent& agent, Point origin, const BehaviorContext& context) {
    // A chain panic alarms the new panicker's neighbours before the first panicker's loop goes on.
    // The chain keeps its own stack rather than the call stack: a column of thousands of ants may
    // panic one after another. Every ant panics at most once, so the stack never outgrows them.
    struct Alarm {
        InsectAgent* panicker;
        std::size_t next;
    };
    std::vector<Alarm> chain{{&agent, 0}};
    while (!chain.empty()) {
        Alarm& current = chain.back();
        if (current.next >= context.agents.size()) {
            chain.pop_back();
            continue;
        }
        InsectAgent& panicker = *current.panicker;
        InsectAgent& neighbour = *context.agents[current.next];
        current.next += 1;

        if (&neighbour == &panicker || neighbour.species != InsectSpecies::ant) continue;
        if (neighbour.isConcealed() || neighbour.isPanicking) continue;
        // A dying ant, or one on its way into the gourd, is past taking fright.
        if (neighbour.isDying() || neighbour.capture) continue;
        const double reach = alarmReach * panicker.bodyLength;
        const double distance = panicker.position.distance(neighbour.position);
        if (!(distance < reach)) continue;

        const double closeness = 1 - distance / reach;
        const double wary = alarmedWariness + alarmedWarinessNear * closeness;
        if (wary > neighbour.wariness) neighbour.wariness = wary;
        if (closeness > chainPanicCloseness && neighbour.random.chance(chainPanicChance)) {
            if (beginPanic(neighbour, origin, context)) chain.push_back({&neighbour, 0});
        } else {
            startle(neighbour, origin, alarmedStartle + alarmedStartleNear * closeness, context);
        }
    }
}

void AntBehavior::updateScattering(InsectAgent& agent, const BehaviorContext& context) const {
    if (agent.isPanicking) {
        updateAlarmRun(agent, context);
        return;
    }
    Motor::crawl(agent, agent.anchor, runPace(agent), context, scatterArrival, scatterWander);
    if (agent.hasTimedOut()) agent.setActivity(Activity::rejoining, endless);
}

void AntBehavior::updateAlarmRun(InsectAgent& agent, const BehaviorContext& context) const {
    const double now = context.time;
    if (now >= agent.nextDecisionAt) {
        const double angle = angleAway(agent, agent.threatOrigin) + legSpread * agent.random.gaussian();
        const Point target = agent.position.moved(angle, legLength * agent.bodyLength);
        agent.anchor = context.topology().clamp(target, fleeInset);
        agent.nextDecisionAt = now + agent.random.range(shortestLeg, longestLeg);
    }
    Motor::crawl(agent, agent.anchor, alarmRunPace * runPace(agent), context, legArrival, legWander);
    if (!agent.hasTimedOut()) return;
    // After a panic the ant always heads home, whatever it was doing.
    agent.resumeActivity = Activity::homing;
    agent.setActivity(Activity::rejoining, endless);
}

void AntBehavior::updateRejoining(InsectAgent& agent, AntColony& colony, const BehaviorContext& context) const {
    const double along = colony.trail.nearestDistance(agent.position);
    const Point lanePoint = colony.lanePoint(along, agent.trailLane);
    const double pace = agent.isPanicking ? panicPace * walkPace(agent) : walkPace(agent);
    if (!Motor::crawl(agent, lanePoint, pace, context, rejoinArrival * agent.bodyLength, rejoinWander)) return;

    agent.trailDistance = along;
    if (agent.isDismissed || agent.isPanicking) {
        agent.resumeActivity.reset();
        agent.setActivity(Activity::homing, endless);
        return;
    }
    const std::optional<Activity> resumed = agent.resumeActivity;
    agent.resumeActivity.reset();
    if (resumed == Activity::foraging) {
        startForaging(agent, context);
    } else if (!resumed) {
        agent.setActivity(agent.isCarrying ? Activity::homing : Activity::marching, endless);
    } else {
        agent.setActivity(*resumed, endless);
    }
}

void AntBehavior::dismiss(InsectAgent& agent, const BehaviorContext&) {
    agent.isDismissed = true;
    agent.isPanicking = false;
    const Activity activity = agent.activity;
    const bool leavingTheNest =
        (activity == Activity::scouting || activity == Activity::marching) && !agent.waypoints.empty();
    if (leavingTheNest || activity == Activity::inNest) {
        // Still off screen: it never comes out.
        agent.isGone = true;
        return;
    }
    if (activity == Activity::homing) return;
    agent.resumeActivity = Activity::homing;
    agent.setActivity(Activity::rejoining, endless);
}

} // namespace grubin

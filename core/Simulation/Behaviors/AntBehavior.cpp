/*
 * Runs each ant's life along its colony's trail. `enter` places a newcomer in the nest, and
 * `update` dispatches each frame to the step for its activity. Those steps hand the ant between
 * activities through `setActivity`, and timed ones end when `hasTimedOut`. While the colony is not
 * established, only the scout leaves the nest; after that, ants march out, following lane points
 * chosen by their trail distance. Marching ants may stop, turn home when wary or scattered, or
 * greet an oncoming ant, which holds both and later returns each to its remembered
 * `resumeActivity`.
 */
#include "Simulation/Behaviors/AntBehavior.hpp"

#include <cmath>

#include "Geometry/Angle.hpp"
#include "Geometry/Scalar.hpp"
#include "Simulation/Behaviors/AntColony.hpp"
#include "Simulation/Behaviors/BehaviorContext.hpp"
#include "Simulation/Behaviors/Motor.hpp"

namespace grubin {

namespace {

// The first wait of a newcomer in the nest, seconds.
constexpr double firstWaitShortest = 0.5;
// A newcomer that is not the scout waits a random time in this range as its `inNest` timeout
// before it may leave.
constexpr double firstWaitLongest = 6.0;

// Walking from the nest to the entrance.
constexpr double entranceArrival = 3;

// Following the trail.
constexpr double catchUpGap = 1.3;     // body lengths to the lane point before the ant advances
// The crawl target sits this far along the trail past the ant's own trail distance, so it steers
// ahead rather than onto its current lane point.
constexpr double lookAhead = 0.8;      // body lengths
constexpr double trailArrival = 0.5;
constexpr double trailWander = 0.1;

// Stop and go.
constexpr double calmStopRate = 0.18;  // stops per second
// A stop begins in a frame with chance dt times the rate: at full wariness 1.4 + 0.18 = 1.58 per
// second, about 0.026 per frame with dt of 1/60 s.
constexpr double waryStopRate = 1.4;   // further stops per second at full wariness
constexpr double shortestStop = 0.12;  // seconds
constexpr double longestStop = 0.45;
// At full wariness a stop lasts 1 + 2.5 = 3.5 times longer, 0.42 to about 1.58 seconds instead of
// 0.12 to 0.45.
constexpr double waryStopStretch = 2.5;

// The scout.
constexpr double scoutPace = 0.7;       // of the walk pace
constexpr double scoutPauseRate = 0.6;  // pauses per second
constexpr double scoutShortestPause = 0.3;
constexpr double scoutLongestPause = 1.1;
constexpr double scoutWeave = 2;        // lanes either side
constexpr double scoutWeaveRate = 1.3;  // radians per second

// Marching.
constexpr double alarmCarriedOut = 0.8; // share of the colony alarm an ant leaves the nest with
constexpr double turningPoint = 0.5;    // share of the trail past which a scatter sends ants home
constexpr double fearfulWariness = 0.5;
constexpr double fearfulStretch = 0.35; // share of the trail near the nest where fear turns ants back
constexpr double giveUpRate = 0.25;     // per second at full wariness
constexpr double waryPaceLoss = 0.45;
constexpr double swerve = 2.5;          // lanes at full wariness
constexpr double trailEndReach = 1;     // points before the trail's end that count as arrived

// Greeting.
constexpr double greetingCooldown = 5;  // seconds
constexpr double greetingReach = 0.95;  // body lengths
// As a cosine of the heading difference: two ants count as head-on only when their headings differ
// by more than about 101.5 degrees.
constexpr double headOnCosine = -0.2;
constexpr double shortestGreeting = 0.4;
constexpr double longestGreeting = 0.9;

// Off screen.
constexpr double nestSideOfEntrance = 0.5; // points of trail at most: walking into the nest

} // namespace

void AntBehavior::enter(InsectAgent& agent, const BehaviorContext& context) {
    AntColony* colony = context.colony;
    if (!colony) return;
    agent.position = colony->nest;
    agent.heading = colony->nest.bearing(colony->entrance);
    // Only an ant entering while the colony has no scout skips the nest wait and becomes the
    // scout, heading straight for the entrance.
    if (!colony->scoutID) {
        colony->scoutID = agent.id;
        agent.setActivity(Activity::scouting, endless);
        agent.trailDistance = 0;
        agent.waypoints = {colony->entrance};
        return;
    }
    agent.setActivity(Activity::inNest, agent.random.range(firstWaitShortest, firstWaitLongest));
}

void AntBehavior::update(InsectAgent& agent, const BehaviorContext& context) {
    AntColony* colony = context.colony;
    // Without a colony there is no trail to follow, so the ant is removed.
    if (!colony) {
        agent.isGone = true;
        return;
    }
    switch (agent.activity) {
    case Activity::fleeing: updateScattering(agent, context); return;
    case Activity::scouting: updateScouting(agent, *colony, context); return;
    case Activity::marching: updateMarching(agent, *colony, context); return;
    case Activity::foraging: updateForaging(agent, *colony, context); return;
    case Activity::homing: updateHoming(agent, *colony, context); return;
    case Activity::inNest: updateInNest(agent, *colony, context); return;
    case Activity::greeting: updateGreeting(agent, context); return;
    case Activity::rejoining: updateRejoining(agent, *colony, context); return;
    // Any other activity has no step here: the ant rejoins the trail, then resumes homing if it
    // carries something, otherwise marching.
    default:
        agent.resumeActivity = agent.isCarrying ? Activity::homing : Activity::marching;
        agent.setActivity(Activity::rejoining, endless);
        return;
    }
}

void AntBehavior::recall(InsectAgent& agent, const BehaviorContext&) { agent.isDismissed = false; }

// True while the ant is in the nest, departing, still walking waypoints to the entrance, or homing
// within half a point of the trail's start; `startle` and `beginPanic` leave such ants alone.
bool AntBehavior::mayBeOffscreen(const InsectAgent& agent) const {
    switch (agent.activity) {
    case Activity::departing:
    case Activity::inNest: return true;
    case Activity::scouting:
    case Activity::marching: return !agent.waypoints.empty();
    case Activity::homing: return agent.trailDistance <= nestSideOfEntrance;
    default: return false;
    }
}

// Keeps the current scout while it is a live, undismissed ant in `agents`. Otherwise it makes the
// first undismissed ant waiting in the nest the scout at once, cutting its wait short, or clears
// `scoutID` when there is none. It does nothing once the colony is established.
void AntBehavior::ensureScout(AntColony& colony, std::span<const std::shared_ptr<InsectAgent>> agents) {
    if (colony.isEstablished) return;
    auto isCandidate = [](const InsectAgent& agent) {
        return agent.species == InsectSpecies::ant && !agent.isGone;
    };
    if (colony.scoutID) {
        for (const auto& agent : agents) {
            if (isCandidate(*agent) && agent->id == *colony.scoutID && !agent->isDismissed) return;
        }
    }
    for (const auto& agent : agents) {
        if (!isCandidate(*agent) || agent->activity != Activity::inNest || agent->isDismissed) continue;
        colony.scoutID = agent->id;
        agent->trailDistance = 0;
        agent->waypoints = {colony.entrance};
        agent->setActivity(Activity::scouting, endless);
        return;
    }
    colony.scoutID.reset();
}

// The trail distance advances only while the ant is within 1.3 body lengths of its lane point, so
// a lagging ant is waited for instead of chased by its target. The distance is clamped to the
// trail's length, and `direction` scales the advance; both calls here pass 1.
void AntBehavior::followTrail(InsectAgent& agent, const AntColony& colony, const BehaviorContext& context,
                              double direction, double speed, double lane) const {
    const double bodyLength = agent.bodyLength;
    const Point lanePoint = colony.lanePoint(agent.trailDistance, lane);
    if (agent.position.distance(lanePoint) < catchUpGap * bodyLength) {
        const double advanced = agent.trailDistance + direction * speed * context.dt;
        agent.trailDistance = clamped(advanced, 0, colony.trail.length());
    }
    const Point ahead = colony.lanePoint(agent.trailDistance + direction * lookAhead * bodyLength, lane);
    Motor::crawl(agent, ahead, speed, context, trailArrival, trailWander);
}

// Answers whether the ant stood still this frame. The test uses the pause end read before a new
// stop is drawn, so a stop drawn now first brakes the ant on the next frame.
bool AntBehavior::stopAndGo(InsectAgent& agent, const BehaviorContext& context) const {
    const double wariness = agent.wariness;
    const double now = context.time;
    const double stopEnd = agent.pauseUntil;
    if (stopEnd <= now) {
        if (agent.random.chance(context.dt * (waryStopRate * wariness + calmStopRate))) {
            const double length = agent.random.range(shortestStop, longestStop) * (1 + waryStopStretch * wariness);
            agent.pauseUntil = now + length;
        }
    } else {
        Motor::brake(agent, context.dt);
    }
    return now < stopEnd;
}

// Pins the ant at the nest with no speed. A dismissed ant is removed here, and nothing else
// changes while the site is scattered or the wait lasts.
void AntBehavior::updateInNest(InsectAgent& agent, AntColony& colony, const BehaviorContext& context) const {
    agent.position = colony.nest;
    agent.speed = 0;
    if (agent.isDismissed) {
        agent.isGone = true;
        return;
    }
    if (context.isSiteScattered || !agent.hasTimedOut()) return;
    if (!colony.isEstablished) {
        // Until the scout has fed, everyone else keeps waiting.
        if (colony.scoutID != agent.id) return;
        agent.trailDistance = 0;
        agent.heading = colony.nest.bearing(colony.entrance);
        agent.waypoints = {colony.entrance};
        agent.setActivity(Activity::scouting, endless);
        return;
    }
    // A leaving ant carries 0.8 of the colony's alarm as wariness, never lowering what it has: an
    // alarm of 0.5 gives it at least 0.4.
    const double carriedAlarm = alarmCarriedOut * colony.alarm;
    if (carriedAlarm > agent.wariness) agent.wariness = carriedAlarm;
    agent.trailLane = agent.random.range(-1, 1);
    agent.trailDistance = 0;
    agent.heading = colony.nest.bearing(colony.entrance);
    agent.waypoints = {colony.entrance};
    agent.setActivity(Activity::marching, endless);
}

void AntBehavior::updateScouting(InsectAgent& agent, AntColony& colony, const BehaviorContext& context) const {
    // Until the entrance waypoint is reached the scout walks its route at walk pace; only then
    // does it use the trail.
    if (!agent.waypoints.empty()) {
        Motor::followRoute(agent, false, walkPace(agent), context, entranceArrival, 0);
        return;
    }
    const double now = context.time;
    if (agent.pauseUntil > now) {
        Motor::brake(agent, context.dt);
        return;
    }
    // Pauses begin at 0.6 per second and last 0.3 to 1.1 seconds; the scout still moves in the
    // frame a pause is drawn.
    if (agent.random.chance(context.dt * scoutPauseRate)) {
        agent.pauseUntil = now + agent.random.range(scoutShortestPause, scoutLongestPause);
    }
    // The lane swings between -2 and 2 as 2·sin(1.3·time), so the scout weaves across the trail at
    // 0.7 of walk pace.
    const double lane = scoutWeave * std::sin(scoutWeaveRate * now);
    followTrail(agent, colony, context, 1, scoutPace * walkPace(agent), lane);
    // Within a point of the trail's end the scout starts foraging.
    if (agent.trailDistance >= colony.trail.length() - trailEndReach) startForaging(agent, context);
}

void AntBehavior::updateMarching(InsectAgent& agent, AntColony& colony, const BehaviorContext& context) const {
    if (!agent.waypoints.empty()) {
        Motor::followRoute(agent, false, walkPace(agent), context, entranceArrival, 0);
        return;
    }
    const double wariness = agent.wariness;
    const double trailLength = colony.trail.length();
    // On a scattered site, ants past half the trail turn home, while nearer ones keep marching.
    if (context.isSiteScattered && agent.trailDistance > turningPoint * trailLength) {
        agent.setActivity(Activity::homing, endless);
        return;
    }
    // Fear turns back only ants in the first 35% of the trail whose wariness is above 0.5: at
    // wariness 1 that is 0.25 per second.
    if (wariness > fearfulWariness && agent.trailDistance < fearfulStretch * trailLength &&
        agent.random.chance(context.dt * wariness * giveUpRate)) {
        agent.setActivity(Activity::homing, endless);
        return;
    }
    if (stopAndGo(agent, context)) return;
    // Full wariness slows the ant to 55% of walk pace and swings its lane up to 2.5 lanes either
    // side of its own.
    const double pace = walkPace(agent) * (1 - waryPaceLoss * wariness);
    const double lane = agent.trailLane + std::sin(4 * agent.trailLane + 2.3 * context.time) * wariness * swerve;
    followTrail(agent, colony, context, 1, pace, lane);
    // A greeting begun here ends this frame's march before the trail's end is checked.
    if (meetNeighbour(agent, context)) return;
    if (agent.trailDistance >= trailLength - trailEndReach) startForaging(agent, context);
}

// Finds the first other ant that is marching or homing, is not in this ant's activity nor
// panicking, is off cooldown like this ant, lies within 0.95 of this ant's body length, and faces
// it head-on. Both then greet for their own random time, aiming at the other's position, remember
// their activity to resume, and cannot greet again for 5 seconds. Answers whether a pair formed.
bool AntBehavior::meetNeighbour(InsectAgent& agent, const BehaviorContext& context) const {
    const double now = context.time;
    if (!(now > agent.greetingCooldownUntil)) return false;
    for (const auto& candidate : context.agents) {
        InsectAgent& other = *candidate;
        if (&other == &agent || other.species != InsectSpecies::ant) continue;
        if (other.activity == agent.activity || other.isPanicking) continue;
        if (other.activity != Activity::marching && other.activity != Activity::homing) continue;
        if (!(now > other.greetingCooldownUntil)) continue;
        if (!(agent.position.distance(other.position) < greetingReach * agent.bodyLength)) continue;
        if (!(std::cos(Angle::wrap(other.heading - agent.heading)) < headOnCosine)) continue;
        for (auto [self, partner] : {std::pair{&agent, &other}, std::pair{&other, &agent}}) {
            self->greetingCooldownUntil = now + greetingCooldown;
            self->resumeActivity = self->activity;
            self->anchor = partner->position;
            self->setActivity(Activity::greeting, self->random.range(shortestGreeting, longestGreeting));
        }
        return true;
    }
    return false;
}

// A greeting ant brakes, turns toward where its partner stood, and flicks its antennae at a phase
// set by its lane. At its timeout it resumes its remembered activity, or marches if none is
// remembered.
void AntBehavior::updateGreeting(InsectAgent& agent, const BehaviorContext& context) const {
    Motor::brake(agent, context.dt);
    Motor::face(agent, agent.position.bearing(agent.anchor), context.dt);
    agent.antennaFlick = std::sin(3 * agent.trailLane + 26 * context.time);
    if (!agent.hasTimedOut()) return;
    agent.setActivity(agent.resumeActivity.value_or(Activity::marching), endless);
    agent.resumeActivity.reset();
}

} // namespace grubin

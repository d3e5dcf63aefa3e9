/*
 * Puts an agent into playing dead and decides when it may get up. begin either prolongs a current
 * feint or stops all motion, sets maximum wariness, and starts a timed playingDead activity.
 * update is called every frame during the feint. It keeps the agent braked and settling to the
 * ground, and it returns true only when the activity has timed out and the agent's feigning value
 * is below 0.08.
 */
#include "Simulation/Behaviors/Thanatosis.hpp"

#include "Simulation/Behaviors/BehaviorContext.hpp"
#include "Simulation/Behaviors/Motor.hpp"
#include "Simulation/InsectAgent.hpp"

namespace grubin::Thanatosis {

namespace {

// A repeated threat adds between 2 and 4 seconds past the current activityClock, but never
// shortens the feint.
constexpr double extension[2] = {2, 4};     // seconds a further threat may add
constexpr double shortestFeint = 3;         // seconds
constexpr double siteScareMargin = 120;     // points around the site's frame
constexpr double siteAversion = 30;         // seconds the insect then avoids the site
constexpr double relaxedFeigning = 0.08;

} // namespace

void begin(InsectAgent& agent, Point threat, const BehaviorContext& context) {
    using Activity = InsectAgent::Activity;
    if (agent.activity == Activity::playingDead) {
        const double prolonged = agent.activityClock + agent.random.range(extension[0], extension[1]);
        if (prolonged > agent.activityLength) agent.activityLength = prolonged;
        return;
    }
    agent.wariness = 1;
    agent.isPanicking = false;
    agent.lastStartledAt = context.time;
    agent.threatOrigin = threat;
    agent.mouthExtension = 0;
    agent.rival.reset();
    agent.waypoints.clear();
    agent.isAirborne = false;
    agent.speed = 0;
    agent.stride = 0;
    const double feint = agent.shelterDuration();
    // The feint lasts as long as shelterDuration, but never less than 3 seconds.
    agent.setActivity(Activity::playingDead, feint < shortestFeint ? shortestFeint : feint);
    // A threat within 120 points of the site frame sets a 30-second site aversion.
    if (context.site().contains(threat, siteScareMargin)) agent.siteAversionUntil = context.time + siteAversion;
}

bool update(InsectAgent& agent, const BehaviorContext& context) {
    Motor::brake(agent, context.dt);
    Motor::settle(agent, context.dt);
    agent.speed = 0;
    // Speed is zeroed again after brake, so any speed left by braking does not carry into the next
    // frame.
    return agent.hasTimedOut() && agent.feigning < relaxedFeigning;
}

} // namespace grubin::Thanatosis

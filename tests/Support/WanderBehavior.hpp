/*
 * Drives one insect agent through a small state machine keyed on its activity. enter places it at
 * an entry point (ants at the colony's nest when there is one) with a route to a feeding spot.
 * update advances the current activity and picks the next, while startle, panic, dismiss and
 * recall interrupt it from outside. Every route is the agent's waypoints list, which
 * Motor::followRoute works through; move returns true once the route is done, and that ends
 * arriving, exploring, fleeing and departing. The timeouts passed to setActivity end feeding,
 * fleeing and departing when the route does not finish first.
 */
#pragma once

#include <cmath>
#include <limits>

#include "Foundation/RandomSource.hpp"
#include "Geometry/ScreenTopology.hpp"
#include "Simulation/Behaviors/AntColony.hpp"
#include "Simulation/Behaviors/BehaviorContext.hpp"
#include "Simulation/Behaviors/InsectBehavior.hpp"
#include "Simulation/Behaviors/Motor.hpp"
#include "Simulation/Behaviors/Thanatosis.hpp"
#include "Simulation/InsectAgent.hpp"

namespace grubin::testsupport {

/// A plain behaviour for driving the simulation before the species' own exist: insects come in
/// from an edge (ants from the nest), feed at the site, wander to random spots, flee from scares,
/// play dead when panicked and leave by the nearest edge. Flyers fly, the others walk. It makes
/// a fixed number of draws per decision and allocates nothing once an agent is under way.
class WanderBehavior : public InsectBehavior {
public:
    using Activity = InsectAgent::Activity;

    void enter(InsectAgent& agent, const BehaviorContext& context) override {
        const auto entry = context.topology().randomEntry(agent.random, 30, context.site().center());
        agent.position = entry.outside;
        // Ants start at the nest instead of outside, but still head for the same inside entry
        // point and then the feeding spot.
        if (agent.species == InsectSpecies::ant && context.colony) agent.position = context.colony->nest;
        agent.heading = agent.position.bearing(entry.inside);
        agent.waypoints = {entry.inside, context.site().feedingSpot(agent.random)};
        // Arriving has no timeout, so only the end of the route ends it; meanwhile mayBeOffscreen
        // lets the agent be outside the screen.
        agent.setActivity(Activity::arriving, infinity);
    }

    void update(InsectAgent& agent, const BehaviorContext& context) override {
        switch (agent.activity) {
        case Activity::playingDead:
            // Thanatosis::update returns true when playing dead is over, and the agent then goes
            // exploring.
            if (Thanatosis::update(agent, context)) wanderOff(agent, context);
            return;
        case Activity::feeding:
            // A flyer brakes only once Motor::land reports it has landed, and a walker brakes at
            // once. Hunger falls by dt/30 per update and stops at zero: with dt 0.5, one update
            // lowers it by about 0.0167.
            if (flies(agent) ? Motor::land(agent, context.dt) : true) Motor::brake(agent, context.dt);
            agent.hunger = std::max(0.0, agent.hunger - context.dt / 30);
            if (agent.hasTimedOut()) wanderOff(agent, context);
            return;
        case Activity::departing:
            // Departing removes the agent at the end of its exit route, or when the 40 set by
            // dismiss runs out.
            if (move(agent, context) || agent.hasTimedOut()) agent.isGone = true;
            return;
        case Activity::fleeing:
            if (move(agent, context) || agent.hasTimedOut()) {
                // Panic is cleared only here, once the flee point is reached or the 3 set by
                // startle runs out.
                agent.isPanicking = false;
                wanderOff(agent, context);
            }
            return;
        default:
            // Arriving and exploring both come here, and neither does anything until its route is
            // done. A scattered site sends the agent exploring again; otherwise it feeds for a
            // time drawn between the profile's bounds.
            if (!move(agent, context)) return;
            if (context.isSiteScattered) {
                wanderOff(agent, context);
                return;
            }
            const auto& feeding = agent.profile.feedingTime;
            agent.setActivity(Activity::feeding, agent.random.range(feeding.lowerBound, feeding.upperBound));
            return;
        }
    }

    void startle(InsectAgent& agent, Point from, double, const BehaviorContext& context) override {
        // Agents that are playing dead or leaving ignore startles.
        if (agent.activity == Activity::playingDead || agent.activity == Activity::departing) return;
        agent.threatOrigin = from;
        agent.lastStartledAt = context.time;
        // The single flee target is clamped by the screen topology with a margin of 30, which
        // replaces any route the agent had.
        agent.waypoints = {context.topology().clamp(fleeingPoint(agent, from), 30)};
        agent.setActivity(Activity::fleeing, 3);
    }

    void panic(InsectAgent& agent, Point from, const BehaviorContext& context) override {
        // Only departing agents are exempt, so fleeing, feeding or arriving agents all start
        // Thanatosis.
        if (agent.activity == Activity::departing) return;
        agent.isPanicking = true;
        Thanatosis::begin(agent, from, context);
    }

    void dismiss(InsectAgent& agent, const BehaviorContext& context) override {
        agent.isDismissed = true;
        agent.isPanicking = false;
        // The exit point comes from the current position with twice the body length as its margin.
        agent.waypoints = {context.topology().exitPoint(agent.position, 2 * agent.bodyLength)};
        agent.setActivity(Activity::departing, 40);
    }

    void recall(InsectAgent& agent, const BehaviorContext& context) override {
        agent.isDismissed = false;
        agent.waypoints = {context.site().feedingSpot(agent.random)};
        agent.setActivity(Activity::arriving, infinity);
    }

    bool mayBeOffscreen(const InsectAgent& agent) const override {
        // These are the two activities whose routes begin or end outside the screen.
        return agent.activity == Activity::departing || agent.activity == Activity::arriving;
    }

private:
    static constexpr double infinity = std::numeric_limits<double>::infinity();

    static bool flies(const InsectAgent& agent) { return agent.profile.flightStyle.has_value(); }

    static Point fleeingPoint(const InsectAgent& agent, Point from) {
        // Example: an agent at (100, 100) scared from (100, 50) gets the unit vector (0, 1) and
        // flees toward (100, 300).
        const Vector away = (agent.position - from).normalized();
        return agent.position + away * 200;
    }

    static bool move(InsectAgent& agent, const BehaviorContext& context) {
        // Flyers move at cruise speed. Walkers move at walkSpeed body lengths, so walkSpeed 0.5
        // with bodyLength 10 gives a pace of 5.
        if (flies(agent)) return Motor::followRoute(agent, true, agent.profile.cruiseSpeed, context, 4, 0.3);
        const double pace = agent.profile.walkSpeed * agent.bodyLength;
        return Motor::followRoute(agent, false, pace, context, 3, 0);
    }

    static void wanderOff(InsectAgent& agent, const BehaviorContext& context) {
        // The spot is drawn in the first region's frame with 60 as its margin, and exploring is
        // given a 30 timeout.
        const Rect& frame = context.topology().regions().front().frame;
        agent.waypoints = {frame.randomPoint(agent.random, 60)};
        agent.setActivity(Activity::exploring, 30);
    }
};

} // namespace grubin::testsupport

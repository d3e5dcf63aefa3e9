#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Foundation/RandomSource.hpp"
#include "Simulation/Behaviors/BehaviorContext.hpp"
#include "Simulation/Behaviors/FlyingInsectBehavior.hpp"
#include "Simulation/InsectAgent.hpp"
#include "Support/TestWorld.hpp"

namespace grubin::testsupport {

/// A few flying agents driven sub-step by sub-step the way the simulation drives a living agent:
/// the behaviour's update, the fading fear, the animation and the confinement, with no threat
/// sensing, so that a test sets the scene and calls the alarms itself.
struct FlightScenario {
    WorldSnapshot world = testWorld();
    FlyingInsectBehavior behavior;
    std::vector<std::shared_ptr<InsectAgent>> agents;
    double time = 0;
    double dt = 0.05;
    bool isSiteScattered = false;

    /// A new grounded agent at `position`, not entering, with the agent's own seeded source.
    InsectAgent& add(InsectSpecies species, std::uint64_t seed, Point position = {700, 450}) {
        const auto ordinal = static_cast<std::int64_t>(agents.size());
        auto agent = std::make_shared<InsectAgent>(GuestTicket(species, ordinal, InsectSize::medium), RandomSource(seed));
        agent->position = position;
        agent->isEntering = false;
        agents.push_back(agent);
        return *agent;
    }

    /// A new fed agent resting on the ground at `position` for `length` seconds.
    InsectAgent& addResting(InsectSpecies species, std::uint64_t seed, Point position = {700, 450},
                            double length = 1000) {
        InsectAgent& agent = add(species, seed, position);
        agent.hunger = 0;
        agent.setActivity(InsectAgent::Activity::resting, length);
        agent.anchor = position;
        return agent;
    }

    /// A new agent admitted the way the simulation admits one: `enter` places it off the screens.
    InsectAgent& admit(InsectSpecies species, std::uint64_t seed) {
        InsectAgent& agent = add(species, seed);
        agent.isEntering = true;
        const BehaviorContext context = this->context();
        behavior.enter(agent, context);
        return agent;
    }

    /// The context of the sub-step ending at the current time.
    BehaviorContext context() const { return BehaviorContext(world, dt, time, isSiteScattered, nullptr, agents); }

    void step() {
        time = time + dt;
        const BehaviorContext context = this->context();
        for (const auto& agent : agents) {
            if (agent->isGone) continue;
            behavior.update(*agent, context);
            agent->calmDown(dt);
            agent->advanceAnimation(dt, time);
            confine(*agent, context);
        }
    }

    /// Steps until `done` holds or `seconds` have passed; whether it held.
    bool runUntil(const std::function<bool()>& done, double seconds) {
        const double end = time + seconds;
        while (time < end) {
            step();
            if (done()) return true;
        }
        return false;
    }

    void run(double seconds) {
        runUntil([] { return false; }, seconds);
    }

private:
    void confine(InsectAgent& agent, const BehaviorContext& context) const {
        const ScreenTopology& topology = context.topology();
        if (agent.isEntering) {
            if (topology.region(agent.position, -agent.bodyLength) || agent.activityClock > 25) {
                agent.isEntering = false;
            }
            return;
        }
        if (behavior.mayBeOffscreen(agent)) return;
        if (!topology.region(agent.position, 0)) agent.position = topology.clamp(agent.position, 1);
    }
};

} // namespace grubin::testsupport

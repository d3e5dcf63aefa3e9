#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Foundation/RandomSource.hpp"
#include "Infestation/GuestTicket.hpp"
#include "Simulation/Behaviors/BehaviorContext.hpp"
#include "Simulation/Behaviors/InsectBehavior.hpp"
#include "Simulation/InsectAgent.hpp"
#include "Simulation/WorldSnapshot.hpp"

namespace grubin::testsupport {

/// Drives agents of one behaviour the way the simulation's sub-step drives living ones (update,
/// fading fear, animation), without admission, threats or confinement, so that a test can set
/// up any state and watch what the behaviour makes of it.
class AgentDriver {
public:
    AgentDriver(InsectBehavior& behavior, WorldSnapshot world) : world(std::move(world)), behavior_(behavior) {}

    WorldSnapshot world;
    double time = 1;
    double dt = 0.05;
    bool isSiteScattered = false;
    std::vector<std::shared_ptr<InsectAgent>> agents;

    /// A new agent of the species, not yet entered, standing at `at`.
    InsectAgent& add(InsectSpecies species, Point at = {700, 450}, std::uint64_t seed = 1,
                     InsectSize size = InsectSize::medium) {
        const auto ordinal = static_cast<std::int64_t>(agents.size());
        auto agent = std::make_shared<InsectAgent>(GuestTicket(species, ordinal, size), RandomSource(seed));
        agent->position = at;
        agents.push_back(agent);
        return *agent;
    }

    /// Drops the agent as the simulation drops a gone one.
    void remove(const InsectAgent& agent) {
        std::erase_if(agents, [&](const auto& held) { return held.get() == &agent; });
    }

    /// The context of the sub-step that ends at `time`.
    BehaviorContext context() const { return BehaviorContext(world, dt, time, isSiteScattered, nullptr, agents); }

    void enter(InsectAgent& agent) { behavior_.enter(agent, context()); }

    /// One sub-step for every agent that is not gone.
    void step() {
        time += dt;
        const BehaviorContext now = context();
        for (const auto& agent : agents) {
            if (agent->isGone) continue;
            behavior_.update(*agent, now);
            agent->calmDown(dt);
            agent->advanceAnimation(dt, time);
        }
    }

    /// Steps until `done` holds or `seconds` have passed; true when `done` held.
    template <class Predicate>
    bool runUntil(double seconds, Predicate done) {
        const double end = time + seconds;
        while (time < end) {
            step();
            if (done()) return true;
        }
        return false;
    }

private:
    InsectBehavior& behavior_;
};

} // namespace grubin::testsupport

#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "Foundation/RandomSource.hpp"
#include "Simulation/Behaviors/AntBehavior.hpp"
#include "Simulation/Behaviors/AntColony.hpp"
#include "Simulation/Behaviors/BehaviorContext.hpp"
#include "Simulation/InsectAgent.hpp"
#include "Support/TestWorld.hpp"

namespace grubin::testsupport {

/// The length of an activity that ends by position rather than by time.
inline constexpr double endless = std::numeric_limits<double>::infinity();

/// A colony on one display with a straight trail along y = 400 from (100, 400) to the site at
/// (700, 400), and ants driven by hand, one sub-step at a time.
struct AntBench {
    static constexpr Point entrance{100, 400};
    static constexpr Point siteCenter{700, 400};

    WorldSnapshot world = siteWorld();
    RandomSource founding{77};
    AntColony colony{world, founding};
    std::vector<std::shared_ptr<InsectAgent>> agents;
    AntBehavior ants;
    double time = 1;
    bool isSiteScattered = false;

    static WorldSnapshot siteWorld() {
        WorldSnapshot world = testWorld();
        world.site = GatheringSite(Rect(siteCenter.x - 24, siteCenter.y - 24, 48, 48), {0, 1});
        return world;
    }

    AntBench() {
        colony.nest = {-26, 400};
        colony.entrance = entrance;
        colony.siteAnchor = siteCenter;
        colony.trail = Polyline({entrance, {400, 400}, siteCenter});
    }

    InsectAgent& addAnt(Point at, std::uint64_t seed = 1, InsectSpecies species = InsectSpecies::ant) {
        const auto ordinal = static_cast<std::int64_t>(agents.size());
        agents.push_back(std::make_shared<InsectAgent>(GuestTicket(species, ordinal, InsectSize::medium),
                                                       RandomSource(seed)));
        InsectAgent& agent = *agents.back();
        agent.position = at;
        agent.isEntering = false;
        return agent;
    }

    /// An ant walking the trail at an arc length in its own lane, facing along it.
    InsectAgent& addAntOnTrail(double along, InsectAgent::Activity activity, std::uint64_t seed = 1) {
        InsectAgent& agent = addAnt({0, 0}, seed);
        agent.trailDistance = along;
        const bool home = activity == InsectAgent::Activity::homing;
        agent.position = colony.lanePoint(along, home ? -agent.trailLane : agent.trailLane);
        agent.heading = home ? Angle::pi : 0;
        agent.setActivity(activity, endless);
        return agent;
    }

    BehaviorContext context(double dt = 0.05) {
        return BehaviorContext(world, dt, time, isSiteScattered, &colony, agents);
    }

    /// One sub-step for every ant that is not gone: the behaviour, the fading of fear and the
    /// animation, as the simulation runs them for a live agent.
    void step(double dt = 0.05) {
        time += dt;
        const BehaviorContext c = context(dt);
        for (const auto& agent : agents) {
            if (agent->isGone) continue;
            ants.update(*agent, c);
            agent->calmDown(dt);
            agent->advanceAnimation(dt, time);
        }
    }
};

} // namespace grubin::testsupport

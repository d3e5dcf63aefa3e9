#pragma once

#include <memory>
#include <span>

#include "Geometry/Point.hpp"
#include "Simulation/WorldSnapshot.hpp"

namespace grubin {

class AntColony;
class InsectAgent;

/// What every behaviour call of one sub-step sees. Built by the simulation for each sub-step and
/// valid only during it: it refers to the simulation's snapshot, colony and agent list.
class BehaviorContext {
public:
    struct Doorway {
        /// Where the point comes onto the displays.
        Point edge;
        /// The unit direction from the point to `edge`.
        Vector inward;
    };

    BehaviorContext(const WorldSnapshot& world, double dt, double time, bool isSiteScattered, AntColony* colony,
                    std::span<const std::shared_ptr<InsectAgent>> agents)
        : world(world), dt(dt), time(time), isSiteScattered(isSiteScattered), colony(colony), agents(agents) {}

    /// This frame's snapshot; its topology is never null.
    const WorldSnapshot& world;
    /// Seconds in this sub-step.
    double dt;
    /// The simulation time at the end of this sub-step.
    double time;
    /// Behaviours keep their agents away from the site while it is scattered.
    bool isSiteScattered;
    /// The ants' colony; null while there is none.
    AntColony* colony;
    /// The agents in admission order as the sub-step began; later admissions are not in it.
    std::span<const std::shared_ptr<InsectAgent>> agents;

    const GatheringSite& site() const { return world.site; }
    const ScreenTopology& topology() const { return *world.topology; }

    /// A place to run to and hide: `reach` beyond the agent on the far side from the threat,
    /// brought onto the displays, then pushed `margin` past the nearest outer edge. Draws one
    /// angle from the agent only when agent and threat coincide.
    Point shelter(InsectAgent& agent, Point awayFrom, double reach, double margin) const;
    /// Where a point off the displays comes onto them; a point already on one opens upwards.
    Doorway doorway(Point point) const;
};

} // namespace grubin

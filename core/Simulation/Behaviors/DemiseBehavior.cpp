#include "Simulation/Behaviors/DemiseBehavior.hpp"

#include <limits>

#include "Simulation/Behaviors/BehaviorContext.hpp"
#include "Simulation/InsectAgent.hpp"

namespace grubin::DemiseBehavior {

bool expose(InsectAgent& agent, const BehaviorContext& context) {
    if (!agent.demise || agent.isGone || agent.isConcealed()) return false;
    if (!context.topology().contains(agent.position)) return false;

    agent.setActivity(InsectAgent::Activity::dying, std::numeric_limits<double>::infinity());
    agent.isEntering = false;
    agent.waypoints.clear();
    agent.resumeActivity.reset();
    agent.isCarrying = false;
    agent.mouthExtension = 0;
    agent.feigning = 0;
    agent.rival.reset();
    agent.isPanicking = false;
    agent.isDismissed = false;
    agent.wariness = 1;
    agent.demise->look.cause = agent.demise->cause;
    return true;
}

void update(InsectAgent& agent, const BehaviorContext&) {
    if (!agent.demise) return;
    // The spray and fire sequences belong to the dying animation; without them the insect
    // vanishes at once.
    agent.opacity = 0;
    agent.isGone = true;
}

} // namespace grubin::DemiseBehavior

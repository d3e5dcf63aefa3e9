/*
 * Puts a walker just beyond a display edge drawn by the topology, heads it from that outside point
 * towards the inside one, and marks it as entering.
 */
#include "Simulation/Behaviors/SiteEntry.hpp"

#include "Simulation/Behaviors/BehaviorContext.hpp"
#include "Simulation/InsectAgent.hpp"

namespace grubin {

void placeAtSiteEntry(InsectAgent& agent, const BehaviorContext& context, double margin) {
    const ScreenTopology::Entry entry = context.topology().randomEntry(agent.random, margin, context.site().center());
    agent.position = entry.outside;
    agent.heading = entry.outside.bearing(entry.inside);
    agent.isEntering = true;
}

} // namespace grubin

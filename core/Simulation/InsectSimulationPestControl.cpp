#include "Simulation/InsectSimulation.hpp"

#include <algorithm>

#include "Infestation/Extermination.hpp"
#include "Simulation/Behaviors/Demise.hpp"

namespace grubin {

namespace {

/// Seconds by which each guest's exposure is spread, so that neighbours do not die in lockstep.
constexpr double exposureJitter = 0.08;

} // namespace

// MARK: Extermination

void InsectSimulation::exterminate(Extermination kind, std::span<const Nozzle> nozzles, double releaseDelay) {
    // Guests still on their way never arrive from this queue.
    arrivals_.clear();
    shooWave_.reset();
    for (const auto& agent : agents_) {
        if (agent->isGone || agent->isUnderPestControl()) continue;
        const double delay = arrivalDelay(kind, agent->position, nozzles);
        const double jitter = random_.range(0, exposureJitter);
        const double exposedAt = (delay + jitter) + (time_ + releaseDelay);
        agent->demise = Demise(kind, exposedAt, agent->species, agent->random);
    }
}

bool InsectSimulation::isExterminating() const {
    return std::ranges::any_of(agents_, [](const auto& agent) { return agent->demise.has_value(); });
}

} // namespace grubin

/*
 * Ends guests for good in one of two ways: exterminate gives each live guest a Demise timed by
 * when the tool's front reaches it, and captureInGourd gives each guest a GourdCapture toward the
 * portal. Both empty the arrival queue and end any shoo wave. Whether either is running is read
 * back from the agents' demise and capture fields, not kept apart, and each refuses to start a
 * capture while either runs. finishGourdCapture removes the captured agents and schedules a
 * reconciliation.
 */
#include "Simulation/InsectSimulation.hpp"

#include <algorithm>

#include "Infestation/Extermination.hpp"
#include "Simulation/Behaviors/Demise.hpp"

namespace grubin {

namespace {

/// Seconds by which each guest's exposure is spread, so that neighbours do not die in lockstep.
constexpr double exposureJitter = 0.08;

} // namespace

// Extermination

void InsectSimulation::exterminate(Extermination kind, std::span<const Nozzle> nozzles, double releaseDelay) {
    // Guests still on their way never arrive from this queue.
    arrivals_.clear();
    shooWave_.reset();
    for (const auto& agent : agents_) {
        // Gone agents and agents already under pest control keep whatever they have.
        if (agent->isGone || agent->isUnderPestControl()) continue;
        const double delay = arrivalDelay(kind, agent->position, nozzles);
        const double jitter = random_.range(0, exposureJitter);
        // For example, at time 10 with releaseDelay 0.5, a front delay of 0.3 and a jitter of
        // 0.05, the guest is exposed at 10.85.
        const double exposedAt = (delay + jitter) + (time_ + releaseDelay);
        agent->demise = Demise(kind, exposedAt, agent->species, agent->random);
    }
}

bool InsectSimulation::isExterminating() const {
    return std::ranges::any_of(agents_, [](const auto& agent) { return agent->demise.has_value(); });
}

// Gourd capture

std::int64_t InsectSimulation::gourdCaptureCount() const {
    return std::ranges::count_if(agents_,
                                 [](const auto& agent) { return !agent->isGone && !agent->isUnderPestControl(); });
}

std::int64_t InsectSimulation::captureInGourdWouldTake(std::span<const Rect> displays) const {
    if (displays.empty() || isExterminating() || isCapturing()) return 0;
    return gourdCaptureCount();
}

std::int64_t InsectSimulation::captureInGourd(const GourdPortal& portal, std::span<const Rect> displays) {
    if (displays.empty() || isExterminating() || isCapturing()) return 0;
    // No guest arrives and no shoo startles anyone while the gourd pulls.
    arrivals_.clear();
    shooWave_.reset();
    std::int64_t taken = 0;
    for (const auto& agent : agents_) {
        // The count before the increment is the agent's zero-based place among the captured,
        // handed to GourdCapture::of.
        if (agent->isGone || agent->demise) continue;
        agent->capture = GourdCapture::of(*agent, portal, displays, time_, taken);
        ++taken;
    }
    return taken;
}

bool InsectSimulation::isCapturing() const {
    return std::ranges::any_of(agents_, [](const auto& agent) { return agent->capture.has_value(); });
}

void InsectSimulation::finishGourdCapture() {
    // Returning early avoids a reconciliation when nothing was being drawn in.
    if (!isCapturing()) return;
    std::erase_if(agents_, [](const std::shared_ptr<InsectAgent>& agent) { return agent->capture.has_value(); });
    // As with a changed roster from setGuests, the next sub-step reconciles against the guests
    // that remain.
    needsReconcile_ = true;
}

} // namespace grubin

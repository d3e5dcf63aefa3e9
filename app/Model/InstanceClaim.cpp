/*
 * Decides at start-up whether this process runs or passes its message to the copy already running.
 * It loops between trying the instance lock and sending to the socket until one succeeds, the lock
 * fails or the deadline passes.
 */
#include "Model/InstanceClaim.hpp"

#include <chrono>

namespace grubin {

namespace {

/// How long each attempt to hand the message over lasts before the lock is tried again.
constexpr TimeInterval sendAttempt = 0.25;

} // namespace

InstanceClaim InstanceClaim::make(const std::optional<InstancePlaces>& places, const InstanceMessage& message,
                                  TimeInterval deadline) {
    InstanceClaim claim;
    // Without places there is nothing to lock, so the claim stays unguarded and this copy runs
    // alone.
    if (!places) return claim;
    // Encoded once, outside the loop, because every attempt sends the same bytes.
    const std::string bytes = message.encode();
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                            std::chrono::duration<double>(deadline));
    while (true) {
        auto [outcome, lock] = InstanceLock::acquire(places->lockPath());
        // A lock file that cannot be opened or locked also leaves the claim unguarded.
        if (outcome == InstanceLock::Outcome::failed) return claim;
        if (outcome == InstanceLock::Outcome::acquired) {
            claim.outcome = Outcome::runs;
            claim.lock = std::move(lock);
            claim.listening = InstanceSocket::listen(places->socketPath());
            return claim;
        }
        // Each send gives up after 0.25 seconds so that the lock is tried again, catching a holder
        // that has just ended.
        if (InstanceSocket::send(places->socketPath(), bytes, sendAttempt)) {
            claim.outcome = Outcome::handedOver;
            return claim;
        }
        // Checked only after a failed send, so even a deadline of zero gets one lock try and one
        // send.
        if (std::chrono::steady_clock::now() >= end) {
            claim.outcome = Outcome::unanswered;
            return claim;
        }
    }
}

} // namespace grubin

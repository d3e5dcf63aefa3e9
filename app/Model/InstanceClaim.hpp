#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Model/InstanceLock.hpp"
#include "Model/InstanceMessage.hpp"
#include "Model/InstanceSocket.hpp"

namespace grubin {

/// The single-instance guard: which copy of the program runs for this user. The copy that takes
/// the instance lock runs and listens on the instance socket; a later copy hands its links (or
/// a reopen) to it and ends. Plain POSIX; made before any application object.
struct InstanceClaim {
    enum class Outcome {
        /// This copy holds the lock and runs.
        runs,
        /// The running copy took this copy's message; this copy ends.
        handedOver,
        /// Another copy holds the lock but never took the message.
        unanswered,
        /// No private folder or lock file: this copy runs without a guard.
        unguarded,
    };

    Outcome outcome = Outcome::unguarded;
    /// Held while this copy runs.
    std::optional<InstanceLock> lock;
    /// Where this copy listens; closed when it could not.
    FileDescriptor listening;

    /// Claims the program for this process, or hands `message` over. A copy that sees the lock
    /// held keeps trying to send, and to take the lock itself (its holder may be ending, or be
    /// the launcher looking), until `deadline` seconds have passed.
    static InstanceClaim make(const std::optional<InstancePlaces>& places, const InstanceMessage& message,
                              TimeInterval deadline = InstanceSocket::sendDeadline);
};

} // namespace grubin

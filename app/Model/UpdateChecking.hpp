#pragma once

#include "Foundation/SignalStream.hpp"

namespace grubin {

/// What the application model uses of the update service. Main thread only.
class UpdateChecking {
public:
    virtual ~UpdateChecking() = default;

    /// Starts a check for updates with its own windows; nothing while no check is possible.
    virtual void checkForUpdates() = 0;
    /// Told before any of the service's published values changes.
    virtual Stream<Notice> willChange() const = 0;
};

} // namespace grubin

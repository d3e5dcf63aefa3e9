#pragma once

#include "Foundation/SignalStream.hpp"

namespace grubin {

/// What the application model uses of the start-at-login service. Main thread only.
class AutostartSwitching {
public:
    virtual ~AutostartSwitching() = default;

    /// Switches start at login on or off; how that went is published when it is known.
    virtual void setEnabled(bool enabled) = 0;
    /// Reads the state from the system again.
    virtual void refresh() = 0;
    /// Told before any of the service's published values changes.
    virtual Stream<Notice> willChange() const = 0;
};

} // namespace grubin

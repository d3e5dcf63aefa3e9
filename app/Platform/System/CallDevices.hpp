#pragma once

#include <functional>

namespace grubin {

/// One kind of device whose use means a call is under way: cameras, or microphones.
///
/// Every operation runs on the call detector's queue, one at a time. The listeners' callbacks
/// come from threads of the implementation's own and must only hand on.
class CallDevices {
public:
    virtual ~CallDevices() = default;

    /// Whether any such device is in use now, by any process of the user. May take a moment;
    /// a failure to tell counts as not in use.
    virtual bool isAnyRunning() = 0;

    /// Listens from now on: `changed` when a device may have started or stopped, `devicesChanged`
    /// when devices came or went. Replaces earlier listeners.
    virtual void install(std::function<void()> changed, std::function<void()> devicesChanged) = 0;

    /// Stops listening; once it returns no callback runs any more.
    virtual void removeAll() = 0;
};

} // namespace grubin

#pragma once

#include <functional>

namespace grubin {

/// Why the overlay is stopped.
enum class Suspension { displaysAsleep, systemAsleep, sessionInactive, screenLocked };

/// Tells the overlay when the displays sleep, the system sleeps, the login session is switched
/// away or the screen is locked, and when each ends. A source the system does not offer never
/// raises anything. Main thread only.
class SuspensionSource {
public:
    /// Told each time a reason begins (`held` true) or ends.
    using Handler = std::function<void(Suspension reason, bool held)>;

    virtual ~SuspensionSource() = default;
    /// Starts telling `handler`; replaces an earlier one.
    virtual void start(Handler handler) = 0;
    /// Whether the main display sleeps now; false when that cannot be known.
    virtual bool isMainDisplayAsleep() = 0;
    /// Display sleep that gives no notice is looked for only while this is on: while the overlay
    /// runs or waits for the displays to wake.
    virtual void setWatchesDisplaySleep(bool watches) = 0;
};

} // namespace grubin

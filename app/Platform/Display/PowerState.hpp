#pragma once

#include <functional>
#include <memory>

#include "Platform/Display/MediaClock.hpp"

namespace grubin {

/// What the system says about power. Whatever it cannot tell is false.
struct PowerReading {
    /// The power profile asks to save energy.
    bool isLowPowerModeOn = false;
    /// The machine draws from its battery.
    bool isOnBattery = false;

    friend bool operator==(const PowerReading&, const PowerReading&) = default;
};

/// Asks the system about power without waiting for it.
class PowerSource {
public:
    virtual ~PowerSource() = default;
    /// Starts one question; `done` runs later on the main thread with the answer. Main thread.
    virtual void query(std::function<void(PowerReading)> done) = 0;
};

/// Whether the program should save energy now: while the power profile saves energy or the
/// machine runs on its battery. The overlay asks every frame, so the answer is cached for five
/// seconds and the system is asked in the background: a stale answer starts a question and is
/// returned meanwhile, so no frame waits on the system. Main thread only.
class PowerState {
public:
    static constexpr TimeInterval cacheLifetime = 5;

    PowerState(std::shared_ptr<PowerSource> source, MediaClock clock);

    bool prefersEfficiency();
    /// The answer a reading gives.
    static bool prefersEfficiency(const PowerReading& reading) {
        return reading.isLowPowerModeOn || reading.isOnBattery;
    }

private:
    struct Cache;

    std::shared_ptr<PowerSource> source_;
    MediaClock clock_;
    std::shared_ptr<Cache> cache_;
};

} // namespace grubin

#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "Platform/Display/DisplayTicker.hpp"

namespace grubin {

/// A ticker thread that sleeps until each tick's due time on the monotonic clock. Not tied to
/// the display's vertical blank, but it paces like a display link: a tick that runs late
/// does not make the next ones come sooner.
class ThreadDisplayTicker final : public DisplayTicker {
public:
    /// The rate used when the screens report none.
    static constexpr double fallbackRate = 60;
    /// Rates are kept within these, whatever a screen claims.
    static constexpr double minimumRate = 1;
    static constexpr double maximumRate = 1000;

    /// Ticks `rate` times per second (the fallback rate when it is not a positive number); none
    /// when the thread cannot be started.
    static std::unique_ptr<DisplayTicker> start(double rate, std::function<void()> tick);
    ~ThreadDisplayTicker() override;

private:
    ThreadDisplayTicker() = default;
    void run(std::chrono::nanoseconds interval);

    std::function<void()> tick_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool isStopping_ = false;
    std::thread thread_;
};

class ScreenSource;

/// Ticker threads at the screens' top refresh rate as it is when each starts (60 when no screen
/// tells). The source must outlive the factory.
DisplayTickerFactory screenRateTickers(const ScreenSource& screens);

} // namespace grubin

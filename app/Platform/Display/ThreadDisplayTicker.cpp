/*
 * Runs a tick callback on its own thread at a fixed rate clamped to 1–1000 per second. Between
 * ticks it waits on a condition variable until each due time, so the destructor can wake and join
 * it at once. `screenRateTickers` starts tickers at the screens' top refresh rate.
 */
#include "Platform/Display/ThreadDisplayTicker.hpp"

#include <pthread.h>

#include <cmath>
#include <system_error>

#include "Platform/Display/ScreenLayout.hpp"

namespace grubin {

std::unique_ptr<DisplayTicker> ThreadDisplayTicker::start(double rate, std::function<void()> tick) {
    if (!std::isfinite(rate) || rate <= 0) rate = fallbackRate;
    rate = std::fmin(std::fmax(rate, minimumRate), maximumRate);
    // For example, 144 Hz gives 1e9 / 144, which rounds to 6,944,444 ns per tick.
    const auto interval = std::chrono::nanoseconds(static_cast<std::int64_t>(std::llround(1e9 / rate)));
    std::unique_ptr<ThreadDisplayTicker> ticker(new ThreadDisplayTicker());
    ticker->tick_ = std::move(tick);
    try {
        // The thread keeps a raw pointer, which stays usable because the destructor joins the
        // thread before the members go away.
        ticker->thread_ = std::thread([raw = ticker.get(), interval] { raw->run(interval); });
    } catch (const std::system_error&) {
        return nullptr;
    }
    return ticker;
}

ThreadDisplayTicker::~ThreadDisplayTicker() {
    {
        std::lock_guard lock(mutex_);
        isStopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void ThreadDisplayTicker::run(std::chrono::nanoseconds interval) {
    ::pthread_setname_np(::pthread_self(), "display-ticker");
    auto due = std::chrono::steady_clock::now() + interval;
    std::unique_lock lock(mutex_);
    for (;;) {
        // The predicate ends the loop as soon as a stop is requested, and a spurious wakeup before
        // the due time goes back to waiting.
        if (wake_.wait_until(lock, due, [this] { return isStopping_; })) return;
        // The lock is released during the tick so the destructor can set the stop flag meanwhile;
        // `join` then waits for that tick to return.
        lock.unlock();
        tick_();
        lock.lock();
        // Ticks missed while the tick ran late are dropped, not made up.
        const auto now = std::chrono::steady_clock::now();
        due += interval;
        if (due <= now) due = now + interval;
    }
}

DisplayTickerFactory screenRateTickers(const ScreenSource& screens) {
    return [&screens](std::function<void()> tick) {
        const double rate = screens.layout().topRefreshRate().value_or(ThreadDisplayTicker::fallbackRate);
        return ThreadDisplayTicker::start(rate, std::move(tick));
    };
}

} // namespace grubin

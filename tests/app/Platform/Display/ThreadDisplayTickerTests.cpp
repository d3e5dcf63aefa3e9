/*
 * Runs real ThreadDisplayTicker threads, once driven through FrameDriver and once alone.
 * CountedTickers wraps each ticker the factory starts in a Handle that keeps a live count. The
 * test can thus see the driver make one ticker on start and destroy it on stop or on its own
 * destruction. Ticks reach onFrame only through the ManualMainLoop, which runUntil runs.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "Foundation/ManualMainLoop.hpp"
#include "Platform/Display/FrameDriver.hpp"
#include "Platform/Display/ThreadDisplayTicker.hpp"
#include "Support/Eventually.hpp"
#include "Support/MainLoopWaiting.hpp"

namespace grubin {
namespace {

using testing::eventually;
using testing::runUntil;

/// Real ticker threads, counted while they live.
struct CountedTickers {
    std::atomic<int> alive{0};
    double rate = ThreadDisplayTicker::maximumRate;

    struct Handle final : DisplayTicker {
        Handle(std::unique_ptr<DisplayTicker> ticker, std::atomic<int>& alive) : ticker(std::move(ticker)), alive(alive) {
            ++alive;
        }
        // The wrapped ticker is destroyed before the count drops, so a count of zero means it is
        // already gone.
        ~Handle() override {
            ticker.reset();
            --alive;
        }
        std::unique_ptr<DisplayTicker> ticker;
        std::atomic<int>& alive;
    };

    DisplayTickerFactory factory() {
        return [this](std::function<void()> tick) -> std::unique_ptr<DisplayTicker> {
            auto ticker = ThreadDisplayTicker::start(rate, std::move(tick));
            // A failed start passes on null and is never counted.
            if (!ticker) return nullptr;
            return std::make_unique<Handle>(std::move(ticker), alive);
        };
    }
};

TEST(ThreadDisplayTicker, DrivesFramesOnTheMainLoopAndStopsWithTheDriver) {
    ManualMainLoop loop;
    CountedTickers tickers;
    // systemMediaClock is the real clock, so the summed dt must come out above zero.
    auto driver = FrameDriver::make(loop, systemMediaClock(), tickers.factory());
    int frames = 0;
    TimeInterval elapsed = 0;
    driver->onFrame = [&](TimeInterval dt) {
        ++frames;
        elapsed += dt;
    };
    driver->setMaximumFramesPerSecond(500);
    driver->start();
    // The display-ticker pacing shows the factory's ticker was accepted.
    ASSERT_EQ(driver->pacing(), FrameDriver::Pacing::displayTicker);
    EXPECT_EQ(tickers.alive.load(), 1);
    ASSERT_TRUE(runUntil(loop, [&] { return frames >= 5; }));
    EXPECT_GT(elapsed, 0);

    driver->stop();
    EXPECT_EQ(tickers.alive.load(), 0);
    // Ticks queued before stop are drained here; after that nothing is pending and a second run
    // adds no frames.
    loop.runPending();
    const int framesAtStop = frames;
    EXPECT_EQ(loop.pendingCount(), 0u);
    loop.runPending();
    EXPECT_EQ(frames, framesAtStop);

    // Started again, the driver makes a new ticker thread.
    driver->start();
    EXPECT_EQ(tickers.alive.load(), 1);
    ASSERT_TRUE(runUntil(loop, [&] { return frames > framesAtStop; }));
    driver.reset();
    EXPECT_EQ(tickers.alive.load(), 0);
    loop.runPending();
}

TEST(ThreadDisplayTicker, ARateTheScreensDoNotTellFallsBackToSixty) {
    std::atomic<int> ticks{0};
    // Zero, negative and NaN rates must each still give a ticker that ticks; the count is reset
    // for each rate.
    for (const double rate : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()}) {
        ticks = 0;
        auto ticker = ThreadDisplayTicker::start(rate, [&] { ++ticks; });
        ASSERT_NE(ticker, nullptr);
        EXPECT_TRUE(eventually([&] { return ticks >= 2; })) << rate;
    }
}

} // namespace
} // namespace grubin

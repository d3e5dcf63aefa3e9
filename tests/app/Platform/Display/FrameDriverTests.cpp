/*
 * Drives a FrameDriver with a ManualMainLoop, a clock the test sets through now, and fake display
 * tickers, checking when the frame cap picks timer or ticker pacing, what interval each frame
 * carries, and how stop, restart and display changes behave. A tick is fired by calling the stored
 * callback directly, standing in for the ticker's thread; it queues work on the loop, and
 * loop.runPending delivers it as the main thread would. Timer frames come from advancing the loop.
 * Ticks that arrive while a frame is still queued add no second one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Foundation/ManualMainLoop.hpp"
#include "Platform/Display/FrameDriver.hpp"

namespace grubin {
namespace {

/// Tickers the test ticks by hand, on its own thread.
struct FakeTickers {
    // When false the factory returns null, modelling a ticker that fails to start.
    bool canStart = true;
    // Counts every factory call, failed ones included.
    int starts = 0;
    std::function<void()> tick;

    struct Handle final : DisplayTicker {
        explicit Handle(FakeTickers& owner) : owner(owner) {}
        // Destroying the handle clears tick, so isRunning tells whether the driver still holds a
        // live ticker.
        ~Handle() override { owner.tick = nullptr; }
        FakeTickers& owner;
    };

    DisplayTickerFactory factory() {
        return [this](std::function<void()> onTick) -> std::unique_ptr<DisplayTicker> {
            ++starts;
            if (!canStart) return nullptr;
            tick = std::move(onTick);
            return std::make_unique<Handle>(*this);
        };
    }
    bool isRunning() const { return tick != nullptr; }
};

class FrameDriverTest : public ::testing::Test {
protected:
    FrameDriverTest() {
        // The driver reads its clock through now, so each test sets the time frames are measured
        // by.
        driver = FrameDriver::make(loop, [this] { return now; }, tickers.factory());
        driver->onFrame = [this](TimeInterval dt) { frames.push_back(dt); };
    }

    /// One tick of the ticker at `time`, then the main thread catching up.
    void tickAt(TimeInterval time) {
        now = time;
        ASSERT_TRUE(tickers.isRunning());
        tickers.tick();
        // The tick only queues the frame; runPending delivers it.
        loop.runPending();
    }

    ManualMainLoop loop;
    // Starting at 100 makes a frame's interval readable as its time minus 100 when measured from
    // the start.
    TimeInterval now = 100;
    FakeTickers tickers;
    std::shared_ptr<FrameDriver> driver;
    std::vector<TimeInterval> frames;
};

TEST_F(FrameDriverTest, ThirtyRunsOnTheTimerAndAboveOnTheTicker) {
    // Caps of 30 or less run on the timer; at 30.5 the driver switches to the display ticker.
    driver->setMaximumFramesPerSecond(30);
    driver->start();
    EXPECT_EQ(driver->pacing(), FrameDriver::Pacing::timer);
    EXPECT_EQ(driver->timerRate(), 30);
    EXPECT_FALSE(tickers.isRunning());

    driver->setMaximumFramesPerSecond(30.5);
    EXPECT_EQ(driver->pacing(), FrameDriver::Pacing::displayTicker);
    EXPECT_TRUE(tickers.isRunning());
    // Switching to the ticker leaves no timer pending on the loop.
    EXPECT_EQ(loop.pendingCount(), 0u);

    driver->setMaximumFramesPerSecond(20);
    EXPECT_EQ(driver->pacing(), FrameDriver::Pacing::timer);
    EXPECT_FALSE(tickers.isRunning());
}

TEST_F(FrameDriverTest, TheSameCapChangesNothing) {
    driver->start();
    ASSERT_EQ(tickers.starts, 1);
    driver->setMaximumFramesPerSecond(60);
    driver->start();
    // 60 is already the default cap, so neither setting it nor starting again makes a new ticker.
    EXPECT_EQ(tickers.starts, 1);
}

TEST_F(FrameDriverTest, ACapOfZeroTicksOnceASecond) {
    driver->setMaximumFramesPerSecond(0);
    // Aligning the driver's clock with the loop's time lets the loop's advance drive the
    // one-second timer.
    now = loop.now();
    driver->start();
    // Nothing at 0.99 s and one frame by 1.01 s: a cap of 0 runs the timer once a second.
    loop.advance(0.99);
    EXPECT_TRUE(frames.empty());
    loop.advance(0.02);
    EXPECT_EQ(frames.size(), 1u);
}

TEST_F(FrameDriverTest, TimerFramesCarryTheTimeSinceThePreviousFrame) {
    // The timer delivers without the gate; the driver reads its own clock.
    driver->setMaximumFramesPerSecond(4);
    driver->start();
    // The clock moves by 0.25 and then 0.5 while the timer fires every 0.25 s, and the frames
    // report 0.25 and 0.5, so the interval comes from the clock, not from the timer's period.
    now += 0.25;
    loop.advance(0.25);
    now += 0.5;
    loop.advance(0.25);
    EXPECT_EQ(frames, (std::vector<TimeInterval>{0.25, 0.5}));
}

TEST_F(FrameDriverTest, SixtyOnA120HertzDisplayDeliversEverySecondTick) {
    driver->start();
    // Twelve ticks at 120 Hz under the default cap of 60 give 6 frames, one for every second tick.
    for (int tick = 1; tick <= 12; ++tick) tickAt(100 + tick / 120.0);
    EXPECT_EQ(frames.size(), 6u);
}

TEST_F(FrameDriverTest, TicksSixteenMillisecondsApartAllDeliverAtSixty) {
    driver->start();
    // 0.016 s is a little under 1/60 s, yet all ten ticks deliver, so ticks slightly early for the
    // cap still pass.
    for (int tick = 1; tick <= 10; ++tick) tickAt(100 + tick * 0.016);
    EXPECT_EQ(frames.size(), 10u);
}

TEST_F(FrameDriverTest, ABlockedMainThreadGetsOneFrameCoveringTheGap) {
    driver->start();
    for (int tick = 1; tick <= 30; ++tick) {
        now = 100 + tick / 60.0;
        // The loop is never run here, so every tick after the first finds a frame already queued.
        tickers.tick();
    }
    EXPECT_EQ(loop.pendingCount(), 1u);
    now = 100.6;
    loop.runPending();
    ASSERT_EQ(frames.size(), 1u);
    // 0.6 = 100.6 - 100: the one frame spans the whole gap since the start.
    EXPECT_NEAR(frames[0], 0.6, 1e-9);
    // The gate opens again once the frame is delivered.
    tickAt(100.6 + 1 / 60.0);
    EXPECT_EQ(frames.size(), 2u);
}

TEST_F(FrameDriverTest, AFrameQueuedBeforeStopIsSwallowed) {
    driver->start();
    now = 101;
    tickers.tick();
    // Stopping after a tick has queued a frame makes that frame deliver nothing when the loop
    // runs.
    driver->stop();
    loop.runPending();
    EXPECT_TRUE(frames.empty());
    EXPECT_FALSE(tickers.isRunning());
    EXPECT_EQ(driver->pacing(), FrameDriver::Pacing::stopped);
}

TEST_F(FrameDriverTest, StoppedNothingTicksOrFires) {
    driver->setMaximumFramesPerSecond(20);
    driver->start();
    driver->stop();
    EXPECT_EQ(loop.pendingCount(), 0u);
    loop.advance(5);
    EXPECT_TRUE(frames.empty());
    // Caps set while stopped take effect at the next start.
    driver->setMaximumFramesPerSecond(60);
    EXPECT_FALSE(tickers.isRunning());
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST_F(FrameDriverTest, ATickerThatCannotStartLeavesTheTimerUntilTheDisplaysChange) {
    tickers.canStart = false;
    driver->start();
    EXPECT_EQ(driver->pacing(), FrameDriver::Pacing::timer);
    // With no ticker the timer runs at the default cap of 60.
    EXPECT_EQ(driver->timerRate(), 60);
    EXPECT_TRUE(driver->isDisplayTickerUnavailable());

    driver->setMaximumFramesPerSecond(50);
    EXPECT_EQ(driver->pacing(), FrameDriver::Pacing::timer);
    // Changing the cap does not retry the ticker; only a display change does.
    EXPECT_EQ(tickers.starts, 1);

    tickers.canStart = true;
    driver->displaysChanged();
    EXPECT_EQ(driver->pacing(), FrameDriver::Pacing::displayTicker);
    EXPECT_FALSE(driver->isDisplayTickerUnavailable());
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST_F(FrameDriverTest, DisplaysChangedMakesANewTicker) {
    driver->displaysChanged();
    // While stopped a display change makes no ticker; while running it replaces the ticker, so
    // there are two starts in all.
    EXPECT_EQ(tickers.starts, 0);
    driver->start();
    driver->displaysChanged();
    EXPECT_EQ(tickers.starts, 2);
    EXPECT_TRUE(tickers.isRunning());
}

TEST_F(FrameDriverTest, StartWhileRunningKeepsTheClockAndPacing) {
    driver->start();
    now = 101;
    driver->start();
    EXPECT_EQ(tickers.starts, 1);
    tickAt(101.5);
    ASSERT_EQ(frames.size(), 1u);
    // 1.5 = 101.5 - 100: the second start did not reset the time of the first.
    EXPECT_DOUBLE_EQ(frames[0], 1.5);
}

TEST_F(FrameDriverTest, TheFirstFrameAfterStartCarriesTheTimeSinceTheStart) {
    driver->start();
    tickAt(100.25);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_DOUBLE_EQ(frames[0], 0.25);
}

TEST_F(FrameDriverTest, DestroyingTheDriverStopsTheTickerAndDropsQueuedFrames) {
    driver->start();
    now = 101;
    tickers.tick();
    // Destroying the driver destroys its ticker handle and makes the queued frame deliver nothing.
    driver.reset();
    EXPECT_FALSE(tickers.isRunning());
    loop.runPending();
    EXPECT_TRUE(frames.empty());
}

} // namespace
} // namespace grubin

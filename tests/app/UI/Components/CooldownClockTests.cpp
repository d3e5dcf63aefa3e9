/*
 * Checks `CooldownClock`, which publishes through `changed()` once when deadlines are tracked and
 * then once a second while any tracked deadline still lies ahead, stopping at the tick that
 * reaches the last one. Time comes from a `ManualMainLoop`, so advancing the loop drives both the
 * ticks and the clock's own idea of "now".
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "Foundation/ManualMainLoop.hpp"
#include "UI/Components/CooldownClock.hpp"

namespace grubin {
namespace {

/// A clock on a manual main loop whose system time is the loop's own, from a fixed start.
struct ClockBench {
    ManualMainLoop loop;
    Date start = Date{700000000};
    // `loop` and `start` are declared before `clock` because its time function reads them, and
    // members are built in declaration order.
    std::shared_ptr<CooldownClock> clock = CooldownClock::make(loop, [this] { return start + loop.now(); });
    std::vector<Date> published;
    // Declared after `clock` because it subscribes through `clock->changed()`. Each publication
    // records the clock's `now()` at that moment.
    Connection connection = clock->changed().connect([this] { published.push_back(clock->now()); });

    // The date `seconds` of loop time after `start`.
    Date at(TimeInterval seconds) const { return start + seconds; }
    void track(std::vector<std::optional<Date>> deadlines) { clock->track(deadlines); }
};

// An empty list and a list of only `nullopt` both count as having no deadline. The track call
// still publishes once, but it leaves no timer pending.
TEST(CooldownClock, WithoutADeadlineAheadItPublishesOnceAndStaysIdle) {
    const std::vector<std::vector<std::optional<Date>>> lists = {{}, {std::nullopt, std::nullopt}};
    for (const auto& list : lists) {
        ClockBench bench;
        bench.track(list);
        EXPECT_EQ(bench.published.size(), 1u);
        EXPECT_FALSE(bench.clock->isRunning());
        EXPECT_EQ(bench.loop.pendingCount(), 0u);
        bench.loop.advance(5);
        EXPECT_EQ(bench.published.size(), 1u);
    }
}

// A deadline has to be later than now to count as ahead; one that equals now does not start the
// clock.
TEST(CooldownClock, ADeadlineEqualToNowIsNotAhead) {
    ClockBench bench;
    bench.track({bench.at(0)});
    EXPECT_FALSE(bench.clock->isRunning());
}

// The count of 11 comes from one publication when tracking at 0 s plus ticks at 1, 2, …, 10 s. The
// tick at 10 s reaches the last deadline and stops the clock. `nullopt` entries are dropped from
// `ends()`.
TEST(CooldownClock, TicksEverySecondUntilTheLastDeadlinePassesWithoutBeingToldAgain) {
    ClockBench bench;
    bench.track({bench.at(3), std::nullopt, bench.at(10)});
    EXPECT_EQ(bench.clock->ends(), (std::vector<Date>{bench.at(3), bench.at(10)}));
    EXPECT_TRUE(bench.clock->isRunning());
    bench.loop.advance(30);
    // One publication for the track, then one a second through the stopping tick at 10 s.
    ASSERT_EQ(bench.published.size(), 11u);
    EXPECT_EQ(bench.published.back(), bench.at(10));
    EXPECT_FALSE(bench.clock->isRunning());
}

TEST(CooldownClock, ReTrackingKeepsTheRunningTimersPhase) {
    ClockBench bench;
    bench.track({bench.at(20)});
    bench.loop.advance(0.5);
    bench.track({bench.at(20)});
    bench.loop.advance(0.6);
    // The tick still falls one second after the first track, not after the second.
    ASSERT_EQ(bench.published.size(), 3u);
    EXPECT_EQ(bench.published[2], bench.at(1));
}

// Re-tracking at 2 s with only a past deadline stops the clock, and no further publications
// follow.
TEST(CooldownClock, TrackingOnlyPastDeadlinesStopsARunningClock) {
    ClockBench bench;
    bench.track({bench.at(20)});
    bench.loop.advance(2);
    bench.track({bench.at(1)});
    EXPECT_FALSE(bench.clock->isRunning());
    const std::size_t count = bench.published.size();
    bench.loop.advance(5);
    EXPECT_EQ(bench.published.size(), count);
}

// The three ticks are the track at 0 s and the ticks at 1 s and 2 s. When the clock's last owner
// goes at the end of the block, nothing is left pending on the loop and no further ticks arrive.
TEST(CooldownClock, ReleasingTheClockStopsItsTimer) {
    ManualMainLoop loop;
    int ticks = 0;
    {
        auto clock = CooldownClock::make(loop, [&loop] { return Date{1000} + loop.now(); });
        Connection counting = clock->changed().connect([&ticks] { ticks += 1; });
        clock->track(std::vector<std::optional<Date>>{Date{1100}});
        loop.advance(2.5);
        EXPECT_EQ(ticks, 3);
    }
    EXPECT_EQ(loop.pendingCount(), 0u);
    loop.advance(5);
    EXPECT_EQ(ticks, 3);
}

} // namespace
} // namespace grubin

/*
 * Checks ManualMainLoop, a loop on a virtual clock (started at 100 in the fixture) where nothing
 * runs until the test calls advance or runPending. Posted tasks run before timed ones, timed tasks
 * run in due order at their own due times, and a task cancels when its TimerToken is cancelled,
 * dropped or reassigned. Tasks may post or cancel work from inside the loop, and post may be
 * called from another thread.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/ManualMainLoop.hpp"

namespace grubin {
namespace {

struct ManualMainLoopTest : ::testing::Test {
    ManualMainLoop loop{100};
    std::vector<std::string> log;

    // Each entry logs the loop's time when the task ran; std::to_string prints six decimals, hence
    // "101.000000".
    std::function<void()> record(std::string name) {
        return [this, name] { log.push_back(name + "@" + std::to_string(loop.now())); };
    }
};

TEST_F(ManualMainLoopTest, RunsDueTasksInOrderAtTheirOwnTimes) {
    TimerToken late = loop.postAfter(2, record("late"));
    TimerToken early = loop.postAfter(1, record("early"));
    TimerToken tie = loop.postAfter(1, record("tie"));
    loop.post(record("posted"));
    EXPECT_TRUE(log.empty()) << "nothing runs until the test drives the loop";

    // advance(1.5) runs the immediate post first, then the two tasks due at 101 in the order they
    // were posted, and stops with "late" still pending at 102.
    loop.advance(1.5);
    EXPECT_EQ(log, (std::vector<std::string>{"posted@100.000000", "early@101.000000", "tie@101.000000"}));
    EXPECT_EQ(loop.now(), 101.5);
    EXPECT_EQ(loop.pendingCount(), 1u);
    EXPECT_EQ(loop.nextDueTime(), 102.0);
    loop.advance(10);
    EXPECT_EQ(log.back(), "late@102.000000");
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST_F(ManualMainLoopTest, CancelledOrDroppedTokensNeverRun) {
    TimerToken cancelled = loop.postAfter(1, record("cancelled"));
    cancelled.cancel();
    { TimerToken dropped = loop.postAfter(1, record("dropped")); }
    TimerToken replaced = loop.postAfter(1, record("replaced"));
    // Assigning a new token cancels the task the old one held, just as destroying the token in the
    // block above does.
    replaced = loop.postAfter(1, record("replacement"));
    loop.advance(5);
    EXPECT_EQ(log, (std::vector<std::string>{"replacement@101.000000"}));
    replaced.cancel(); // after it ran: harmless
    cancelled.cancel();
}

TEST_F(ManualMainLoopTest, DebouncedWorkRunsOnceAfterTheLastChange) {
    // Each change replaces the pending save. Changes happen at 100.0, 100.1 and 100.2, so the only
    // surviving save is due at 100.6: nothing has run at 100.59, and it runs once by 100.61.
    TimerToken pending;
    int saves = 0;
    for (int change = 0; change < 3; ++change) {
        pending = loop.postAfter(0.4, [&] { ++saves; });
        loop.advance(0.1);
    }
    loop.advance(0.29);
    EXPECT_EQ(saves, 0);
    loop.advance(0.02);
    EXPECT_EQ(saves, 1);
}

TEST_F(ManualMainLoopTest, RepeatingTimersFireEveryIntervalUntilCancelled) {
    TimerToken timer = loop.repeating(45, 9, record("poll"));
    loop.advance(100);
    // The first run comes one interval after the start, at 145, then every 45 seconds; within the
    // 100 seconds up to 200 that gives two runs, with the next due at 235.
    EXPECT_EQ(log, (std::vector<std::string>{"poll@145.000000", "poll@190.000000"}));
    EXPECT_EQ(loop.nextDueTime(), 235.0);
    timer.cancel();
    loop.advance(100);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST_F(ManualMainLoopTest, TasksMayScheduleAndCancelFromInside) {
    TimerToken timer;
    int ticks = 0;
    // The timer cancels itself through its own token on its third run, so it stops with no further
    // runs.
    timer = loop.repeating(1, 0, [&] {
        if (++ticks == 3) timer.cancel();
    });
    // The task posts work and reassigns its own token from inside its callback. The posted task
    // runs in the same advance at 100.5, and the chained one runs at 101.5.
    TimerToken chained = loop.postAfter(0.5, [&] {
        loop.post(record("posted-inside"));
        chained = loop.postAfter(1, record("chained"));
    });
    loop.advance(10);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"posted-inside@100.500000", "chained@101.500000"}));
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST_F(ManualMainLoopTest, OddDelaysAndIntervalsAreDefined) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    TimerToken negative = loop.postAfter(-3, record("negative"));
    TimerToken notANumber = loop.postAfter(nan, record("nan"));
    TimerToken never = loop.postAfter(infinity, record("never"));
    // A negative or NaN delay runs at once at the current time, and an infinite delay never runs;
    // runPending returns the number of tasks it ran.
    EXPECT_EQ(loop.runPending(), 2u);
    int fast = 0;
    TimerToken spinning = loop.repeating(0, 0, [&] { ++fast; });
    TimerToken spinningNaN = loop.repeating(nan, 0, [&] { ++fast; });
    loop.advance(0.00105); // 0.1 ms apart
    // Zero and NaN intervals are treated as 0.1 ms, so each timer runs 10 times in 1.05 ms.
    EXPECT_EQ(fast, 2 * 10);
    spinning.cancel();
    spinningNaN.cancel();
    loop.advance(infinity);
    loop.advance(-1);
    loop.advance(nan);
    // Advancing by infinity, a negative amount or NaN leaves the clock where it was.
    EXPECT_DOUBLE_EQ(loop.now(), 100.00105);
    EXPECT_EQ(log, (std::vector<std::string>{"negative@100.000000", "nan@100.000000"}));
}

TEST(ManualMainLoop, TokensOutliveTheLoopAndPostComesFromAnyThread) {
    TimerToken survivor;
    {
        ManualMainLoop loop;
        survivor = loop.postAfter(1, [] {});
        int received = 0;
        std::thread worker([&] {
            for (int i = 0; i < 100; ++i) loop.post([&] { ++received; });
        });
        worker.join();
        EXPECT_EQ(loop.runPending(), 100u);
        EXPECT_EQ(received, 100);
    }
    // The token outlives its loop, and cancelling it after the loop is gone must still be allowed.
    survivor.cancel();
}

} // namespace
} // namespace grubin

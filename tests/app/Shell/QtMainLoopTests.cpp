/*
 * Tests QtMainLoop, which runs posted tasks and timed tasks on the current QCoreApplication's
 * event loop. Each test pumps that loop itself through pumpQtUntil or processEvents. Timers hand
 * back TimerToken handles whose cancel stops them. The last test checks that tokens and tasks
 * outliving the loop neither run nor fail.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <thread>

#include "Shell/QtMainLoop.hpp"
#include "Support/QtTestApplication.hpp"

namespace grubin {
namespace {

using testing::pumpQtUntil;
using testing::QtTestApplication;

TEST(QtMainLoop, PostedTasksRunInOrderFromAnyThread) {
    QtTestApplication<QCoreApplication> application;
    QtMainLoop loop;
    std::vector<int> ran;
    loop.post([&] { ran.push_back(1); });
    // The worker is joined before any pumping, so the expected order 1 then 2 is simply the order
    // of posting.
    std::thread worker([&] { loop.post([&] { ran.push_back(2); }); });
    worker.join();
    ASSERT_TRUE(pumpQtUntil([&] { return ran.size() == 2; }));
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST(QtMainLoop, TimersFireUntilTheirTokenGoes) {
    QtTestApplication<QCoreApplication> application;
    QtMainLoop loop;
    int once = 0, cancelled = 0, repeated = 0;
    auto oneShot = loop.postAfter(0.001, [&] { ++once; });
    auto never = loop.postAfter(0.001, [&] { ++cancelled; });
    never.cancel();
    TimerToken repeating;
    // The lambda holds the token by reference, so it sees the token assigned here once the timer
    // starts firing.
    repeating = loop.repeating(0.001, 0, [&] {
        // A token may end its own timer from inside the task.
        if (++repeated == 3) repeating.cancel();
    });
    ASSERT_TRUE(pumpQtUntil([&] { return once == 1 && repeated == 3; }));
    // Extra pumping gives a cancelled timer or a fourth repeat the chance to show up if it were
    // still live.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(repeated, 3);
}

TEST(QtMainLoop, AFarDelayIsNeitherCutShortNorLost) {
    QtTestApplication<QCoreApplication> application;
    QtMainLoop loop;
    bool fired = false;
    // Beyond Qt's 32-bit milliseconds; it must wait, not wrap around to fire at once.
    auto far = loop.postAfter(60.0 * 86400, [&] { fired = true; });
    bool nearFired = false;
    // The near timer proves the loop ran long enough for a wrapped-around delay to have fired
    // first.
    auto marker = loop.postAfter(0.01, [&] { nearFired = true; });
    ASSERT_TRUE(pumpQtUntil([&] { return nearFired; }));
    EXPECT_FALSE(fired);
}

TEST(QtMainLoop, TokensAndTasksOutlivingTheLoopDoNothing) {
    QtTestApplication<QCoreApplication> application;
    TimerToken token;
    bool ran = false;
    {
        QtMainLoop loop;
        token = loop.postAfter(0, [&] { ran = true; });
        loop.post([&] { ran = true; });
    }
    // Cancelling after the loop is gone must do nothing, and neither the posted task nor the timer
    // may run afterwards.
    token.cancel();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace grubin

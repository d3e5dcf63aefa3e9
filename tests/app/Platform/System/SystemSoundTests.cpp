#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "Platform/System/SystemSound.hpp"
#include "Support/MainLoopWaiting.hpp"

namespace grubin {
namespace {

TEST(DesktopSystemSound, WithoutADriverThatCanPlayTheBellRingsOnTheMainThread) {
    ::setenv("CANBERRA_DRIVER", "no-such-driver", 1);
    ManualMainLoop loop;
    int rings = 0;
    const auto mainThread = std::this_thread::get_id();
    bool rangOnMainThread = true;
    {
        DesktopSystemSound sound(loop, [&] {
            ++rings;
            rangOnMainThread = rangOnMainThread && std::this_thread::get_id() == mainThread;
        });
        sound.emptyTrash();
        sound.emptyTrash();
        EXPECT_TRUE(testing::runUntil(loop, [&] { return rings == 2; }));
    }
    ::unsetenv("CANBERRA_DRIVER");
    EXPECT_TRUE(rangOnMainThread);
}

TEST(DesktopSystemSound, GoingAwayWithSoundsQueuedLeavesNothingBehind) {
    ManualMainLoop loop;
    int rings = 0;
    {
        DesktopSystemSound sound(loop, [&] { ++rings; });
        for (int index = 0; index < 5; ++index) sound.emptyTrash();
    }
    // Bells posted before the end may still ring; nothing touches the sound afterwards.
    loop.runPending();
    EXPECT_LE(rings, 5);
}

} // namespace
} // namespace grubin

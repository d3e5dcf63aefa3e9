#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "Shell/ProcessEnd.hpp"

namespace grubin {
namespace {

using namespace std::chrono_literals;

/// Waits for ever, as a thread caught in a device that never answers does.
[[noreturn]] void hangForever() {
    for (;;) std::this_thread::sleep_for(1h);
}

// A process whose end hangs still ends, with the status it was given, once the deadline passes;
// only the first arming counts.
TEST(ProcessEndDeathTest, AnArmedDeadlineEndsAHangingProcessWithItsStatus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            armExitDeadline(0.05, 3);
            armExitDeadline(0, 9);
            hangForever();
        },
        ::testing::ExitedWithCode(3), "does not answer");
    // The deadline also bounds what runs after exit() has begun.
    EXPECT_EXIT(
        {
            const ExitInterception interception([] {
                armExitDeadline(0.05, 4);
                hangForever();
            });
            std::exit(0);
        },
        ::testing::ExitedWithCode(4), "");
}

// exit() from inside the program runs the ending first; a return after the interception is gone
// runs nothing.
TEST(ProcessEndDeathTest, ExitRunsTheEndingOnlyWhileTheInterceptionLives) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const ExitInterception interception([] { ::_exit(5); });
            std::exit(1);
        },
        ::testing::ExitedWithCode(5), "");
    EXPECT_EXIT(
        {
            { const ExitInterception interception([] { ::_exit(5); }); }
            std::exit(1);
        },
        ::testing::ExitedWithCode(1), "");
}

} // namespace
} // namespace grubin

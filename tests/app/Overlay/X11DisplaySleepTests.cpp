/*
 * Tests X11DisplaySleep against an Xvfb server. Forcing the X screen saver on and then off must
 * report asleep and then awake. The DPMS power level is read on the manual loop only while
 * watching is on, and no work is left pending once it is off. Opening on a display with no server
 * gives null.
 */
#include <gtest/gtest.h>

#include <xcb/dpms.h>
#include <xcb/xcb.h>

#include <QCoreApplication>

#include <chrono>
#include <vector>

#include "Foundation/ManualMainLoop.hpp"
#include "Platform/X11/X11Reply.hpp"
#include "Overlay/X11DisplaySleep.hpp"
#include "Support/QtTestApplication.hpp"
#include "Support/X11TestDesktop.hpp"
#include "Support/XvfbServer.hpp"

namespace grubin {
namespace {

class X11DisplaySleepTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without Xvfb there is nothing to watch, so the test is skipped rather than failed.
        if (!server.isRunning()) GTEST_SKIP() << "Xvfb did not start";
        ASSERT_TRUE(desktop.isConnected());
        sleep = X11DisplaySleep::open(loop, server.display());
        ASSERT_TRUE(sleep);
        // Records every change in order, so the tests can check both the values and how many
        // arrived.
        sleep->onChange = [this](bool asleep) { changes.push_back(asleep); };
    }

    testing::XvfbServer server{"320x240x24"};
    testing::QtTestApplication<QCoreApplication> application;
    testing::X11TestDesktop desktop{server.display()};
    ManualMainLoop loop;
    std::unique_ptr<X11DisplaySleep> sleep;
    std::vector<bool> changes;
};

TEST_F(X11DisplaySleepTest, TheScreenSaverPutsTheDisplaysToSleepAndWakesThem) {
    // The events are waited for, however slow a loaded machine is to pass them on.
    const auto told = [this](std::size_t count) {
        // Pumps Qt until at least count changes have arrived, for up to two minutes.
        return testing::pumpQtUntil([&] { return changes.size() >= count; }, [] {}, std::chrono::minutes(2));
    };
    xcb_force_screen_saver(desktop.get(), XCB_SCREEN_SAVER_ACTIVE);
    desktop.sync();
    ASSERT_TRUE(told(1));
    EXPECT_EQ(changes, std::vector<bool>{true});
    xcb_force_screen_saver(desktop.get(), XCB_SCREEN_SAVER_RESET);
    desktop.sync();
    ASSERT_TRUE(told(2));
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(X11DisplaySleepTest, DpmsIsAskedOnlyWhileWatched) {
    const xcb_query_extension_reply_t* dpms = xcb_get_extension_data(desktop.get(), &xcb_dpms_id);
    // Skipped when the server lacks DPMS, since the power level cannot be forced.
    if (!dpms || !dpms->present) GTEST_SKIP() << "the server has no DPMS";
    xcb_dpms_enable(desktop.get());
    xcb_dpms_force_level(desktop.get(), XCB_DPMS_DPMS_MODE_OFF);
    desktop.sync();
    // Two whole intervals pass with the displays forced off, but nothing is read while not
    // watched.
    loop.advance(X11DisplaySleep::pollInterval * 2);
    EXPECT_TRUE(changes.empty()) << "not watched";
    sleep->setWatching(true);
    // One interval after watching starts is enough for a poll to see the displays off.
    loop.advance(X11DisplaySleep::pollInterval);
    EXPECT_EQ(changes, std::vector<bool>{true});
    EXPECT_TRUE(sleep->isAsleepNow());
    xcb_dpms_force_level(desktop.get(), XCB_DPMS_DPMS_MODE_ON);
    desktop.sync();
    loop.advance(X11DisplaySleep::pollInterval);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    sleep->setWatching(false);
    // Stopping watching leaves no timer queued on the loop.
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST(X11DisplaySleep, NoServerNoSleep) {
    ManualMainLoop loop;
    // Nothing listens on display :65000, so open fails and returns null.
    EXPECT_EQ(X11DisplaySleep::open(loop, ":65000"), nullptr);
}

} // namespace
} // namespace grubin

/*
 * Runs an Xvfb server, puts another client's window under the pointer to receive button presses,
 * and checks that X11ClickMonitor reports pointer clicks on its own connection. It must ignore
 * wheel steps and must not be blocked by a pointer grab held by someone else. Each press waits
 * until that window has seen it, so the monitor's events have been sent before the test counts
 * them. Later tests feed the monitor and an X11PointerLocator into a CursorTracker and check that
 * positions come back with y counted from the bottom of the 600-point screen. They also check that
 * a tracking locator queries the server only after the pointer moves.
 */
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <QCoreApplication>

#include "Platform/Display/ScreenLayout.hpp"
#include "Platform/Input/CursorTracker.hpp"
#include "Platform/Input/X11ClickMonitor.hpp"
#include "Platform/Input/X11PointerLocator.hpp"
#include "Platform/X11/X11Connection.hpp"
#include "Platform/X11/X11Reply.hpp"
#include "Support/Eventually.hpp"
#include "Support/PlatformFakes.hpp"
#include "Support/QtTestApplication.hpp"
#include "Support/X11TestDesktop.hpp"
#include "Support/XvfbServer.hpp"

namespace grubin {
namespace {

/// Another program's window that takes the pointer's presses, as any window under the overlay.
class PressReceiver {
public:
    explicit PressReceiver(const std::string& display) : desktop(display) {
        // Covers the whole 800 x 600 screen and selects button presses, so every press made in the
        // tests lands on this window wherever the pointer is.
        window = desktop.createWindow({0, 0, 800, 600}, 0x336699, true, false, XCB_EVENT_MASK_BUTTON_PRESS);
        desktop.sync();
    }
    /// The presses that reached the window so far.
    int pressesReceived() {
        // Drains every queued event without blocking; the count accumulates across calls, so
        // callers compare against an earlier return value.
        while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(desktop.get())}) {
            // The mask drops the high bit X sets on events delivered through SendEvent, so those
            // count as presses too.
            if ((event->response_type & 0x7f) == XCB_BUTTON_PRESS) ++presses;
        }
        return presses;
    }

    testing::X11TestDesktop desktop;
    xcb_window_t window = 0;
    int presses = 0;
};

class X11ClickMonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a server every test in the fixture is skipped rather than failed.
        if (!server.isRunning()) GTEST_SKIP() << "Xvfb did not start";
        receiver = std::make_unique<PressReceiver>(server.display());
        input = std::make_unique<testing::X11TestDesktop>(server.display());
        // Puts the pointer at 300, 200 before each test; the locator test reads this back as 300,
        // 400.
        input->movePointer(300, 200);
        input->sync();
    }

    /// Presses `button`, then waits until the receiving window has seen the press, so the
    /// server has sent the raw events too.
    void press(std::uint8_t button) {
        // Read before clicking, so the wait below ends on this press and not on an earlier one
        // still queued.
        const int before = receiver->pressesReceived();
        input->click(button);
        input->sync();
        ASSERT_TRUE(testing::pumpQtUntil([&] { return receiver->pressesReceived() > before; }));
        // One more pass of the Qt event loop lets the monitor's handler run for the event that
        // arrived alongside the window's.
        QCoreApplication::processEvents();
    }

    testing::XvfbServer server{"800x600x24"};
    testing::QtTestApplication<QCoreApplication> application;
    std::unique_ptr<PressReceiver> receiver;
    std::unique_ptr<testing::X11TestDesktop> input;
};

TEST_F(X11ClickMonitorTest, SeesPressesTheOtherWindowGetsButNoWheelSteps) {
    X11ClickMonitor monitor(server.display());
    int clicks = 0;
    ASSERT_TRUE(monitor.start([&] { ++clicks; }));
    press(1);
    ASSERT_TRUE(testing::pumpQtUntil([&] { return clicks == 1; }));
    // Wheel steps, up, down and sideways, are no clicks; the window still gets them.
    for (std::uint8_t wheel : {4, 5, 6, 7}) press(wheel);
    press(3);
    ASSERT_TRUE(testing::pumpQtUntil([&] { return clicks == 2; }));
    press(8);
    ASSERT_TRUE(testing::pumpQtUntil([&] { return clicks == 3; }));
    // Seven presses reached the window, buttons 1, 3 and 8 plus the four wheel buttons, yet only
    // three of them counted as clicks.
    EXPECT_EQ(receiver->pressesReceived(), 7);
}

TEST_F(X11ClickMonitorTest, SeesPressesWhileAnotherProgramGrabsThePointer) {
    // The receiving client grabs the pointer on its own window before the monitor starts, so
    // ordinary press events go only to that client.
    const auto grab = takeReply(xcb_grab_pointer_reply, receiver->desktop.get(),
                                xcb_grab_pointer(receiver->desktop.get(), 0, receiver->window,
                                                 XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                                                 XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME));
    ASSERT_TRUE(grab);
    ASSERT_EQ(grab->status, XCB_GRAB_STATUS_SUCCESS);
    X11ClickMonitor monitor(server.display());
    int clicks = 0;
    ASSERT_TRUE(monitor.start([&] { ++clicks; }));
    press(1);
    EXPECT_TRUE(testing::pumpQtUntil([&] { return clicks == 1; }));
}

TEST_F(X11ClickMonitorTest, StoppedItSeesNothingUntilStartedAgain) {
    X11ClickMonitor monitor(server.display());
    int clicks = 0;
    ASSERT_TRUE(monitor.start([&] { ++clicks; }));
    // Stopping right after a successful start must deselect the events before the press below
    // arrives.
    monitor.stop();
    press(1);
    // Once the press has reached the receiving window, a selected raw event would have reached
    // the monitor's connection as well.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(clicks, 0);
    // Starting again with a fresh callback must select the events once more; button 2 counts as a
    // click.
    ASSERT_TRUE(monitor.start([&] { ++clicks; }));
    press(2);
    EXPECT_TRUE(testing::pumpQtUntil([&] { return clicks == 1; }));
}

TEST_F(X11ClickMonitorTest, TheTrackerPutsClicksWhereThePointerIs) {
    auto connection = X11Connection::open(server.display());
    FixedScreenSource screens(ScreenLayout({testing::screen({0, 0, 800, 600})}));
    // The tracker owns both the locator and the monitor; the locator shares the separately opened
    // connection.
    CursorTracker tracker(std::make_unique<X11PointerLocator>(connection, screens),
                          std::make_unique<X11ClickMonitor>(server.display()), systemMediaClock());
    tracker.start();
    ASSERT_TRUE(tracker.isMonitoring());
    input->movePointer(120, 100);
    press(1);
    std::vector<Point> clicks;
    ASSERT_TRUE(testing::pumpQtUntil([&] {
        auto sample = tracker.sample();
        clicks.insert(clicks.end(), sample.clicks.begin(), sample.clicks.end());
        // Samples are drained on each turn and their clicks gathered, since a single sample may
        // come back empty.
        return !clicks.empty();
    }));
    // X pointer 120, 100 on the 600-high screen becomes 120, 500, because y is counted from the
    // bottom: 600 - 100 = 500.
    EXPECT_EQ(clicks, (std::vector<Point>{{120, 500}}));
    EXPECT_EQ(tracker.sample().position, (Point{120, 500}));
}

TEST_F(X11ClickMonitorTest, WhileTrackingTheLocatorAsksOnlyAfterThePointerMoved) {
    FixedScreenSource screens(ScreenLayout({testing::screen({0, 0, 800, 600})}));
    X11PointerLocator locator(X11Connection::open(server.display()), screens);
    locator.setTracking(true);
    ASSERT_TRUE(locator.isTracking());
    EXPECT_EQ(locator.location(), (Point{300, 400}));
    const auto asked = locator.questionsAsked();
    EXPECT_EQ(locator.location(), (Point{300, 400}));
    EXPECT_EQ(locator.location(), (Point{300, 400}));
    EXPECT_EQ(locator.questionsAsked(), asked) << "a still pointer is not asked for";

    input->movePointer(120, 100);
    input->sync();
    // The move reaches the locator as an event, so the position is polled until it shows.
    ASSERT_TRUE(testing::eventually([&] { return locator.location() == Point{120, 500}; }));
    const auto afterMove = locator.questionsAsked();
    EXPECT_EQ(locator.location(), (Point{120, 500}));
    EXPECT_EQ(locator.questionsAsked(), afterMove) << "a move already answered is not asked for again";

    // Not tracking, every question goes to the server.
    locator.setTracking(false);
    locator.location();
    locator.location();
    // With tracking off, both calls reach the server, adding exactly two questions.
    EXPECT_EQ(locator.questionsAsked(), afterMove + 2);
}

TEST(X11ClickMonitor, NoServerNoClicks) {
    // No server is expected on this display, so start reports failure, and calling stop after a
    // failed start must be harmless.
    X11ClickMonitor monitor(":4093");
    EXPECT_FALSE(monitor.start([] {}));
    monitor.stop();
    FixedScreenSource screens;
    // A locator with no connection answers with an empty location.
    X11PointerLocator pointer(nullptr, screens);
    EXPECT_FALSE(pointer.location());
}

} // namespace
} // namespace grubin

/*
 * Drives the desktop overlay against a real X server started by Xvfb, with a manual main loop as
 * its clock and a fixed one-screen layout. Each test skips when Xvfb does not start. Otherwise it
 * builds the Qt application and an X connection of its own before any overlay, and keeps every
 * overlay inside a nested scope so it is destroyed before the shared bus connection is dropped.
 * setupFor leaves most services null and gives both buses one connection named "none" to a fixed
 * socket path. viewableWindows counts mapped top-level windows, which is how the tests see what
 * the overlay put on screen.
 */
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QDBusConnection>

#include <cstdlib>
#include <filesystem>

#include "Foundation/ManualMainLoop.hpp"
#include "Platform/X11/X11Reply.hpp"
#include "Overlay/DesktopOverlay.hpp"
#include "Overlay/OverlayStage.hpp"
#include "Support/PlatformFakes.hpp"
#include "Support/QtTestApplication.hpp"
#include "Support/X11TestDesktop.hpp"
#include "Support/XvfbServer.hpp"

namespace grubin {
namespace {

/// The root's children that are on screen.
int viewableWindows(const testing::X11TestDesktop& desktop) {
    // Returns -1 when the tree query gets no reply, so a failed query is not mistaken for an empty
    // desktop.
    const auto tree = takeReply(xcb_query_tree_reply, desktop.get(), xcb_query_tree(desktop.get(), desktop.root()));
    if (!tree) return -1;
    int viewable = 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    // Each child of the root costs one attributes round trip; a child whose reply fails is simply
    // not counted.
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const auto attributes = takeReply(xcb_get_window_attributes_reply, desktop.get(),
                                          xcb_get_window_attributes(desktop.get(), children[i]));
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE) ++viewable;
    }
    return viewable;
}

DesktopOverlaySetup setupFor(ManualMainLoop& loop, const ScreenSource& screens, const std::string& display) {
    // The same named connection serves as system and session bus; the tests close it with
    // disconnectFromBus("none") once every overlay using it is gone.
    QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "none");
    return DesktopOverlaySetup{
        .mainLoop = loop,
        .screens = screens,
        .screensChanged = nullptr,
        .siteProvider = nullptr,
        .cursor = nullptr,
        .surfaces = nullptr,
        .power = nullptr,
        .systemBus = none,
        .sessionBus = none,
        .trucks = nullptr,
        .display = display,
    };
}

// Idle, the overlay maps nothing; with guests, their stage shows; without an X server, a bus,
// logind or DPMS nothing fails.
TEST(DesktopOverlay, IdleItShowsNothingAndWithoutAServerItStillAnswers) {
    testing::XvfbServer server("640x480x24");
    if (!server.isRunning()) GTEST_SKIP() << "Xvfb did not start";
    testing::QtTestApplication<QCoreApplication> application;
    testing::X11TestDesktop desktop(server.display());
    ManualMainLoop loop;
    FixedScreenSource screens(ScreenLayout({testing::screen({0, 0, 640, 480}, "A")}));
    {
        // One screen in the layout gives exactly one stage, even before any guest arrives.
        auto overlay = makeDesktopOverlay(setupFor(loop, screens, server.display()));
        ASSERT_TRUE(overlay);
        EXPECT_EQ(overlay->stages().size(), 1u);
        overlay->setGuests({});
        // Ten seconds of manual time, then a sync, so every request the overlay sent has reached
        // the server before the windows are counted.
        loop.advance(10);
        desktop.sync();
        EXPECT_EQ(viewableWindows(desktop), 0);
        EXPECT_FALSE(overlay->isRunning());
        // No truck service is passed in setupFor, so a truck cannot be sent.
        EXPECT_FALSE(overlay->sendGarbageTruck(false, {}, {})) << "no truck show yet";
    }
    {
        // The display string is not the Xvfb server's, so the overlay gets no stages, yet every
        // call below must still return.
        auto overlay = makeDesktopOverlay(setupFor(loop, screens, ":65000"));
        ASSERT_TRUE(overlay);
        EXPECT_TRUE(overlay->stages().empty());
        overlay->setGuests({});
        overlay->scatter(std::nullopt);
        overlay->exterminate(Extermination::spray, std::nullopt);
        EXPECT_FALSE(overlay->canCaptureInGourd());
        loop.advance(1);
    }
    QDBusConnection::disconnectFromBus("none");
}

// As a person sees it: guests arrive on the desktop, then the spray goes off.
TEST(DesktopOverlay, GuestsArriveAndTheSprayGoesOff) {
    testing::XvfbServer server("800x500x24");
    if (!server.isRunning()) GTEST_SKIP() << "Xvfb did not start";
    testing::QtTestApplication<QCoreApplication> application;
    testing::X11TestDesktop desktop(server.display());
    // A full-screen coloured window gives the screenshot a desktop to draw over.
    desktop.createWindow({0, 0, 800, 500}, 0xd8d0c0);
    desktop.sync();
    ManualMainLoop loop;
    FixedScreenSource screens(ScreenLayout({testing::screen({0, 0, 800, 500}, "A")}));
    {
        auto overlay = makeDesktopOverlay(setupFor(loop, screens, server.display()));
        ASSERT_TRUE(overlay);
        std::vector<GuestTicket> tickets;
        for (int i = 0; i < 4; ++i) tickets.emplace_back(InsectSpecies::ladybug, i, InsectSize::medium);
        for (int i = 0; i < 4; ++i) tickets.emplace_back(InsectSpecies::ant, i, InsectSize::small);
        overlay->setGuests(tickets);
        const OverlayStage& stage = *overlay->stages().begin()->second;
        // Manual time advances 0.05 s per pump until the stage holds at least four sprites, with
        // sixty seconds of real time as the limit.
        ASSERT_TRUE(testing::pumpQtUntil([&] { return stage.spriteCount() >= 4; }, [&] { loop.advance(0.05); },
                                         std::chrono::seconds(60)));
        loop.advance(3);
        EXPECT_TRUE(stage.window().isVisible());
        overlay->exterminate(Extermination::spray, std::nullopt);
        loop.advance(0.6);
        EXPECT_TRUE(stage.effects().isActive());
        // Pending Qt events are handled so the spray frame has been painted before the root window
        // is captured with the ImageMagick import tool into the test output directory.
        QCoreApplication::processEvents();
        std::filesystem::create_directories(GRUBIN_TEST_OUTPUT_DIR);
        const std::string file = std::string(GRUBIN_TEST_OUTPUT_DIR) + "/overlay-desktop-spray.png";
        ASSERT_EQ(std::system(("DISPLAY=" + server.display() + " import -window root " + file).c_str()), 0);
    }
    QDBusConnection::disconnectFromBus("none");
}

} // namespace
} // namespace grubin

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <QCoreApplication>

#include <map>
#include <string>
#include <vector>

#include "Platform/Input/X11HotKeyGrabber.hpp"
#include "Platform/X11/X11Connection.hpp"
#include "Shell/DisplayStallWatch.hpp"
#include "Support/QtTestApplication.hpp"
#include "Support/XvfbServer.hpp"

namespace grubin {
namespace {

// Samples a quarter of the patience apart: only bytes that wait, none taken, for the whole
// patience mean a server that has stopped answering.
TEST(ServerProgress, OnlyBytesLeftUntakenForThePatienceMeanAServerThatStoppedAnswering) {
    using Sample = std::map<int, std::size_t>;
    struct Case {
        const char* what;
        std::vector<Sample> samples;
        bool hasStopped;
    };
    const std::vector<Case> cases = {
        {"an idle connection", {{{3, 0}}, {{3, 0}}, {{3, 0}}, {{3, 0}}}, false},
        {"bytes that stay", {{{3, 900}}, {{3, 900}}, {{3, 900}}, {{3, 900}}, {{3, 900}}}, true},
        {"bytes that only grow", {{{3, 100}}, {{3, 200}}, {{3, 300}}, {{3, 400}}, {{3, 500}}}, true},
        {"a busy server taking some each time", {{{3, 100}}, {{3, 50}}, {{3, 120}}, {{3, 60}}}, false},
        {"bytes that stay, but not for long enough", {{{3, 0}}, {{3, 0}}, {{3, 100}}, {{3, 100}}, {{3, 100}}}, false},
        {"one stuck connection among answered ones",
         {{{3, 0}, {4, 10}}, {{3, 5}, {4, 10}}, {{3, 0}, {4, 10}}, {{3, 5}, {4, 10}}, {{3, 0}, {4, 10}}},
         true},
        {"a connection that went and came back", {{{3, 100}}, {}, {{3, 100}}, {{3, 100}}, {{3, 100}}}, false},
    };
    constexpr TimeInterval patience = 0.5;
    for (const Case& c : cases) {
        ServerProgress progress(patience);
        TimeInterval now = 10;
        for (const Sample& sample : c.samples) {
            progress.note(sample, now);
            now += patience / 4;
        }
        EXPECT_EQ(progress.hasStoppedAnswering(now - patience / 4), c.hasStopped) << c.what;
    }
}

// The server stops while a connection has much to send: the flush that waits on it returns once
// the watch lets the display go, and the connection counts as broken.
TEST(DisplayStallWatch, AFlushWaitingOnAStoppedServerReturnsOnceTheDisplayIsLetGo) {
    testing::XvfbServer server;
    if (!server.isRunning()) GTEST_SKIP() << "Xvfb could not start";
    const auto connection = X11Connection::open(server.display());
    ASSERT_TRUE(connection);
    DisplayStallWatch watch(0.2);
    watch.begin();
    server.suspend();
    // Far more than a socket holds, so the flush must wait for the server to read.
    const std::string bytes(60000, 'x');
    const xcb_atom_t property = XCB_ATOM_WM_NAME;
    for (int request = 0; request < 200 && !connection->hasFailed(); ++request) {
        xcb_change_property(connection->get(), XCB_PROP_MODE_REPLACE, connection->root(), property, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(bytes.size()), bytes.data());
        connection->flush();
    }
    EXPECT_TRUE(connection->hasFailed());
    server.resume();
}

// The hot key's own connection waits on a server that stopped answering: its grab returns once
// the watch lets the display go.
TEST(DisplayStallWatch, TheHotKeysConnectionIsLetGoToo) {
    testing::QtTestApplication<QCoreApplication> application;
    testing::XvfbServer server;
    if (!server.isRunning()) GTEST_SKIP() << "Xvfb could not start";
    const auto grabber = X11HotKeyGrabber::open(server.display());
    ASSERT_TRUE(grabber);
    DisplayStallWatch watch(0.2);
    watch.begin();
    server.suspend();
    constexpr std::uint32_t f9 = 0xffc6;
    EXPECT_EQ(grabber->grab(f9, 0), HotKeyGrabber::Grab::taken);
    server.resume();
}

} // namespace
} // namespace grubin

/*
 * Checks that RootPropertyWatcher, started on its own connection with the panel-change property
 * names, emits changed when those root properties change, folding a burst of changes into no more
 * notices than changes. A Qt event loop is pumped to deliver the notices while a separate X client
 * makes the changes. Starting without a connection gives no watcher.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "Platform/Panel/PanelTrashLocator.hpp"
#include "Platform/X11/RootPropertyWatcher.hpp"
#include "Platform/X11/X11Connection.hpp"
#include "Support/QtTestApplication.hpp"
#include "Support/X11TestDesktop.hpp"
#include "Support/XvfbServer.hpp"

namespace grubin {
namespace {

TEST(RootPropertyWatcher, TellsOncePerBurstOfTheWatchedProperties) {
    testing::XvfbServer server("640x480x24");
    if (!server.isRunning()) GTEST_SKIP() << "Xvfb did not start";
    testing::QtTestApplication<QCoreApplication> application;
    testing::X11TestDesktop desktop(server.display());
    // Copies the property names into a vector of string_view, the form start takes.
    const std::vector<std::string_view> names(PanelTrashLocator::panelChangeProperties.begin(),
                                              PanelTrashLocator::panelChangeProperties.end());
    auto watcher = RootPropertyWatcher::start(X11Connection::open(server.display()), names);
    ASSERT_TRUE(watcher);
    int notices = 0;
    const Connection subscription = watcher->changed().connect([&] { ++notices; });

    // A burst of client-list changes, as windows open; and a change no one watches.
    for (std::uint32_t count = 1; count <= 5; ++count) {
        // Five writes of a growing client list, sent in quick succession before a single sync.
        desktop.setCardinals(desktop.root(), "_NET_CLIENT_LIST", std::vector<std::uint32_t>(count, 0x200001),
                             XCB_ATOM_WINDOW);
    }
    desktop.setCardinals(desktop.root(), "_NET_SHOWING_DESKTOP", {1});
    desktop.sync();
    ASSERT_TRUE(testing::pumpQtUntil([&] { return notices > 0; }));
    // At least one notice, and no more than one per watched change.
    EXPECT_LE(notices, 5);

    // A second watcher, untouched by the burst: a change no one watches says nothing.
    auto second = RootPropertyWatcher::start(X11Connection::open(server.display()), names);
    ASSERT_TRUE(second);
    int secondNotices = 0;
    const Connection secondSubscription = second->changed().connect([&] { ++secondNotices; });
    desktop.setCardinals(desktop.root(), "_NET_SHOWING_DESKTOP", {0});
    desktop.setCardinals(desktop.root(), "_NET_WORKAREA", {0, 0, 640, 440});
    desktop.sync();
    ASSERT_TRUE(testing::pumpQtUntil([&] { return secondNotices > 0; }));
    // One more pass of the event loop lets a late extra notice arrive before the count is checked.
    QCoreApplication::processEvents();
    // The unwatched showing-desktop change gives nothing, so the single notice comes from the work
    // area change.
    EXPECT_EQ(secondNotices, 1);
}

TEST(RootPropertyWatcher, NoServerNoWatcher) {
    EXPECT_FALSE(RootPropertyWatcher::start(nullptr, {"_NET_WORKAREA"}));
}

} // namespace
} // namespace grubin

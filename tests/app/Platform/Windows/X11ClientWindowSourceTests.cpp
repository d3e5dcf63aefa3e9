/*
 * Runs X11ClientWindowSource against a virtual X server, with a second connection acting as the
 * desktop that creates windows and sets their properties. Each test syncs that connection before
 * reading, so the server has handled every change first. The tests cover the stacking order with
 * and without a window manager's list, frame extents added to bounds, the hints read from each
 * window, struts, properties whose type, format or length is wrong, and windows destroyed or
 * unmapped before they are read.
 */
#include <gtest/gtest.h>

#include "Platform/Windows/X11ClientWindowSource.hpp"
#include "Platform/X11/X11Connection.hpp"
#include "Support/X11TestDesktop.hpp"
#include "Support/XvfbServer.hpp"

namespace grubin {
namespace {

class X11ClientWindowSourceTest : public ::testing::Test {
protected:
    // Skips, rather than fails, when Xvfb could not start; the desktop and the source use separate
    // connections to the same display.
    void SetUp() override {
        if (!server.isRunning()) GTEST_SKIP() << "Xvfb did not start";
        desktop = std::make_unique<testing::X11TestDesktop>(server.display());
        connection = X11Connection::open(server.display());
        ASSERT_TRUE(desktop->isConnected());
        ASSERT_TRUE(connection);
        source = std::make_unique<X11ClientWindowSource>(connection);
    }

    // Reduces a list to window ids so a whole order compares in one check.
    std::vector<std::uint32_t> ids(const std::vector<ClientWindow>& windows) const {
        std::vector<std::uint32_t> result;
        for (const auto& window : windows) result.push_back(window.id);
        return result;
    }

    testing::XvfbServer server{"1280x800x24"};
    std::unique_ptr<testing::X11TestDesktop> desktop;
    std::shared_ptr<X11Connection> connection;
    std::unique_ptr<X11ClientWindowSource> source;
};

TEST_F(X11ClientWindowSourceTest, WithoutAWindowManagerTheRootsViewableChildrenTopmostFirst) {
    const auto bottom = desktop->createWindow({10, 20, 300, 200});
    const auto top = desktop->createWindow({50, 60, 300, 200});
    desktop->createWindow({0, 0, 100, 100}, 0, false);        // never mapped
    desktop->createWindow({0, 0, 100, 100}, 0, true, true);   // override-redirect, like a menu
    desktop->sync();

    const auto list = source->clientWindows();
    ASSERT_TRUE(list);
    // With no stacking list, the root's children come in bottom-to-top order and are read
    // reversed; the unmapped and override-redirect windows are left out.
    EXPECT_EQ(ids(list->frontToBack), (std::vector<std::uint32_t>{top, bottom}));
    EXPECT_EQ(list->frontToBack[1].bounds, (DesktopRect{10, 20, 300, 200}));
    EXPECT_EQ(list->frontToBack[1].type, WindowType::normal);
    // No window manager sets the current desktop, so it stays absent.
    EXPECT_FALSE(list->currentDesktop);
}

TEST_F(X11ClientWindowSourceTest, TheWindowManagersStackingReversedAndItsFrames) {
    const auto a = desktop->createWindow({100, 100, 400, 300});
    const auto b = desktop->createWindow({200, 150, 400, 300});
    // An id the server never gave out; it is dropped from the list rather than failing it.
    const auto gone = 0x3fffffu;
    // The stacking list runs bottom to top, so reading it reversed puts a before b.
    desktop->setStacking({b, gone, a});
    desktop->setCardinals(desktop->root(), "_NET_CURRENT_DESKTOP", {1});
    // Left, right, top, bottom: a title bar of 24 and borders of 2.
    desktop->setCardinals(a, "_NET_FRAME_EXTENTS", {2, 2, 24, 2});
    desktop->sync();

    const auto list = source->clientWindows();
    ASSERT_TRUE(list);
    EXPECT_EQ(ids(list->frontToBack), (std::vector<std::uint32_t>{a, b}));
    // Extents 2, 2, 24, 2 widen a to x 100 - 2 = 98, y 100 - 24 = 76, width 400 + 2 + 2 = 404 and
    // height 300 + 24 + 2 = 326.
    EXPECT_EQ(list->frontToBack[0].bounds, (DesktopRect{98, 76, 404, 326}));
    EXPECT_EQ(list->currentDesktop, 1u);
}

TEST_F(X11ClientWindowSourceTest, ReadsTheHintsOfEachWindow) {
    const auto window = desktop->createWindow({100, 100, 400, 300});
    // An unknown type first: the first the program knows wins.
    desktop->setAtoms(window, "_NET_WM_WINDOW_TYPE", {"_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_NET_WM_WINDOW_TYPE_DOCK"});
    desktop->setAtoms(window, "_NET_WM_STATE", {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR"});
    desktop->setCardinals(window, "_NET_WM_DESKTOP", {0xFFFFFFFF});
    desktop->setCardinals(window, "_NET_WM_PID", {4321});
    // Opacity is a fraction of 0xFFFFFFFF, so 0x7FFFFFFF reads as about 0.5.
    desktop->setCardinals(window, "_NET_WM_WINDOW_OPACITY", {0x7FFFFFFF});
    // WM_CLASS holds the instance and then the class, and the class, the second string, is what is
    // kept.
    desktop->setWindowClass(window, "xfce4-panel", "Xfce4-panel");
    desktop->sync();

    const auto read = source->clientWindow(window);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->type, WindowType::dock);
    EXPECT_TRUE(read->isAbove);
    EXPECT_TRUE(read->skipsTaskbar);
    EXPECT_FALSE(read->isHidden);
    EXPECT_EQ(read->desktop, ClientWindow::allDesktops);
    EXPECT_EQ(read->processID, 4321u);
    ASSERT_TRUE(read->opacity);
    EXPECT_NEAR(*read->opacity, 0.5, 1e-6);
    EXPECT_EQ(read->windowClass, "Xfce4-panel");
}

TEST_F(X11ClientWindowSourceTest, TheRoomAWindowKeepsIsItsPartialStrutElseItsOlderStrut) {
    // Left, right, top, bottom, then where along each edge.
    const auto tray = desktop->createWindow({1256, 0, 24, 28});
    // The partial strut reserves 28 on top and wins over the older strut's 24 on the right.
    desktop->setCardinals(tray, "_NET_WM_STRUT_PARTIAL", {0, 0, 28, 0, 0, 0, 0, 0, 1256, 1279, 0, 0});
    desktop->setCardinals(tray, "_NET_WM_STRUT", {0, 24, 0, 0});
    const auto panel = desktop->createWindow({0, 760, 1280, 40});
    desktop->setCardinals(panel, "_NET_WM_STRUT", {0, 0, 0, 40});
    // Both struts here have the wrong count of values, four and three, so neither is used and no
    // room is kept.
    const auto misshapen = desktop->createWindow({0, 0, 56, 800});
    desktop->setCardinals(misshapen, "_NET_WM_STRUT_PARTIAL", {56, 0, 0, 0});
    desktop->setCardinals(misshapen, "_NET_WM_STRUT", {56, 0, 0});
    const auto plain = desktop->createWindow({100, 100, 400, 300});
    desktop->sync();

    const auto strut = [&](xcb_window_t window) { return source->clientWindow(window).value_or(ClientWindow{}).strut; };
    EXPECT_EQ(strut(tray), (WindowStrut{.top = 28}));
    EXPECT_EQ(strut(panel), (WindowStrut{.bottom = 40}));
    EXPECT_EQ(strut(misshapen), WindowStrut{});
    EXPECT_EQ(strut(plain), WindowStrut{});
    EXPECT_FALSE(strut(plain).reservesAny());
}

TEST_F(X11ClientWindowSourceTest, PropertiesOfTheWrongShapeAreAbsent) {
    const auto window = desktop->createWindow({100, 100, 400, 300});
    // Each property has the wrong type, format or count: text for the pid, a 16-bit desktop, three
    // frame extents, two opacity values, a type as numbers rather than atoms, and a class as
    // 32-bit values.
    desktop->setText(window, "_NET_WM_PID", "4321");
    const std::uint16_t shortDesktop[] = {1, 0};
    desktop->setProperty(window, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL, 16, shortDesktop, 2);
    desktop->setCardinals(window, "_NET_FRAME_EXTENTS", {2, 2, 24});
    desktop->setCardinals(window, "_NET_WM_WINDOW_OPACITY", {1, 2});
    desktop->setCardinals(window, "_NET_WM_WINDOW_TYPE", {7, 8}, XCB_ATOM_CARDINAL);
    const std::uint32_t classAsNumbers[] = {1, 2};
    desktop->setProperty(window, "WM_CLASS", XCB_ATOM_STRING, 32, classAsNumbers, 2);
    desktop->sync();

    const auto read = source->clientWindow(window);
    ASSERT_TRUE(read);
    // Bad frame extents leave the bounds as created, and a bad type falls back to normal.
    EXPECT_EQ(read->bounds, (DesktopRect{100, 100, 400, 300}));
    EXPECT_EQ(read->type, WindowType::normal);
    EXPECT_FALSE(read->processID);
    EXPECT_FALSE(read->desktop);
    EXPECT_FALSE(read->opacity);
    EXPECT_FALSE(read->windowClass);
}

TEST_F(X11ClientWindowSourceTest, AWindowGoneOrHiddenIsLeftOut) {
    const auto kept = desktop->createWindow({100, 100, 400, 300});
    const auto destroyed = desktop->createWindow({100, 100, 400, 300});
    const auto unmapped = desktop->createWindow({100, 100, 400, 300});
    desktop->sync();
    // Destroyed and unmapped after the first sync, so by the second sync the server knows one as
    // gone and the other as hidden.
    xcb_destroy_window(desktop->get(), destroyed);
    xcb_unmap_window(desktop->get(), unmapped);
    desktop->sync();

    const std::vector<xcb_window_t> asked{destroyed, kept, unmapped};
    EXPECT_EQ(ids(source->readWindows(asked)), (std::vector<std::uint32_t>{kept}));
    EXPECT_FALSE(source->clientWindow(destroyed));
    EXPECT_FALSE(source->clientWindow(unmapped));
    // Asking about a destroyed window does not mark the connection as failed.
    EXPECT_FALSE(connection->hasFailed());
}

TEST(X11ClientWindowSource, NoServerNoList) {
    // With a null connection, every read returns nothing instead of failing.
    X11ClientWindowSource source(nullptr);
    EXPECT_FALSE(source.clientWindows());
    EXPECT_FALSE(source.clientWindow(1));
    // Opening a display where no server is expected gives no connection.
    EXPECT_FALSE(X11Connection::open(":4093"));
}

} // namespace
} // namespace grubin

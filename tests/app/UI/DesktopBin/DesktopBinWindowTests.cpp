/*
 * End-to-end test of the desktop bin window on a private Xvfb server without a window manager. It
 * builds a real `DesktopBinController` over a test model, then reads the bin window's X properties
 * and shape back through xcb. It drives a pointer drag with xdotool and checks that the new origin
 * reaches the settings store and the controller's frame. The helpers wrap X property and Shape
 * extension queries and shell commands.
 */
#include <gtest/gtest.h>

#include <xcb/shape.h>

#include <QApplication>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "Model/AppModel.hpp"
#include "Platform/Display/QtScreenSource.hpp"
#include "Platform/X11/X11Property.hpp"
#include "Platform/X11/X11Reply.hpp"
#include "Overlay/X11OverlayDisplay.hpp"
#include "Support/QtTestApplication.hpp"
#include "Support/ScopedEnvironmentVariable.hpp"
#include "Support/TestApplication.hpp"
#include "Support/X11TestDesktop.hpp"
#include "Support/XvfbServer.hpp"
#include "UI/DesktopBin/DesktopBinController.hpp"
#include "UI/DesktopBin/DesktopBinView.hpp"
#include "UI/DesktopBin/DesktopBinWindowHints.hpp"
#include "app/Model/AppModelTestbed.hpp"

namespace grubin {
namespace {

// Reads `_NET_WM_STATE` as a list of atoms. A missing property, or one of another type, gives an
// empty list.
std::vector<xcb_atom_t> windowStates(const testing::X11TestDesktop& desktop, xcb_window_t window) {
    const auto reply =
        PropertyReply::take(desktop.get(), PropertyReply::request(desktop.get(), window, desktop.atom("_NET_WM_STATE")));
    const auto items = reply.items32(XCB_ATOM_ATOM);
    if (!items) return {};
    return {items->begin(), items->end()};
}

// Asks the X Shape extension for the window's extents. No reply counts as not shaped.
bool isBoundingShaped(const testing::X11TestDesktop& desktop, xcb_window_t window) {
    const auto extents =
        takeReply(xcb_shape_query_extents_reply, desktop.get(), xcb_shape_query_extents(desktop.get(), window));
    return extents && extents->bounding_shaped;
}

// Output is discarded, and only exit status 0 counts as success.
bool runQuietly(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Plain Xvfb has no window manager and no compositor: the window must carry the states a manager
// would apply when it maps it, and be cut to the bin's shape.
TEST(DesktopBinWindow, AsksToStayBelowOnEveryDesktopAndIsDraggedByThePointer) {
    testing::XvfbServer server("1280x800x24");
    if (!server.isRunning()) GTEST_SKIP() << "Xvfb did not start";
    // `DISPLAY` must name the private server before the Qt application starts, so the xcb platform
    // connects to it rather than to the user's display.
    const testing::ScopedEnvironmentVariable display("DISPLAY", server.display().c_str());
    testing::QtTestApplication<QApplication> application("xcb");
    testing::X11TestDesktop desktop(server.display());
    ASSERT_TRUE(desktop.isConnected());

    testing::AppModelBench bench;
    bench.changeSettings([](AppSettings& settings) { settings.habits.gatheringPlace = GatheringPlace::desktopBin; });
    const auto model = bench.build();
    const QtScreenSource screens;
    auto controller = std::make_unique<DesktopBinController>(DesktopBinController::Setup{
        .model = *model,
        .mainLoop = bench.loop,
        .screens = screens,
        .screensChanged = nullptr,
        .display = X11OverlayDisplay::open(server.display()),
    });
    DesktopBinView* view = controller->view();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(testing::pumpQtUntil([&] { return view->windowHandle() && view->windowHandle()->isExposed(); }));
    // On a 1280 × 800 screen, the default corner is 1280 − 76 − 40 = 1164 across and 40 up, and
    // the window is the bin's 76 × 92.
    EXPECT_EQ(controller->frame(), Rect(1280 - 76 - 40, 40, 76, 92));

    const auto window = static_cast<xcb_window_t>(view->winId());
    // Round-trips to the server so that properties set by Qt are in place before they are read.
    desktop.sync();
    const std::vector<xcb_atom_t> states = windowStates(desktop, window);
    for (const char* state : desktopBinWindowStates) {
        SCOPED_TRACE(state);
        EXPECT_NE(std::find(states.begin(), states.end(), desktop.atom(state)), states.end());
    }
    const auto onDesktop =
        PropertyReply::take(desktop.get(), PropertyReply::request(desktop.get(), window, desktop.atom("_NET_WM_DESKTOP")));
    // `0xFFFFFFFF` in `_NET_WM_DESKTOP` is the EWMH value for every desktop.
    EXPECT_EQ(onDesktop.item32(XCB_ATOM_CARDINAL), 0xFFFFFFFFu);
    EXPECT_TRUE(view->isShapedByAlpha());
    EXPECT_TRUE(isBoundingShaped(desktop, window));

    const std::string screenshot = (testing::testOutputFolder("DesktopBin") / "bin-on-xvfb.png").string();
    // The picture is only kept for inspection, and a failed capture does not fail the test.
    runQuietly("DISPLAY=" + server.display() + " import -window root " + screenshot);

    // Grab the bin by its body (Qt's y runs down: 800 − 40 − 92 = 668 is the window's top) and
    // drag it 200 left and 100 up.
    const int grabX = 1164 + 38;
    // 1164 + 38 is the bin's horizontal middle, and 50 rows down from its top lands on the body.
    const int grabY = 668 + 50;
    const std::string drag = "DISPLAY=" + server.display() + " xdotool mousemove " + std::to_string(grabX) + " " +
                             std::to_string(grabY) + " mousedown 1 mousemove " + std::to_string(grabX - 100) + " " +
                             std::to_string(grabY - 50) + " mousemove " + std::to_string(grabX - 200) + " " +
                             std::to_string(grabY - 100) + " mouseup 1";
    // The drag moves in two steps, so the view sees motion between press and release.
    if (!runQuietly(drag)) GTEST_SKIP() << "xdotool did not run";
    const auto stored = [&] { return bench.settingsStore->settings().general.desktopBinOrigin; };
    ASSERT_TRUE(testing::pumpQtUntil([&] { return stored().has_value(); }));
    // Because stored y runs up, dragging 100 up raises y from 40 to 140, and 200 left gives x 1164
    // − 200 = 964.
    EXPECT_EQ(stored(), (Point{1164 - 200, 40 + 100}));
    EXPECT_EQ(controller->frame(), Rect(964, 140, 76, 92));
    EXPECT_GE(bench.siteProvider->forcedRefreshes, 2);

    // Destroys the controller explicitly while the model, screens, application and server are all
    // still alive.
    controller.reset();
}

} // namespace
} // namespace grubin

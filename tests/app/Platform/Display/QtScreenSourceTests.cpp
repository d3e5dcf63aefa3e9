/*
 * Checks on Xvfb with QT_SCALE_FACTOR 2 that QtScreenSource's layout, window bounds read through
 * X11 and the X11 pointer location all agree in points. Also checks that there are no screens
 * without a GUI application, and that ScreenChangeNotifier folds a burst of screen signals into
 * one notice delivered later by the event loop.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include "Platform/Display/QtScreenSource.hpp"
#include "Platform/Display/ScreenChangeNotifier.hpp"
#include "Platform/Input/X11PointerLocator.hpp"
#include "Platform/Windows/X11ClientWindowSource.hpp"
#include "Platform/X11/X11Connection.hpp"
#include "Support/QtTestApplication.hpp"
#include "Support/ScopedEnvironmentVariable.hpp"
#include "Support/X11TestDesktop.hpp"
#include "Support/XvfbServer.hpp"

namespace grubin {
namespace {

using testing::ScopedEnvironmentVariable;

// Qt scales the desktop; X11 windows and the pointer come in device pixels. Both must land on
// the same points.
TEST(QtScreenSource, AScaledDesktopAgreesWithTheXServer) {
    testing::XvfbServer server("1920x1080x24");
    if (!server.isRunning()) GTEST_SKIP() << "Xvfb did not start";
    // Both variables are set before the QGuiApplication exists, since it reads them as it starts;
    // the scoped objects put the old values back afterwards.
    const ScopedEnvironmentVariable display("DISPLAY", server.display().c_str());
    const ScopedEnvironmentVariable scale("QT_SCALE_FACTOR", "2");
    testing::X11TestDesktop desktop(server.display());
    const auto window = desktop.createWindow({200, 100, 400, 300});
    desktop.movePointer(1000, 500);
    desktop.sync();

    testing::QtTestApplication<QGuiApplication> application("xcb");
    const QtScreenSource screens;
    const ScreenLayout layout = screens.layout();
    ASSERT_EQ(layout.screens().size(), 1u);
    // 1920x1080 device pixels at scale 2 give 960x540 logical pixels.
    EXPECT_EQ(layout.screens()[0].geometry, (DesktopRect{0, 0, 960, 540}));
    EXPECT_EQ(layout.screens()[0].devicePixelRatio, 2);
    EXPECT_EQ(layout.primaryHeight(), 540);
    EXPECT_NE(ScreenLayout::displayID(layout.screens()[0]), 0);

    auto connection = X11Connection::open(server.display());
    X11ClientWindowSource windows(connection);
    const auto read = windows.clientWindow(window);
    ASSERT_TRUE(read);
    // The window's 200,100,400,300 device pixels halve to 100,50,200,150, and y flips to 540 - 50
    // - 150 = 340.
    EXPECT_EQ(layout.rectFromRoot(read->bounds), Rect(100, 340, 200, 150));

    X11PointerLocator pointer(connection, screens);
    const QPoint qtCursor = QCursor::pos();
    const Rect fromQt = layout.rectFromLogical({double(qtCursor.x()), double(qtCursor.y()), 0, 0});
    EXPECT_EQ(pointer.location(), fromQt.origin);
    // The pointer at device (1000, 500) halves to (500, 250), and y flips to 540 - 250 = 290.
    EXPECT_EQ(pointer.location(), (Point{500, 290}));
}

TEST(QtScreenSource, WithoutAGuiApplicationNoScreens) {
    EXPECT_TRUE(QtScreenSource().layout().isEmpty());
}

TEST(ScreenChangeNotifier, FoldsABurstOfScreenSignalsIntoOneNotice) {
    testing::QtTestApplication<QGuiApplication> application("offscreen");
    ScreenChangeNotifier notifier;
    int notices = 0;
    const Connection subscription = notifier.changed().connect([&] { ++notices; });
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    Q_EMIT screen->geometryChanged(QRect(0, 0, 800, 600));
    Q_EMIT screen->refreshRateChanged(144);
    Q_EMIT qGuiApp->primaryScreenChanged(screen);
    // No notice arrives while the signals are emitted; it is posted for the event loop.
    EXPECT_EQ(notices, 0);
    ASSERT_TRUE(testing::pumpQtUntil([&] { return notices > 0; }));
    // Running the events once more shows the burst gave only one notice.
    QCoreApplication::processEvents();
    EXPECT_EQ(notices, 1);
    // A later signal, after the first notice, gives a notice of its own.
    Q_EMIT screen->logicalDotsPerInchChanged(192);
    ASSERT_TRUE(testing::pumpQtUntil([&] { return notices > 1; }));
    EXPECT_EQ(notices, 2);
}

} // namespace
} // namespace grubin

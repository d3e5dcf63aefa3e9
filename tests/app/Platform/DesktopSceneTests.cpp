/*
 * Builds a desktop on Xvfb with two dock panels and three overlapping application windows, then
 * runs PanelTrashLocator and WindowSurfaceProvider against the live server and checks the located
 * panel corner, the gathering site and the perches. sceneImage grabs the root window and draws the
 * perches and site over it; the image is saved under the test output folder for a person to look
 * at, and one pixel of it is checked.
 */
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <QImage>
#include <QPainter>

#include <filesystem>

#include "Platform/Panel/PanelTrashLocator.hpp"
#include "Platform/Panel/GatheringSiteProvider.hpp"
#include "Platform/Windows/WindowSurfaceProvider.hpp"
#include "Platform/Windows/X11ClientWindowSource.hpp"
#include "Platform/X11/X11Connection.hpp"
#include "Platform/X11/X11Reply.hpp"
#include "Support/PlatformFakes.hpp"
#include "Support/X11TestDesktop.hpp"
#include "Support/XvfbServer.hpp"

namespace grubin {
namespace {

// Handed to the locator and the surface provider as this program's own process id.
constexpr std::uint32_t ownProcess = 4242;

/// The root window as an image, with the perches and the gathering site drawn over it.
QImage sceneImage(const X11Connection& connection, int width, int height, const std::vector<LineSegment>& perches,
                  const std::optional<GatheringSite>& site) {
    const auto shot = takeReply(xcb_get_image_reply, connection.get(),
                                xcb_get_image(connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, connection.root(), 0, 0,
                                              static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                                              ~0u));
    // A depth-24 Z-pixmap uses 4 bytes per pixel; any shorter data means the grab failed, and an
    // empty image is returned.
    if (!shot || xcb_get_image_data_length(shot.get()) < width * height * 4) return {};
    // copy detaches the image from the reply's buffer, which is freed when shot goes out of scope.
    QImage image = QImage(xcb_get_image_data(shot.get()), width, height, QImage::Format_RGB32).copy();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Points have y up from the screen's bottom; the image has y down.
    const auto pixel = [height](Point p) { return QPointF(p.x, height - p.y); };
    painter.setPen(QPen(QColor(255, 210, 0), 4));
    for (const auto& perch : perches) painter.drawLine(pixel(perch.start), pixel(perch.end));
    if (site) {
        painter.setPen(QPen(QColor(230, 30, 30), 3));
        const Rect& frame = site->frame();
        // The frame's top-left in the image comes from its minimum x and maximum y, since y flips.
        painter.drawRect(QRectF(pixel(Point{frame.minX(), frame.maxY()}), QSizeF(frame.width(), frame.height())));
        const Point tip = site->approachPoint(40, 0);
        // The line from the centre to the approach point shows which way guests arrive.
        painter.drawLine(pixel(site->center()), pixel(tip));
    }
    return image;
}

// A desktop as a window manager leaves it: a top panel, a bottom panel, application windows
// stacked over each other. The guests gather at the bottom panel's far end and perch on the
// windows' uncovered top edges and under the top panel.
TEST(DesktopScene, PanelsAndWindowsGiveTheSiteAndThePerches) {
    testing::XvfbServer server("1280x800x24");
    if (!server.isRunning()) GTEST_SKIP() << "Xvfb did not start";
    testing::X11TestDesktop desktop(server.display());
    ASSERT_TRUE(desktop.isConnected());
    const auto back = desktop.createWindow({100, 150, 500, 350}, 0x5b8cc4);
    const auto small = desktop.createWindow({900, 100, 150, 100}, 0x9acd32);
    const auto front = desktop.createWindow({350, 100, 600, 300}, 0xd9a066);
    const auto topPanel = desktop.createWindow({0, 0, 1280, 28}, 0x202020);
    const auto bottomPanel = desktop.createWindow({200, 752, 880, 48}, 0x303848);
    for (const auto panel : {topPanel, bottomPanel}) {
        desktop.setAtoms(panel, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DOCK"});
    }
    desktop.setWindowClass(back, "gedit", "Gedit");
    desktop.setWindowClass(front, "xterm", "XTerm");
    // The stacking order decides which windows cover which, and so which parts of each top edge
    // stay uncovered.
    desktop.setStacking({back, small, front, topPanel, bottomPanel});
    desktop.sync();

    auto connection = X11Connection::open(server.display());
    FixedScreenSource screens(ScreenLayout({testing::screen({0, 0, 1280, 800})}));
    X11ClientWindowSource windows(connection);
    PanelTrashLocator locator(windows, screens, ownProcess);
    const auto location = locator.locate();
    ASSERT_TRUE(location);
    EXPECT_TRUE(location->isPrecise);
    EXPECT_EQ(location->edge, PanelEdge::bottom);
    // The bottom panel spans x 200..1080, so its far end gives x 1080 - 48 = 1032; y 0 is the
    // screen's bottom in points, and 48 is the panel's height.
    EXPECT_EQ(location->frame, Rect(1032, 0, 48, 48));
    const auto site = GatheringSiteProvider::site(*location, screens.layout().regions());

    WindowSurfaceProvider surfaces(windows, screens, ownProcess);
    const auto perches = surfaces.scan();
    const auto perch = [](double x0, double x1, double y) { return LineSegment(Point{x0, y}, Point{x1, y}); };
    // The y values flip the top edges: 800 - 28 = 772 under the top panel, 800 - 100 = 700 for the
    // front window, 800 - 150 = 650 for the back one; the back window's perch stops at 338, before
    // the front window starting at x 350.
    EXPECT_EQ(perches, (std::vector{perch(40, 1240, 772), perch(362, 938, 700), perch(112, 338, 650)}));

    const QImage image = sceneImage(*connection, 1280, 800, perches, site);
    ASSERT_FALSE(image.isNull());
    std::filesystem::create_directories(GRUBIN_TEST_OUTPUT_DIR);
    EXPECT_TRUE(image.save(QString::fromStdString(std::string(GRUBIN_TEST_OUTPUT_DIR) + "/desktop-scene.png")));
    // The site's frame lies on the bottom panel.
    EXPECT_EQ(image.pixelColor(1040, 760), QColor(0x30, 0x38, 0x48));
}

} // namespace
} // namespace grubin

// The tray icon in a real tray: a private X server with Debian's `trayer` as the tray host, the
// program's side in this process on Qt's xcb platform, input through xdotool as a person's.
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "Platform/Display/QtScreenSource.hpp"
#include "Support/Eventually.hpp"
#include "Support/FixedInterfaceLanguage.hpp"
#include "Support/QtTestApplication.hpp"
#include "Support/SpawnedProgram.hpp"
#include "Support/TemporaryFolder.hpp"
#include "Support/TestApplication.hpp"
#include "Support/X11TestDesktop.hpp"
#include "Support/XvfbServer.hpp"
#include "UI/MenuBar/MenuBarPanelRoot.hpp"
#include "UI/MenuBar/StatusItemController.hpp"
#include "UI/Theme/Animation.hpp"
#include "app/Model/AppModelTestbed.hpp"

namespace grubin {
namespace {

using namespace std::chrono_literals;

/// An environment variable set for as long as this lives, then put back.
class TrayTestVariable {
public:
    TrayTestVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~TrayTestVariable() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

bool trayHostIsOwned(testing::X11TestDesktop& desktop) {
    const xcb_atom_t selection = desktop.atom("_NET_SYSTEM_TRAY_S0");
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(desktop.get(), xcb_get_selection_owner(desktop.get(), selection), nullptr);
    const bool owned = reply != nullptr && reply->owner != XCB_NONE;
    std::free(reply);
    return owned;
}

int runTrayXdotool(const std::string& display, const std::string& arguments) {
    return std::system(("DISPLAY=" + display + " xdotool " + arguments + " >/dev/null 2>&1").c_str());
}

void trayHostScreenshot(const std::string& display, const char* name) {
    const std::string file = (testing::testOutputFolder("MenuBar") / name).string();
    std::system(("DISPLAY=" + display + " import -window root '" + file + "' 2>/dev/null").c_str());
}

TEST(TrayHost, TheIconDropsThePanelUnderItselfEscapeClosesItAndARightClickOpensTheMenu) {
    testing::XvfbServer server("1280x800x24");
    if (!server.isRunning()) GTEST_SKIP() << "Xvfb could not start";
    testing::TemporaryFolder folder;
    testing::SpawnedProgram trayer("/usr/bin/trayer",
                                   {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "120",
                                    "--height", "32", "--SetDockType", "false", "--SetPartialStrut", "false"},
                                   {{"DISPLAY", server.display()}}, folder.path() / "trayer.log");
    testing::X11TestDesktop desktop(server.display());
    ASSERT_TRUE(desktop.isConnected());
    if (!testing::eventually([&] { return trayHostIsOwned(desktop); })) GTEST_SKIP() << "trayer did not start";

    const TrayTestVariable display("DISPLAY", server.display());
    // No session bus: the icon goes to the X tray, not to a desktop's own watcher.
    const TrayTestVariable bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folder / "no-bus").string());
    testing::QtTestApplication<QApplication> application("xcb");
    testing::EnglishInterface english;
    testing::AppModelBench bench;
    std::unique_ptr<AppModel> model = bench.build();
    AnimationDriver animations(bench.loop);
    QtScreenSource screens;
    StatusItemController controller(StatusItemController::Dependencies{
        .panel =
            {
                .model = *model,
                .services = {.mainLoop = &bench.loop,
                             .animations = &animations,
                             .clock = bench.clock(),
                             .pendingVersion = {},
                             .beginTrashAccessGuide = {}},
                .screens = &screens,
                .refreshPermissions = {},
                .hasCompositor = [] { return false; },
                .pointer = {},
            },
        .hasTrayHost = {},
    });
    const auto pump = [&](auto condition) {
        return testing::pumpQtUntil(condition, [&] { bench.loop.runPending(); });
    };
    ASSERT_TRUE(StatusItemController::isTrayAvailable());
    ASSERT_TRUE(controller.isShown());
    // Embedded, the icon moves from the corner of the screen into the tray's window.
    const auto embedded = [&] {
        const QRect geometry = controller.trayIcon().geometry();
        return !geometry.isEmpty() && geometry.x() > 0;
    };
    ASSERT_TRUE(pump(embedded)) << "the tray never took the icon";
    const QPoint clicked = controller.trayIcon().geometry().center();
    const std::string at = std::to_string(clicked.x()) + " " + std::to_string(clicked.y());

    ASSERT_EQ(runTrayXdotool(server.display(), "mousemove " + at + " click 1"), 0);
    ASSERT_TRUE(pump([&] { return controller.panel().isShown(); }));
    QCoreApplication::processEvents();
    // The tray may still have been sizing the icon when it was clicked: the panel hangs under the
    // icon as it is now.
    const QRect icon = controller.trayIcon().geometry();
    const QPoint centre = icon.center();
    const QRect panel = controller.panel().window().geometry();
    EXPECT_EQ(panel.top(), icon.bottom() + 1 + int(PanelMetrics::gap)) << "hangs under the icon";
    ASSERT_NE(controller.panel().root(), nullptr);
    EXPECT_NEAR(panel.left() + controller.panel().placement().arrowX, centre.x(), 1) << "the arrow points at it";
    EXPECT_EQ(model->menuBarAnchor(), (Point{double(icon.x()) + icon.width() / 2.0, 800.0 - (icon.bottom() + 1)}));
    const auto painted = std::chrono::steady_clock::now() + 200ms;
    pump([&] { return std::chrono::steady_clock::now() > painted; });
    trayHostScreenshot(server.display(), "tray-panel.png");

    ASSERT_EQ(runTrayXdotool(server.display(), "key Escape"), 0);
    ASSERT_TRUE(pump([&] { return !controller.panel().isShown(); }));

    // A click on the icon while the panel is open closes it once, and it stays closed.
    ASSERT_EQ(runTrayXdotool(server.display(), "mousemove " + at + " click 1"), 0);
    ASSERT_TRUE(pump([&] { return controller.panel().isShown(); }));
    ASSERT_EQ(runTrayXdotool(server.display(), "mousemove " + at + " click 1"), 0);
    ASSERT_TRUE(pump([&] { return !controller.panel().isShown(); }));
    // The server has every event of the click; a press handed on would be a posted event by now.
    desktop.sync();
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::processEvents();
        bench.loop.runPending();
    }
    EXPECT_FALSE(controller.panel().isShown()) << "reopened by the click that closed it";

    ASSERT_EQ(runTrayXdotool(server.display(), "mousemove " + at + " click 3"), 0);
    ASSERT_TRUE(pump([&] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
    QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    EXPECT_GT(menu->actions().size(), 10);
    const auto shown = std::chrono::steady_clock::now() + 200ms;
    pump([&] { return std::chrono::steady_clock::now() > shown; });
    trayHostScreenshot(server.display(), "tray-menu.png");
    QPointer<QMenu> closing = menu;
    ASSERT_EQ(runTrayXdotool(server.display(), "key Escape"), 0);
    ASSERT_TRUE(pump([&] { return closing.isNull(); })) << "the closed menu is deleted";
}

} // namespace
} // namespace grubin

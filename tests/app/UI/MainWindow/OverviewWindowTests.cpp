/*
 * Runs the main window on a virtual X server to check the pause button's menu against real window
 * placement and keyboard input. The order matters: the server starts, DISPLAY points at it, and
 * only then is the QApplication made on the xcb platform, so it connects there. A polling timer
 * acts while the menu is open within the button's click. It records where the menu appears and its
 * titles before choosing an entry with the keyboard.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "Model/AppModel.hpp"
#include "Support/FixedInterfaceLanguage.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "Support/QtTestApplication.hpp"
#include "Support/ScopedEnvironmentVariable.hpp"
#include "Support/TestApplication.hpp"
#include "Support/XvfbServer.hpp"
#include "UI/Components/GelButton.hpp"
#include "UI/MainWindow/HouseCard.hpp"
#include "UI/MainWindow/MainNavigation.hpp"
#include "UI/MainWindow/MainView.hpp"
#include "UI/MainWindow/OverviewPage.hpp"
#include "UI/Theme/Animation.hpp"
#include "app/Model/AppModelTestbed.hpp"

namespace grubin {
namespace {

// Sends the key's press and release straight to the target with sendEvent, which delivers them at
// once without going through the window system.
void pressOverviewKey(QWidget& target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(&target, &release);
}

// The window on a real X server: the pause button opens its menu at the pointer, and the third
// choice, picked with the keyboard, pauses the house until resumed.
TEST(OverviewWindow, ThePauseMenuOpensAtThePointerAndPauses) {
    testing::XvfbServer server("1600x1400x24");
    if (!server.isRunning()) GTEST_SKIP() << "Xvfb did not start";
    const testing::ScopedEnvironmentVariable display("DISPLAY", server.display());
    testing::EnglishInterface english;
    testing::QtTestApplication<QApplication> application("xcb");

    testing::AppModelBench bench;
    std::unique_ptr<AppModel> model = bench.build();
    AnimationDriver animations{bench.loop};
    MainNavigation navigation;
    auto view = std::make_unique<MainView>(MainViewContext{*model, &navigation, &bench.loop, &animations, {}});
    view->resize(940, 700);
    view->show();
    // Geometry and global positions mean something only once the window is exposed, so the test
    // waits for that first.
    ASSERT_TRUE(testing::pumpQtUntil([&] { return view->windowHandle() != nullptr && view->windowHandle()->isExposed(); }));
    auto* page = dynamic_cast<OverviewPage*>(view->page());
    ASSERT_NE(page, nullptr) << "the window opens on the overview";
    // 940 less 214 less 56 gives 670, the page width that pageWidth in the WindowFrame tests
    // yields for a window 940 wide.
    EXPECT_EQ(page->pageWidth(), 940 - 214 - 56);

    GelButton& pause = page->houseCard().pauseButton();
    ASSERT_TRUE(testing::pumpQtUntil([&] { return pause.isVisible() && pause.width() > 0; }));
    const QPoint pointer = pause.mapToGlobal(pause.rect().center());
    QCursor::setPos(pointer);
    // Moving the pointer on X takes effect later, so the test waits until QCursor reports the new
    // position before clicking.
    ASSERT_TRUE(testing::pumpQtUntil([&] { return QCursor::pos() == pointer; }));

    std::optional<QPoint> menuCorner;
    std::vector<std::string> titles;
    QTimer picker;
    picker.setInterval(10);
    // Runs every 10 ms, and the menuCorner check makes it act only once, on the first visible
    // popup menu. Three Down presses and Return are expected to choose the third entry, the
    // indefinite pause, as the checks after the click confirm.
    QObject::connect(&picker, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible() || menuCorner) return;
        menuCorner = menu->geometry().topLeft();
        for (QAction* action : menu->actions()) titles.push_back(action->text().toStdString());
        for (int step = 0; step < 3; ++step) pressOverviewKey(*menu, Qt::Key_Down);
        pressOverviewKey(*menu, Qt::Key_Return);
    });
    picker.start();
    // Safety net: a menu that never shows must not hold the test forever.
    QTimer::singleShot(std::chrono::milliseconds(testing::generousDeadline), [] {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
    // The picker keeps polling until this click returns, which covers the time the menu is open.
    pause.click();
    picker.stop();

    ASSERT_TRUE(menuCorner.has_value()) << "the menu opened";
    // The menu's top-left corner may sit at most 2 pixels from the pointer, summed over both axes.
    EXPECT_LE((*menuCorner - pointer).manhattanLength(), 2)
        << "its corner at the pointer: menu " << menuCorner->x() << "," << menuCorner->y() << " pointer " << pointer.x()
        << "," << pointer.y() << " window " << view->geometry().x() << "," << view->geometry().y();
    EXPECT_EQ(titles, (std::vector<std::string>{L10n::Action::pauseOneHour(), L10n::Action::pauseTomorrow(),
                                                L10n::Action::pauseIndefinitely()}));
    EXPECT_TRUE(model->isPaused());
    EXPECT_FALSE(model->phase().until().has_value()) << "paused until resumed";

    bench.loop.runPending();
    bench.loop.runPending();
    EXPECT_FALSE(page->houseCard().resumeButton().isHidden());
    ASSERT_TRUE(testing::renderWidget(*view, 1).save(
        QString::fromStdString((testing::testOutputFolder("Overview") / "window-paused.png").string())));
    page->houseCard().resumeButton().click();
    EXPECT_FALSE(model->isPaused());

    view.reset();
    // Tasks queued while the view was destroyed run before the model and bench go.
    bench.loop.runPending();
    // Objects the platform handed to deleteLater go before the application does.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace
} // namespace grubin

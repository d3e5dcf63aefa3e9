/*
 * Tests the controller that shows a desktop bin window when the gathering place is the desktop
 * bin. It places the window from a saved origin or a default corner, moves it by dragging, and
 * tracks the trash level. The fixture builds the app model on a bench with a manual main loop, a
 * fixed screen source and a screensChanged signal the test fires itself. The frame is in points
 * with y up from the screen's bottom, while the view's Qt geometry has y down, so tests check
 * both.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

#include <memory>

#include "Model/AppModel.hpp"
#include "Platform/Display/ScreenLayout.hpp"
#include "Support/Localization/L10n.hpp"
#include "Support/NonFiniteValues.hpp"
#include "Support/TestApplication.hpp"
#include "Support/WidgetEvents.hpp"
#include "UI/DesktopBin/DesktopBinController.hpp"
#include "UI/DesktopBin/DesktopBinView.hpp"
#include "app/Model/AppModelTestbed.hpp"

namespace grubin {
namespace {

/// A 1440 × 900 primary whose top 25 points a panel takes.
ScreenLayout binTestScreens() {
    // The 25-point panel is at the top, so the visible area's bottom is the screen's bottom.
    return ScreenLayout({DisplayScreen{.name = "DP-1",
                                       .geometry = {0, 0, 1440, 900},
                                       .availableGeometry = {0, 25, 1440, 875},
                                       .devicePixelRatio = 1,
                                       .refreshRate = 60}});
}

class DesktopBinControllerTest : public testing::WidgetTest {
protected:
    // The bench supplies the settings store, main loop, trash monitor, trash actions and
    // site-refresh counter that the checks read.
    testing::AppModelBench bench;
    FixedScreenSource screens{binTestScreens()};
    Signal<> screensChanged;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<DesktopBinController> controller;

    // Settings are written before the model is built, so the controller sees the chosen place and
    // origin from its first moment.
    void start(GatheringPlace place, std::optional<Point> savedOrigin = std::nullopt) {
        bench.changeSettings([&](AppSettings& settings) {
            settings.habits.gatheringPlace = place;
            settings.general.desktopBinOrigin = savedOrigin;
        });
        model = bench.build();
        controller = std::make_unique<DesktopBinController>(DesktopBinController::Setup{
            .model = *model, .mainLoop = bench.loop, .screens = screens, .screensChanged = &screensChanged, .display = {}});
    }
    void choose(GatheringPlace place) {
        bench.changeSettings([&](AppSettings& settings) { settings.habits.gatheringPlace = place; });
    }
    // This reads the stored origin, not the window, so a test can tell a moved window from a saved
    // place.
    std::optional<Point> savedOrigin() const { return bench.settingsStore->settings().general.desktopBinOrigin; }
    /// A press that ends with the pointer `by` logical pixels away, as a drag gives it.
    void drag(DesktopBinView& view, QPoint by) {
        const QPointF grip(30, 30);
        testing::pressMouse(view, grip);
        // The move event keeps its local position at the grip but carries a global position
        // shifted by `by`, as a real drag would report it.
        const QPointF global = view.mapToGlobal(grip) + QPointF(by);
        QMouseEvent move(QEvent::MouseMove, grip, grip, global, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &move);
        testing::releaseMouse(view, view.mapFromGlobal(global));
    }

    // The controller is reset before the model it was built from. The saved-place test also calls
    // TearDown itself between cases.
    void TearDown() override {
        controller.reset();
        model.reset();
    }
};

TEST_F(DesktopBinControllerTest, WithTheDockChosenNoWindowIsMade) {
    start(GatheringPlace::dockTrash);
    EXPECT_EQ(controller->view(), nullptr);
    EXPECT_FALSE(controller->frame());
    EXPECT_FALSE(controller->frameReader()());
}

TEST_F(DesktopBinControllerTest, AFirstStartStandsFortyPointsInFromTheVisibleCorner) {
    start(GatheringPlace::desktopBin);
    ASSERT_NE(controller->view(), nullptr);
    EXPECT_TRUE(controller->view()->isVisible());
    // The default stands 40 points in from the right edge and 40 up from the bottom: x = 1440 − 76
    // − 40 = 1324.
    EXPECT_EQ(controller->frame(), Rect(1440 - 76 - 40, 40, 76, 92));
    EXPECT_EQ(controller->frameReader()(), controller->frame());
    // Qt's y runs down from the top: 900 − 40 − 92.
    EXPECT_EQ(controller->view()->geometry(), QRect(1324, 768, 76, 92));
    // Showing the bin forces one site refresh.
    EXPECT_EQ(bench.siteProvider->forcedRefreshes, 1);
    EXPECT_EQ(controller->view()->fullness(), 0);
    EXPECT_TRUE(controller->view()->isShapedByAlpha());
}

TEST_F(DesktopBinControllerTest, ASavedPlaceIsUsedOnlyWhenHalfTheBinIsVisible) {
    struct Case {
        Point saved;
        Rect frame;
    };
    // A saved origin is kept while at least half the bin's 76-point width is visible. At x = −38,
    // 38 points show and the origin is kept; at −39 only 37 show, so the default is used. NaN,
    // huge and infinite origins also fall back to the default.
    const Rect defaultFrame(1324, 40, 76, 92);
    const Case cases[] = {
        {{200, 300}, Rect(200, 300, 76, 92)},
        {{-38, 300}, Rect(-38, 300, 76, 92)},
        {{-39, 300}, defaultFrame},
        {{testing::nan, 300}, defaultFrame},
        {{1e300, -1e300}, defaultFrame},
        {{testing::infinity, 0}, defaultFrame},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(::testing::Message() << entry.saved.x << ", " << entry.saved.y);
        start(GatheringPlace::desktopBin, entry.saved);
        EXPECT_EQ(controller->frame(), entry.frame);
        // The saved value stays until the user moves the bin.
        const auto saved = savedOrigin();
        ASSERT_TRUE(saved);
        // The stored origin is left as it was, even when it is rejected, and isnan is compared
        // because NaN never equals itself.
        EXPECT_EQ(std::isnan(saved->x), std::isnan(entry.saved.x));
        TearDown();
    }
}

TEST_F(DesktopBinControllerTest, TheBinFollowsTheChosenPlaceAfterAQuietMoment) {
    start(GatheringPlace::desktopBin, Point{200, 300});
    DesktopBinView* view = controller->view();
    choose(GatheringPlace::dockTrash);
    // The window is still visible 0.1 s after the choice changes but hidden by 0.16 s, so the
    // change takes effect after a short delay.
    bench.loop.advance(0.1);
    EXPECT_TRUE(view->isVisible());
    bench.loop.advance(0.06);
    EXPECT_FALSE(view->isVisible());
    EXPECT_FALSE(controller->frame());
    EXPECT_EQ(savedOrigin(), (Point{200, 300}));

    choose(GatheringPlace::desktopBin);
    bench.loop.advance(0.2);
    // Switching back reuses the same view at the saved place and forces a second refresh.
    EXPECT_EQ(controller->view(), view);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(controller->frame(), Rect(200, 300, 76, 92));
    EXPECT_EQ(bench.siteProvider->forcedRefreshes, 2);
}

TEST_F(DesktopBinControllerTest, TheLevelFollowsTheTrash) {
    start(GatheringPlace::desktopBin);
    TrashSnapshot snapshot;
    snapshot.itemCount = 4;
    bench.trashMonitor->published.set(snapshot);
    // The level follows the trash only once the loop runs, so the test advances it before reading
    // fullness.
    bench.loop.advance(0.2);
    EXPECT_GE(controller->view()->fullness(), 1);
    bench.trashMonitor->published.set(TrashSnapshot{});
    bench.loop.advance(0.2);
    EXPECT_EQ(controller->view()->fullness(), 0);
}

TEST_F(DesktopBinControllerTest, ADragStoresTheNewPlaceInPointsAtRelease) {
    start(GatheringPlace::desktopBin, Point{200, 300});
    DesktopBinView& view = *controller->view();
    // Qt's −100 is 100 points up, so y goes from 300 to 400, and x from 200 to 350.
    drag(view, QPoint(150, -100));
    // Up on the screen is up in points.
    EXPECT_EQ(controller->frame(), Rect(350, 400, 76, 92));
    EXPECT_EQ(savedOrigin(), (Point{350, 400}));
    EXPECT_EQ(bench.siteProvider->forcedRefreshes, 2);

    // Off screen is allowed and stored as it is.
    drag(view, QPoint(-500, 0));
    EXPECT_EQ(savedOrigin(), (Point{-150, 400}));
}

TEST_F(DesktopBinControllerTest, AClickWithoutMotionReportsAMoveAndADoubleClickOpensTheTrashOnce) {
    start(GatheringPlace::desktopBin, Point{200, 300});
    DesktopBinView& view = *controller->view();
    int refreshesBefore = bench.siteProvider->forcedRefreshes;
    // A click with no motion still counts as a move and forces a refresh, but the stored origin
    // stays at (200, 300).
    testing::click(view, QPointF(20, 20));
    EXPECT_EQ(bench.siteProvider->forcedRefreshes, refreshesBefore + 1);
    EXPECT_EQ(savedOrigin(), (Point{200, 300}));

    refreshesBefore = bench.siteProvider->forcedRefreshes;
    // A double click opens the trash once and forces no refresh.
    testing::sendMouse(view, QEvent::MouseButtonDblClick, QPointF(20, 20), Qt::LeftButton);
    testing::releaseMouse(view, QPointF(20, 20));
    EXPECT_EQ(bench.trashActions->opened.size(), 1u);
    EXPECT_EQ(bench.siteProvider->forcedRefreshes, refreshesBefore);
}

TEST_F(DesktopBinControllerTest, TheMenuOffersOpeningEmptyingAndTheDock) {
    start(GatheringPlace::desktopBin, Point{200, 300});
    {
        const std::unique_ptr<QMenu> menu = controller->makeMenu();
        ASSERT_TRUE(menu);
        const QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), 4);
        EXPECT_EQ(items[0]->text(), QString::fromStdString(L10n::tr("action.openTrash")));
        // The empty action's text ends in an ellipsis (U+2026) because it asks before it acts.
        EXPECT_EQ(items[1]->text(), QString::fromStdString(L10n::tr("action.emptyTrash")) + QChar(0x2026));
        EXPECT_TRUE(items[2]->isSeparator());
        EXPECT_EQ(items[3]->text(), QString::fromStdString(L10n::tr("bin.useDock")));
        EXPECT_TRUE(items[0]->isEnabled());
        // Before the first scan there is nothing to empty.
        EXPECT_FALSE(items[1]->isEnabled());
        EXPECT_TRUE(items[3]->isEnabled());
        items[0]->trigger();
        EXPECT_EQ(bench.trashActions->opened.size(), 1u);
    }
    TrashSnapshot snapshot;
    snapshot.itemCount = 2;
    bench.trashMonitor->published.set(snapshot);
    EXPECT_TRUE(controller->makeMenu()->actions()[1]->isEnabled());

    // Choosing the dock changes the settings, and after the delay the window hides with its saved
    // origin kept.
    controller->makeMenu()->actions()[3]->trigger();
    EXPECT_EQ(bench.settingsStore->settings().habits.gatheringPlace, GatheringPlace::dockTrash);
    bench.loop.advance(0.2);
    EXPECT_FALSE(controller->view()->isVisible());
    EXPECT_EQ(savedOrigin(), (Point{200, 300}));
}

TEST_F(DesktopBinControllerTest, AScreenChangeMovesTheBinBackWithoutTouchingTheSavedPlace) {
    start(GatheringPlace::desktopBin, Point{1300, 300});
    const int refreshesBefore = bench.siteProvider->forcedRefreshes;
    // The same screens: nothing moves.
    screensChanged.emit();
    EXPECT_EQ(bench.siteProvider->forcedRefreshes, refreshesBefore);

    screens.setLayout(ScreenLayout({DisplayScreen{.name = "DP-1",
                                                  .geometry = {0, 0, 1024, 768},
                                                  .availableGeometry = {0, 0, 1024, 768},
                                                  .devicePixelRatio = 1,
                                                  .refreshRate = 60}}));
    screensChanged.emit();
    // On a 1024-point screen the saved x of 1300 is off screen, so the bin takes the default
    // corner, at 1024 − 76 − 40 = 908. The stored origin is not touched.
    EXPECT_EQ(controller->frame(), Rect(1024 - 76 - 40, 40, 76, 92));
    EXPECT_EQ(bench.siteProvider->forcedRefreshes, refreshesBefore + 1);
    EXPECT_EQ(savedOrigin(), (Point{1300, 300}));
}

TEST_F(DesktopBinControllerTest, TheFrameReaderOutlivesTheController) {
    start(GatheringPlace::desktopBin);
    // The reader is a callable that stays valid after the controller is destroyed and then returns
    // an empty frame.
    const auto reader = controller->frameReader();
    EXPECT_TRUE(reader());
    controller.reset();
    EXPECT_FALSE(reader());
}

} // namespace
} // namespace grubin

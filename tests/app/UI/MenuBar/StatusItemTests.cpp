/*
 * Tests how the tray item is derived and kept up to date. statusIconState and statusItemLook map
 * the model to what the item should show, and takeWrites passes on only the fields that changed.
 * MenuBarToolAnchor chooses where tools appear: under the icon, or at the top of the visible area
 * of the screen that was clicked. The controller tests drive StatusItemController on the bench's
 * loop: throttled refreshes, the panel opened by a click, the status menu offered in a window menu
 * bar when there is no tray, and one Quit overall.
 */
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>

#include <functional>
#include <set>

#include "Shell/MainMenuBar.hpp"
#include "Support/Formatting/Formatters.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "UI/MenuBar/MenuBarToolAnchor.hpp"
#include "UI/MenuBar/StatusItemLook.hpp"
#include "app/UI/MenuBar/MenuBarTestbed.hpp"

namespace grubin {
namespace {

using State = StatusIcon::State;

TEST(StatusItemLook, TheIconFollowsThePhaseUnlessTrashAccessIsMissing) {
    const Date moment = Date::fromSecondsSinceReferenceDate(100);
    struct Case {
        InfestationPhase phase;
        State state;
    };
    const Case cases[] = {
        {InfestationPhase::occupied(moment), State::infested},
        {InfestationPhase::scouting(moment), State::infested},
        {InfestationPhase::preview(moment), State::infested},
        {InfestationPhase::paused(std::nullopt), State::paused},
        {InfestationPhase::quiet(QuietReason::call()), State::paused},
        {InfestationPhase::cleared(moment), State::quiet},
        {InfestationPhase::vacant(), State::quiet},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(statusIconState(false, c.phase), c.state) << int(c.phase.kind());
        // Missing Trash access outranks every phase: the icon turns to attention whatever the
        // phase is.
        EXPECT_EQ(statusIconState(true, c.phase), State::attention) << int(c.phase.kind());
    }
}

// Same fixture under its own name, so these cases group in test output.
class StatusItemLookTest : public testing::MenuBarTest {};

TEST_F(StatusItemLookTest, RefreshReadsVisibilityTitleAndTooltip) {
    TrashSnapshot snapshot;
    snapshot.itemCount = 3;
    snapshot.totalBytes = 2'500'000;
    // The expected size comes from the same formatter, so the test does not depend on unit
    // wording.
    const std::string size = Formatters::bytes(2'500'000);
    const std::string name = L10n::App::name();
    struct Case {
        const char* name;
        bool showIcon;
        bool showSize;
        bool hasSnapshot;
        bool denied;
        bool trayHost;
        bool visible;
        bool hasTitle;
    };
    // Taken together, the cases show the item is visible only with the icon setting on and a tray
    // host present. A size title needs the setting, a published snapshot and access that is not
    // denied.
    const Case cases[] = {
        {"plain", true, false, true, false, true, true, false},
        {"with size", true, true, true, false, true, true, true},
        {"size before the first scan", true, true, false, false, true, true, false},
        {"size while access is missing", true, true, true, true, true, true, false},
        {"icon off", false, true, true, false, true, false, true},
        {"no tray host", true, false, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        bench.changeSettings([&](AppSettings& settings) {
            settings.general.showMenuBarIcon = c.showIcon;
            settings.general.showTrashSizeInMenuBar = c.showSize;
        });
        TrashSnapshot published = snapshot;
        published.isHomeTrashDenied = c.denied;
        publish(c.hasSnapshot ? std::optional<TrashSnapshot>(published) : std::nullopt);
        // Kept in step with the snapshot's flag, since the icon's attention state follows this
        // permission.
        bench.permissions->trashAccess.set(!c.denied);
        const StatusItemLook look = statusItemLook(*model, c.trayHost);
        EXPECT_EQ(look.isVisible, c.visible) << c.name;
        // The size title starts with a space so it stands apart from the icon.
        EXPECT_EQ(look.title, c.hasTitle ? " " + size : "") << c.name;
        const std::string firstLine = name + " \u2014 " + model->statusLine().text;
        // The tooltip adds the size on a second line only when there is a size title, even if the
        // item itself is hidden (the "icon off" case).
        EXPECT_EQ(look.toolTip, c.hasTitle ? firstLine + "\n" + size : firstLine) << c.name;
        // No phase is set, so the model stays quiet unless access is denied.
        EXPECT_EQ(look.state, c.denied ? State::attention : State::quiet) << c.name;
    }
}

TEST(StatusItemShown, ASecondRefreshWithTheSameLookWritesNothing) {
    StatusItemShown shown;
    StatusItemLook look{true, State::paused, " 2 MB", "Grubin \u2014 Paused\n2 MB"};
    // The first call against an empty record returns every field.
    const StatusItemWrites first = takeWrites(shown, look);
    EXPECT_EQ(first.visibility, true);
    EXPECT_EQ(first.state, State::paused);
    EXPECT_EQ(first.toolTip, look.toolTip);
    // The same look again changes nothing, so nothing is returned.
    EXPECT_TRUE(takeWrites(shown, look).isEmpty());
    look.state = State::infested;
    const StatusItemWrites changed = takeWrites(shown, look);
    // Only the field that changed comes back: state is set, while visibility and tooltip stay
    // empty.
    EXPECT_FALSE(changed.visibility);
    EXPECT_EQ(changed.state, State::infested);
    EXPECT_FALSE(changed.toolTip);
}

// Two screens side by side, the tray on the left one's top panel.
const std::vector<AnchorScreen> anchorScreensPair{
    {Rect(0, 0, 1000, 800), Rect(0, 0, 1000, 770)},
    {Rect(1000, 0, 1000, 800), Rect(1000, 0, 1000, 800)},
};
// Inside the left screen's menu-bar strip, above its visible area, which ends at 770.
const Rect anchorTrayIcon(900, 775, 22, 22);

TEST(MenuBarToolAnchor, PointsUnderTheIconOrAtTheTopEdgeOfTheClickedScreen) {
    // The anchor is the icon's middle x on its lower edge: 900 + 11 = 911, at y 775.
    EXPECT_EQ(MenuBarToolAnchor::point(anchorTrayIcon, anchorScreensPair), (Point{911, 775}));
    EXPECT_FALSE(MenuBarToolAnchor::point(Rect(900, 775, 0, 22), anchorScreensPair)) << "no width";
    EXPECT_FALSE(MenuBarToolAnchor::point(Rect(5000, 775, 22, 22), anchorScreensPair)) << "on no screen";

    struct Case {
        const char* name;
        Point mouse;
        std::optional<Rect> icon;
        std::optional<InvokedAnchor> recorded;
    };
    const Case cases[] = {
        {"on the icon", {905, 780}, anchorTrayIcon, InvokedAnchor{{911, 775}, anchorScreensPair[0].frame}},
        {"icon unknown", {905, 780}, std::nullopt, InvokedAnchor{{905, 770}, anchorScreensPair[0].frame}},
        {"elsewhere on the other screen", {1500, 300}, anchorTrayIcon, InvokedAnchor{{1500, 800}, anchorScreensPair[1].frame}},
        {"off every screen", {-50, 300}, anchorTrayIcon, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(MenuBarToolAnchor::invoked(c.mouse, c.icon, anchorScreensPair), c.recorded) << c.name;
}

TEST(MenuBarToolAnchor, TheClickedScreenWinsOnlyWhileTheIconIsElsewhere) {
    const InvokedAnchor onSecond{{1500, 800}, anchorScreensPair[1].frame};
    const Point mouse{300, 300};
    EXPECT_EQ(MenuBarToolAnchor::current(anchorTrayIcon, std::nullopt, mouse, anchorScreensPair), (Point{911, 775}));
    // A click recorded on the other screen beats the icon, because the icon is on the first
    // screen.
    EXPECT_EQ(MenuBarToolAnchor::current(anchorTrayIcon, onSecond, mouse, anchorScreensPair), (Point{1500, 800}));
    const std::vector<AnchorScreen> secondGone{anchorScreensPair[0]};
    // Once that screen is gone, the recorded click no longer matches any screen and the icon takes
    // over.
    EXPECT_EQ(MenuBarToolAnchor::current(anchorTrayIcon, onSecond, mouse, secondGone), (Point{911, 775}));
    const InvokedAnchor onFirst{{905, 770}, anchorScreensPair[0].frame};
    // A click on the icon's own screen yields to the icon's point.
    EXPECT_EQ(MenuBarToolAnchor::current(anchorTrayIcon, onFirst, mouse, anchorScreensPair), (Point{911, 775}));
    EXPECT_EQ(MenuBarToolAnchor::current(std::nullopt, onFirst, mouse, anchorScreensPair), (Point{905, 770}));
    // With neither an icon nor a click, the mouse's x is used on its screen's top edge, 770.
    EXPECT_EQ(MenuBarToolAnchor::current(std::nullopt, std::nullopt, mouse, anchorScreensPair), (Point{300, 770}));
}

/// The controller with a tray host that a test switches.
class StatusItemControllerTest : public testing::MenuBarTest {
protected:
    // Read through hasTrayHost on every refresh, so flipping it takes effect at the next settle.
    bool trayHost = true;

    std::unique_ptr<StatusItemController> makeController() {
        return std::make_unique<StatusItemController>(StatusItemController::Dependencies{
            .panel = panelDependencies(),
            .hasTrayHost = [this] { return trayHost; },
        });
    }
    // Two refresh intervals are enough for any held-back refresh to run.
    void settle() { bench.loop.advance(StatusItemController::refreshInterval * 2); }
};

TEST_F(StatusItemControllerTest, FollowsTheModelAtMostTwiceASecond) {
    auto controller = makeController();
    EXPECT_TRUE(controller->isShown());
    EXPECT_EQ(controller->shown().state, State::quiet);
    const QString firstTip = controller->trayIcon().toolTip();
    EXPECT_TRUE(firstTip.startsWith(QString::fromStdString(L10n::App::name() + " \u2014 ")));

    // Moving past the last refresh's interval lets the next change show at once.
    bench.loop.advance(1);
    model->pause(PauseOption::indefinitely);
    bench.loop.runPending();
    EXPECT_EQ(controller->shown().state, State::paused) << "the first change of a quiet stretch shows on the next turn";
    model->resume();
    // A resume followed by another pause leaves the state paused, so nothing visible changes.
    model->pause(PauseOption::oneHour);
    bench.loop.advance(0.1);
    EXPECT_EQ(controller->shown().state, State::paused);
    // This resume falls inside the interval started by the refresh above, so it waits. The further
    // 0.5 seconds passes that interval's end.
    model->resume();
    bench.loop.advance(0.1);
    EXPECT_EQ(controller->shown().state, State::paused) << "held back until the interval ends";
    bench.loop.advance(0.5);
    EXPECT_EQ(controller->shown().state, State::quiet) << "the latest state, not lost";
}

TEST_F(StatusItemControllerTest, WithTheIconOffThePanelClosesAndTheAnchorGoes) {
    auto controller = makeController();
    // The argument is false for a plain click, as opposed to the other kind the controller
    // distinguishes.
    controller->clicked(false);
    ASSERT_TRUE(controller->panel().isShown());
    EXPECT_TRUE(controller->invokedAnchor());
    EXPECT_TRUE(model->menuBarAnchor());

    bench.changeSettings([](AppSettings& settings) { settings.general.showMenuBarIcon = false; });
    // Hiding the icon closes the panel and drops both the controller's and the model's anchor, so
    // no tool is placed under an icon that is gone.
    settle();
    EXPECT_FALSE(controller->isShown());
    EXPECT_FALSE(controller->panel().isShown());
    EXPECT_FALSE(controller->invokedAnchor());
    EXPECT_FALSE(model->menuBarAnchor());

    bench.changeSettings([](AppSettings& settings) { settings.general.showMenuBarIcon = true; });
    settle();
    EXPECT_TRUE(controller->isShown());
}

TEST_F(StatusItemControllerTest, AClickTogglesThePanelAndAMenuClickClosesItFirst) {
    auto controller = makeController();
    controller->clicked(false);
    EXPECT_TRUE(controller->panel().isShown());
    // Without a place for the icon, the panel hangs from the top of the pointer's screen.
    EXPECT_EQ(controller->panel().placement().frame.maxY(), 870 - PanelMetrics::gap);
    // The arrow points at the pointer's x, 700, measured from the frame's left edge.
    EXPECT_DOUBLE_EQ(controller->panel().placement().arrowX, 700 - controller->panel().placement().frame.minX());
    EXPECT_EQ(model->menuBarAnchor(), (Point{700, 870}));
    // A second click on an open panel closes it.
    controller->clicked(false);
    EXPECT_FALSE(controller->panel().isShown());

    controller->clicked(false);
    // Opening the menu closes the panel first.
    QPointer<QMenu> menu = controller->showMenu();
    EXPECT_FALSE(controller->panel().isShown());
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->actions().isEmpty());
    menu->close();
    // Runs the pending deleteLater so the QPointer can show whether the menu was freed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(menu) << "a closed menu is deleted, and its items' captures with it";
}

TEST_F(StatusItemControllerTest, WithoutATrayHostTheMenuBarOffersTheStatusMenu) {
    trayHost = false;
    auto controller = makeController();
    EXPECT_FALSE(controller->isShown());
    EXPECT_FALSE(model->menuBarAnchor());
    QMenuBar bar;
    // Adds a single top-level menu to the bar, filled only when it is about to show.
    controller->offerMenuIn(bar);
    ASSERT_EQ(bar.actions().size(), 1);
    QAction* offered = bar.actions().front();
    EXPECT_TRUE(offered->isVisible());
    QMenu* menu = offered->menu();
    ASSERT_NE(menu, nullptr);
    // Emitted by hand to trigger the menu's lazy build.
    Q_EMIT menu->aboutToShow();
    const int count = int(menu->actions().size());
    EXPECT_GT(count, 10);
    // Each showing clears the menu and rebuilds it, so the count stays the same.
    Q_EMIT menu->aboutToShow();
    EXPECT_EQ(menu->actions().size(), count) << "built afresh, not added to";

    // Every command is reachable from there: opening the main window, for one.
    MainSection opened = MainSection::general;
    model->openMainWindow = [&](MainSection section) { opened = section; };
    menu->actions().front()->trigger();
    // The first item opens the main window's overview section.
    EXPECT_EQ(opened, MainSection::overview);

    trayHost = true;
    // Any settings change triggers a refresh, which notices the new tray host.
    bench.changeSettings([](AppSettings& settings) { settings.general.showTrashSizeInMenuBar = true; });
    settle();
    EXPECT_FALSE(offered->isVisible()) << "once a tray appears, the icon serves";
    // Destroying the controller leaves the model without a menu-bar anchor.
    controller.reset();
    EXPECT_FALSE(model->menuBarAnchor());
}

TEST_F(StatusItemControllerTest, TheWindowsMenuBarHoldsOneQuitOnCtrlQWithOrWithoutATrayHost) {
    for (const bool host : {false, true}) {
        trayHost = host;
        auto controller = makeController();
        std::vector<MenuAction> performed;
        // As the program builds it: the main menu's table, then the status menu offered beside it.
        std::unique_ptr<QMenuBar> bar(MainMenuBar::make(
            MainMenu::make(), [&performed](MenuAction action) { performed.push_back(action); },
            [](MenuAction) { return true; }, nullptr));
        controller->offerMenuIn(*bar);

        std::set<QString> titles;
        std::vector<QAction*> quits;
        for (QAction* shown : bar->actions()) {
            // Hidden entries are skipped; with a tray host the offered status menu is hidden.
            if (!shown->isVisible()) continue;
            EXPECT_TRUE(titles.insert(shown->text()).second) << "two menus named " << shown->text().toStdString();
            // Builds lazily filled menus before their items are read.
            Q_EMIT shown->menu()->aboutToShow();
            for (QAction* item : shown->menu()->actions()) {
                // Matching on either the title or the shortcut catches a second Quit even if it
                // differs from the first in one of them.
                if (item->text().toStdString() == L10n::Action::quit() || item->shortcut() == QKeySequence(QStringLiteral("Ctrl+Q")))
                    quits.push_back(item);
            }
        }
        ASSERT_EQ(quits.size(), 1u) << (host ? "with" : "without") << " a tray host";
        EXPECT_EQ(quits.front()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
        quits.front()->trigger();
        // The single Quit sends terminate through the main menu's callback.
        EXPECT_EQ(performed, std::vector<MenuAction>{MenuAction::terminate});
    }
}

} // namespace
} // namespace grubin

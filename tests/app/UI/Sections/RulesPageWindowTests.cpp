/*
 * Drives the real main window on a private Xvfb display, using an X11 pointer and xdotool
 * keystrokes, and checks that typed thresholds, clicked presets, time-menu picks and weekday keys
 * on the rules page end up in the stored settings. SetUp builds the display variable, the xcb Qt
 * application, the desktop connection, the model and the controller in that order. Helpers scroll
 * a widget into view, click its centre in screen coordinates and pump until a condition holds.
 * Pumping alternates Qt event processing with the bench loop's pending tasks, because queued model
 * work only runs when that loop is pumped.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <string>

#include "Settings/InMemoryKeyValueStore.hpp"
#include "Support/FixedInterfaceLanguage.hpp"
#include "Support/QtTestApplication.hpp"
#include "Support/ScopedEnvironmentVariable.hpp"
#include "Support/TestApplication.hpp"
#include "Support/X11TestDesktop.hpp"
#include "Support/XvfbServer.hpp"
#include "UI/Components/GelButton.hpp"
#include "UI/Components/InsetNumberField.hpp"
#include "UI/Components/MetalSegmented.hpp"
#include "UI/Components/SkeuoSwitch.hpp"
#include "UI/MainWindow/MainNavigation.hpp"
#include "UI/MainWindow/MainView.hpp"
#include "UI/MainWindow/MainWindowController.hpp"
#include "UI/Sections/LabeledSwitch.hpp"
#include "UI/Sections/QuietTimes.hpp"
#include "UI/Sections/RuleCardReadout.hpp"
#include "UI/Sections/RuleList.hpp"
#include "UI/Sections/RulesSection.hpp"
#include "UI/Sections/ThresholdEditor.hpp"
#include "UI/Theme/Animation.hpp"
#include "app/Model/AppModelTestbed.hpp"

namespace grubin {
namespace {

/// The main window on a private X server, driven with the real pointer and keyboard.
class RulesPageWindowTest : public ::testing::Test {
protected:
    // The test is skipped when Xvfb is not running. DISPLAY is set before the xcb application is
    // created so that Qt connects to the private server. The controller is built last because it
    // takes the model, loop, animation driver and frame store by reference or pointer.
    void SetUp() override {
        if (!server.isRunning()) GTEST_SKIP() << "Xvfb did not start";
        display = std::make_unique<testing::ScopedEnvironmentVariable>("DISPLAY", server.display());
        application = std::make_unique<testing::QtTestApplication<QApplication>>("xcb");
        desktop = std::make_unique<testing::X11TestDesktop>(server.display());
        ASSERT_TRUE(desktop->isConnected());
        model = bench.build();
        animations = std::make_unique<AnimationDriver>(bench.loop);
        GeneralServices services;
        services.clock = bench.clock();
        controller = std::make_unique<MainWindowController>(
            MainWindowController::Dependencies{*model, &bench.loop, animations.get(), &frames, {}, services});
    }

    // The controller is released first, then anything still queued on the bench loop runs while
    // the animation driver still exists. The application goes last, after the desktop connection.
    void TearDown() override {
        controller.reset();
        bench.loop.runPending();
        animations.reset();
        desktop.reset();
        application.reset();
    }

    // Alternates Qt event processing with the bench loop's pending tasks until `done` holds, and
    // returns whatever testing::pumpQtUntil reports.
    bool pumpUntil(const std::function<bool()>& done) {
        return testing::pumpQtUntil(done, [this] { bench.loop.runPending(); });
    }

    /// Pumps until every posted task and Qt event of this moment has been handled.
    void settle() {
        // Five rounds, because a loop task can post Qt events and a Qt event can queue loop tasks.
        // Each round gives Qt at most 10 ms.
        for (int turn = 0; turn < 5; ++turn) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            bench.loop.runPending();
        }
    }

    // Screen coordinates, because the X pointer moves in screen space rather than in widget space.
    QPoint centreOf(const QWidget& widget) const { return widget.mapToGlobal(widget.rect().center()); }

    // Moves the X pointer and presses button 1. Qt only sees the click once its events are
    // processed, so callers pump afterwards.
    void clickAt(QPoint global) {
        desktop->movePointer(global.x(), global.y());
        desktop->click(1);
        desktop->sync();
    }

    // Runs xdotool through the shell with DISPLAY set to this test's server. A nonzero exit status
    // fails the test and prints the command.
    void xdotool(const std::string& arguments) {
        const std::string command = "DISPLAY=" + server.display() + " xdotool " + arguments;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // EXPECT_NE only records a failure, and the dereference still follows, so callers must have
    // shown MainSection::rules before calling this.
    RulesSection& rulesPage() const {
        auto* page = controller->mainView()->page()->findChild<RulesSection*>();
        EXPECT_NE(page, nullptr);
        return *page;
    }

    /// Brings `widget` into view in the page's scroll area.
    void reveal(QWidget& widget) {
        // Uses the first QScrollArea under the main view. The 20 and 60 pixel margins keep the
        // widget clear of the area's edges, so a click at its centre lands on it.
        auto* area = controller->mainView()->findChild<QScrollArea*>();
        ASSERT_NE(area, nullptr);
        area->ensureWidgetVisible(&widget, 20, 60);
        settle();
    }

    /// Opens the time menu from `button` and chooses `minute` in it; whether the marked entry lay
    /// under the pointer as it opened.
    bool chooseTime(GelButton& button, std::int64_t minute) {
        // A 10 ms timer watches for the popup, so the choice is made from whatever event loop runs
        // while the menu is open. It first reads whether the checked entry contains the cursor,
        // then clicks the target entry.
        bool markedUnderPointer = false;
        bool chosen = false;
        QTimer watcher;
        watcher.setInterval(10);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // `chosen` stops a second click, since the timer keeps firing until the popup has
            // closed.
            if (menu == nullptr || !menu->isVisible() || chosen) return;
            const QList<QAction*> actions = menu->actions();
            for (QAction* action : actions)
                if (action->isChecked())
                    markedUnderPointer = menu->actionGeometry(action).contains(menu->mapFromGlobal(QCursor::pos()));
            // Entries are half-hour steps from midnight, so the index is minute / 30: 1320 gives
            // entry 44 and 450 gives entry 15.
            QAction* target = actions[static_cast<int>(minute / 30)];
            chosen = true;
            clickAt(menu->mapToGlobal(menu->actionGeometry(target).center()));
        });
        watcher.start();
        reveal(button);
        clickAt(centreOf(button));
        // The wait ends only when the click has been sent and no popup remains, which means the
        // chosen action has been handled.
        EXPECT_TRUE(pumpUntil([&] { return chosen && QApplication::activePopupWidget() == nullptr; }));
        watcher.stop();
        settle();
        return markedUnderPointer;
    }

    // Tall enough for the whole time menu in one column above and below the pointer.
    testing::XvfbServer server{"1280x2048x24"};
    testing::EnglishInterface english;
    std::unique_ptr<testing::ScopedEnvironmentVariable> display;
    std::unique_ptr<testing::QtTestApplication<QApplication>> application;
    std::unique_ptr<testing::X11TestDesktop> desktop;
    testing::AppModelBench bench;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<AnimationDriver> animations;
    // Key-value store handed to the controller for its window frame, kept in memory.
    InMemoryKeyValueStore frames;
    // Declared last so it is destroyed first, before the stores, model and display it depends on.
    std::unique_ptr<MainWindowController> controller;
};

TEST_F(RulesPageWindowTest, TypesThresholdsPicksQuietHoursAndTogglesWeekdays) {
    // The item-count rule is switched on so its field accepts input. The end is set to 420 so that
    // choosing 450 later is a real change.
    bench.changeSettings([](AppSettings& settings) {
        settings.rules.itemCount.isEnabled = true;
        settings.quiet.hours.end = 420;
    });
    // Near the top of the screen, so the time menus open round the pointer without meeting an edge.
    controller->setFrame({40, 2048 - 40 - 720, 900, 720});
    controller->show(MainSection::rules);
    // The window must also be active, because xdotool keys go to the focused window.
    ASSERT_TRUE(pumpUntil([&] { return controller->window().isVisible() && controller->window().isActiveWindow(); }));
    settle();
    RulesSection& page = rulesPage();

    // A count typed and confirmed with Return.
    InsetNumberField& count = page.ruleList().row(RuleKind::itemCount).editor().field();
    reveal(count);
    clickAt(centreOf(count));
    ASSERT_TRUE(pumpUntil([&] { return count.hasFocus(); }));
    // ctrl+a selects the old text so the typed digits replace it. 250000 is above the count
    // field's top of 100000.
    xdotool("key ctrl+a type 250000");
    xdotool("key Return");
    // Waits on the stored setting, which is what Return has to reach, rather than on the field's
    // text.
    ASSERT_TRUE(pumpUntil([&] { return model->settings().rules.itemCount.threshold == 100'000; }));
    EXPECT_EQ(count.text(), QStringLiteral("100000"));

    // A custom size, then the free-disk field left by clicking elsewhere.
    ThresholdEditor& size = page.ruleList().row(RuleKind::totalSize).editor();
    reveal(*size.presets());
    // segmentFrame is a QRectF in the control's coordinates. Its centre is rounded with toPoint
    // and then mapped to the screen.
    clickAt(size.presets()->mapToGlobal(size.presets()->segmentFrame(customSizeOption).center().toPoint()));
    ASSERT_TRUE(pumpUntil([&] { return size.showsCustomSize() && size.field().isVisible(); }));
    reveal(size.field());
    clickAt(centreOf(size.field()));
    ASSERT_TRUE(pumpUntil([&] { return size.field().hasFocus(); }));
    xdotool("key ctrl+a type 2500");
    xdotool("key Return");
    // The custom field takes megabytes: 2500 × 1,000,000 = 2,500,000,000 bytes.
    ASSERT_TRUE(pumpUntil([&] { return model->settings().rules.totalSize.threshold == 2'500'000'000; }));

    // Quiet hours on, from 22:00 to 7:30, chosen from the time menus.
    QuietTimes& quiet = page.quietTimes();
    reveal(quiet.hours().control());
    // The time buttons only respond once quiet hours are on, so the switch is clicked first.
    clickAt(centreOf(quiet.hours().control()));
    ASSERT_TRUE(pumpUntil([&] { return model->settings().quiet.hours.isEnabled; }));
    settle();
    // True means the entry for the stored start was under the pointer when the menu opened.
    EXPECT_TRUE(chooseTime(quiet.startButton(), 1320));
    EXPECT_EQ(model->settings().quiet.hours.start, 1320);
    EXPECT_TRUE(chooseTime(quiet.endButton(), 450));
    EXPECT_EQ(model->settings().quiet.hours.end, 450);
    // 22:00 to 07:30 crosses midnight, so the next-day hint must show.
    EXPECT_FALSE(quiet.nextDayHint().isHidden());

    // Saturday on, Monday off.
    for (std::int64_t weekday : {std::int64_t{7}, std::int64_t{2}}) {
        std::size_t index = 0;
        while (quiet.weekdays()[index] != weekday) ++index;
        reveal(*quiet.dayKeys()[index]);
        const auto isOn = [&] { return model->settings().quiet.hours.weekdays.count(weekday) > 0; };
        const bool wasOn = isOn();
        clickAt(centreOf(*quiet.dayKeys()[index]));
        // Handled before the next key is scrolled into view, which would move this one away
        // from under the click.
        ASSERT_TRUE(pumpUntil([&] { return isOn() != wasOn; })) << weekday;
    }
    // Starting from the workdays 2 to 6, adding 7 and removing 2 leaves 3 to 7.
    ASSERT_TRUE(pumpUntil([&] { return model->settings().quiet.hours.weekdays == std::set<std::int64_t>{3, 4, 5, 6, 7}; }));

    // The debounced save writes what the page set; the switches finish sliding meanwhile.
    bench.loop.advance(1);
    settle();
    const QImage shot = controller->window().grab().toImage();
    // The screenshot is only written for inspection; the test checks just that the write succeeds.
    ASSERT_TRUE(shot.save(QString::fromStdString((testing::testOutputFolder("RulesSection") / "rules-window.png").string())));
    ManualMainLoop readLoop;
    // A fresh store on its own loop reads the bench's storage, which shows the values reached
    // storage and not only the live model.
    const SettingsStore reread(bench.storage, readLoop, 0.4);
    const AppSettings& saved = reread.settings();
    EXPECT_EQ(saved.rules.itemCount.threshold, 100'000);
    EXPECT_EQ(saved.rules.totalSize.threshold, 2'500'000'000);
    EXPECT_TRUE(saved.quiet.hours.isEnabled);
    EXPECT_EQ(saved.quiet.hours.start, 1320);
    EXPECT_EQ(saved.quiet.hours.end, 450);
    EXPECT_EQ(saved.quiet.hours.weekdays, (std::set<std::int64_t>{3, 4, 5, 6, 7}));
}

TEST_F(RulesPageWindowTest, TextBeingTypedIsCommittedByAPageSwitch) {
    // The low-disk-space rule is switched on so its field accepts input.
    bench.changeSettings([](AppSettings& settings) { settings.rules.lowDiskSpace.isEnabled = true; });
    controller->show(MainSection::rules);
    ASSERT_TRUE(pumpUntil([&] { return controller->window().isVisible() && controller->window().isActiveWindow(); }));
    settle();
    InsetNumberField& disk = rulesPage().ruleList().row(RuleKind::lowDiskSpace).editor().field();
    reveal(disk);
    clickAt(centreOf(disk));
    ASSERT_TRUE(pumpUntil([&] { return disk.hasFocus(); }));
    xdotool("key ctrl+a type 35");
    ASSERT_TRUE(pumpUntil([&] { return disk.text() == QStringLiteral("35"); }));
    // A snapshot and a tick meanwhile keep the typing.
    bench.changeSettings([](AppSettings& settings) { settings.habits.scouts = false; });
    // Moves loop time forward so that timed work, such as animation ticks, runs while the text is
    // uncommitted.
    bench.loop.advance(16);
    settle();
    EXPECT_EQ(disk.text(), QStringLiteral("35"));
    // The caret stays after the two typed digits.
    EXPECT_EQ(disk.cursorPosition(), 2);
    // Switching to another section, without pressing Return, must store the typed 35.
    controller->show(MainSection::pestControl);
    settle();
    EXPECT_EQ(model->settings().rules.lowDiskSpace.threshold, 35);

    // Closing the window commits too.
    controller->show(MainSection::rules);
    settle();
    InsetNumberField& again = rulesPage().ruleList().row(RuleKind::lowDiskSpace).editor().field();
    reveal(again);
    clickAt(centreOf(again));
    ASSERT_TRUE(pumpUntil([&] { return again.hasFocus(); }));
    xdotool("key ctrl+a type 42");
    ASSERT_TRUE(pumpUntil([&] { return again.text() == QStringLiteral("42"); }));
    // Closing the window is the second way the field must lose focus and commit its text.
    controller->window().close();
    settle();
    EXPECT_EQ(model->settings().rules.lowDiskSpace.threshold, 42);
}

} // namespace
} // namespace grubin

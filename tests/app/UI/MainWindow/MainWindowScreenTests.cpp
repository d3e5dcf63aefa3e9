// The main window on a real X server, driven as a person would: pointer clicks and key presses
// come from xdotool, pictures from the server's root window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QSlider>
#include <QScrollArea>
#include <QWindow>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Platform/Input/HotKeyService.hpp"
#include "Platform/Input/X11HotKeyGrabber.hpp"
#include "Settings/InMemoryKeyValueStore.hpp"
#include "Settings/SettingsStore.hpp"
#include "Support/Localization/L10n.hpp"
#include "Support/QtTestApplication.hpp"
#include "Support/ScopedEnvironmentVariable.hpp"
#include "Support/XvfbServer.hpp"
#include "UI/Components/GelButton.hpp"
#include "UI/Components/SkeuoSwitch.hpp"
#include "UI/MainWindow/MainView.hpp"
#include "UI/MainWindow/MainWindowController.hpp"
#include "UI/MainWindow/Sidebar.hpp"
#include "UI/Sections/GeneralSection.hpp"
#include "UI/Sections/HabitsSection.hpp"
#include "UI/Sections/HotKeyRow.hpp"
#include "UI/Sections/LabeledSwitch.hpp"
#include "UI/Theme/Animation.hpp"
#include "app/Model/AppModelTestbed.hpp"

namespace grubin {
namespace {

// An environment lookup that finds no variable, so the language comes only from the explicit
// choice.
std::optional<std::string> screenTestNoEnvironment(const char*) { return std::nullopt; }

class MainWindowOnScreen : public ::testing::Test {
protected:
    // Any skip happens before anything is built. `DISPLAY` is set before the `QApplication` so Qt
    // connects to the Xvfb server, and the hot-key grabber opens the same display. The model is
    // built after the hot-key service.
    void SetUp() override {
        if (!server.isRunning()) GTEST_SKIP() << "Xvfb did not start";
        if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is missing";
        L10n::setLanguage(AppLanguage::english, screenTestNoEnvironment);
        display.emplace("DISPLAY", server.display().c_str());
        application = std::make_unique<testing::QtTestApplication<QApplication>>("xcb");
        hotKeys = std::make_unique<HotKeyService>(bench.loop, X11HotKeyGrabber::open(server.display()));
        model = bench.build();
        animations = std::make_unique<AnimationDriver>(bench.loop);
    }

    void TearDown() override {
        controller.reset();
        // This runs only when `SetUp` got far enough to create the application. Deferred deletes
        // and posted loop work are flushed while the model and application still exist.
        if (application) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            bench.loop.runPending();
        }
        // The rest is released in reverse order of creation. `display` goes last, restoring the
        // previous `DISPLAY`.
        animations.reset();
        model.reset();
        hotKeys.reset();
        application.reset();
        display.reset();
    }

    // `frames` outlives every controller, so a second controller made in the same test reads back
    // the frame the first one stored.
    std::unique_ptr<MainWindowController> makeController() {
        return std::make_unique<MainWindowController>(MainWindowController::Dependencies{
            *model, &bench.loop, animations.get(), &frames, {}, GeneralServices{nullptr, nullptr, nullptr, hotKeys.get(), {}}});
    }

    /// Handles the window's events and the model's posted work until `done` holds.
    template <typename Condition>
    bool pumpUntil(Condition done) {
        // Each pass advances the test loop by 0.05, so timers, animations and debounces move
        // forward while waiting.
        return testing::pumpQtUntil(done, [this] { bench.loop.advance(0.05); });
    }

    /// Runs xdotool on the test's server.
    void xdotool(const std::string& arguments) {
        const std::string command = "DISPLAY=" + server.display() + " xdotool " + arguments + " >/dev/null 2>&1";
        // A failed `ASSERT` here leaves only this helper. The calling test goes on, and so do the
        // checks after it.
        ASSERT_EQ(std::system(command.c_str()), 0) << arguments;
    }

    /// Clicks the middle of `widget`, scrolled into view first.
    void clickOn(QWidget& widget, QPointF at = {}) {
        // A window without a scroll area is clicked where it stands. The vertical margin is 40.
        if (auto* area = controller->window().findChild<QScrollArea*>()) area->ensureWidgetVisible(&widget, 10, 40);
        QCoreApplication::processEvents();
        // A null point means the widget's centre.
        const QPoint local = at.isNull() ? widget.rect().center() : at.toPoint();
        const QPoint global = widget.mapToGlobal(local);
        xdotool("mousemove " + std::to_string(global.x()) + " " + std::to_string(global.y()) + " click 1");
    }

    void screenshot(const std::string& name) {
        QCoreApplication::processEvents();
        // The folder is created each time, so the capture has somewhere to land.
        std::filesystem::create_directories(GRUBIN_TEST_OUTPUT_DIR);
        const std::string file = std::string(GRUBIN_TEST_OUTPUT_DIR) + "/main-window-" + name + ".png";
        const std::string command = "DISPLAY=" + server.display() + " import -window root " + file;
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    // Dereferences the lookup unchecked, so the general page must be the one showing.
    GeneralSection& general() const { return *controller->mainView()->page()->findChild<GeneralSection*>(); }

    testing::XvfbServer server{"1280x900x24"};
    std::optional<testing::ScopedEnvironmentVariable> display;
    std::unique_ptr<testing::QtTestApplication<QApplication>> application;
    testing::AppModelBench bench;
    std::unique_ptr<HotKeyService> hotKeys;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<AnimationDriver> animations;
    InMemoryKeyValueStore frames;
    std::unique_ptr<MainWindowController> controller;
};

TEST_F(MainWindowOnScreen, ClicksSwitchesRecordingAndResetReachTheSettingsAndTheFrameComesBack) {
    controller = makeController();
    controller->show(MainSection::overview);
    ASSERT_TRUE(pumpUntil([&] { return controller->window().windowHandle()->isExposed(); }));

    // The sidebar switches pages.
    clickOn(*controller->mainView()->sidebar().button(MainSection::general));
    ASSERT_TRUE(pumpUntil([&] { return controller->navigation().section.value() == MainSection::general; }));
    // The page widget can appear after the section value changes, so both are awaited.
    ASSERT_TRUE(pumpUntil([&] { return controller->mainView()->page()->findChild<GeneralSection*>() != nullptr; }));

    // Switches write their settings.
    SkeuoSwitch& sounds = general().switchTitled("general.sounds")->control();
    // The click goes to the middle of the switch's track rather than the middle of the whole row.
    clickOn(sounds, sounds.trackFrame().center());
    ASSERT_TRUE(pumpUntil([&] { return !model->settings().general.playSounds; }));
    SkeuoSwitch& truck = general().switchTitled("general.garbageTruck")->control();
    clickOn(truck, truck.trackFrame().center());
    // Compared with a default-constructed value, so the check holds whichever way the default
    // points.
    ASSERT_TRUE(pumpUntil([&] { return model->settings().general.garbageTruck != AppSettings().general.garbageTruck; }));

    // A recorded key combination becomes the do-not-disturb hot key.
    HotKeyRow& hotKey = general().hotKeyRow();
    ASSERT_TRUE(pumpUntil([&] { return hotKey.recordButton().isEnabled(); }));
    clickOn(hotKey.recordButton());
    ASSERT_TRUE(pumpUntil([&] { return hotKey.isRecording(); }));
    // The hot key is sent only once the row reports that it is recording.
    xdotool("key ctrl+alt+j");
    ASSERT_TRUE(pumpUntil([&] { return model->settings().general.doNotDisturbHotKey.has_value(); }));
    EXPECT_FALSE(hotKey.isRecording());
    screenshot("hot-key-recorded");

    // The settings written to storage are the ones chosen.
    bench.settingsStore->flush();
    {
        ManualMainLoop readingLoop;
        const SettingsStore written(bench.storage, readingLoop, 0.4);
        EXPECT_FALSE(written.settings().general.playSounds);
        EXPECT_EQ(written.settings().general.doNotDisturbHotKey, model->settings().general.doNotDisturbHotKey);
    }

    // The reset asks first; confirmed, it brings the defaults back.
    clickOn(general().resetButton());
    ASSERT_TRUE(pumpUntil([&] { return bench.alerts->questions.size() == 1; }));
    // Answers the single question, after which the defaults are expected to be back at once.
    bench.alerts->answer({true, false});
    EXPECT_TRUE(model->settings().general.playSounds);
    EXPECT_FALSE(model->settings().general.doNotDisturbHotKey);

    // Moved and closed, then opened by a new start: the frame comes back.
    controller->setFrame({120, 100, 900, 640});
    ASSERT_TRUE(pumpUntil([&] { return controller->frame() == WindowFrame{120, 100, 900, 640}; }));
    const WindowFrame moved = controller->frame();
    controller->window().close();
    // Closing the window destroys the main view, and the controller's `mainView()` then returns
    // null.
    ASSERT_TRUE(pumpUntil([&] { return controller->mainView() == nullptr; }));
    EXPECT_TRUE(model->settings().general.hasCompletedOnboarding);

    controller = makeController();
    // The stored frame is checked before `show()` and again once the window is exposed.
    EXPECT_EQ(controller->frame(), moved);
    controller->show(MainSection::general);
    ASSERT_TRUE(pumpUntil([&] { return controller->window().windowHandle()->isExposed(); }));
    EXPECT_EQ(controller->frame(), moved);
    screenshot("reopened");
}

/// The share of `area`'s pixels on screen that are nearly black.
double darkShare(const QRect& area) {
    // Window id 0 grabs from the root, so this is what is actually on screen, menus included.
    const QImage shown = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    // Returning 1 makes a failed or empty grab fail the "not dark" checks.
    if (shown.isNull() || shown.width() * shown.height() == 0) return 1;
    int dark = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) dark += qGray(shown.pixel(x, y)) < 48 ? 1 : 0;
    return double(dark) / (shown.width() * shown.height());
}

TEST_F(MainWindowOnScreen, TheLanguageMenuAndTheHabitsSlidersAreDrawnLikeTheProgramsOtherControls) {
    controller = makeController();
    controller->show(MainSection::general);
    ASSERT_TRUE(pumpUntil([&] { return controller->window().windowHandle()->isExposed(); }));
    ASSERT_TRUE(pumpUntil([&] { return controller->mainView()->page()->findChild<GeneralSection*>() != nullptr; }));

    // A click opens the menu; its ground is the menus' light one, not black.
    clickOn(general().languagePicker().face());
    QMenu* menu = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr && menu->windowHandle() != nullptr && menu->windowHandle()->isExposed();
    }));
    // Pumping repeats until the menu has been painted. The share is printed when it never drops
    // below a quarter.
    EXPECT_TRUE(pumpUntil([&] { return darkShare(menu->geometry()) < 0.25; })) << darkShare(menu->geometry());
    screenshot("language-menu");
    xdotool("key Escape");
    // Escape closes the menu. The wait ensures no popup catches the next click.
    ASSERT_TRUE(pumpUntil([] { return QApplication::activePopupWidget() == nullptr; }));

    // The habits page's sliders: a light knob on a groove, not a black square on black.
    clickOn(*controller->mainView()->sidebar().button(MainSection::habits));
    HabitsSection* habits = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        habits = controller->mainView()->page()->findChild<HabitsSection*>();
        return habits != nullptr && habits->isVisible();
    }));
    QSlider& slider = habits->sensitivitySlider();
    // The slider is scrolled into view with an 80-point margin before its area is grabbed.
    controller->window().findChild<QScrollArea*>()->ensureWidgetVisible(&slider, 10, 80);
    const auto sliderArea = [&] { return QRect(slider.mapToGlobal(QPoint(0, 0)), slider.size()); };
    // The area is recomputed on each pass, because scrolling moves the slider on screen.
    EXPECT_TRUE(pumpUntil([&] { return darkShare(sliderArea()) < 0.25; })) << darkShare(sliderArea());
    screenshot("habits-sliders");
}

} // namespace
} // namespace grubin

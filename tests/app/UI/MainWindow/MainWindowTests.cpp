/*
 * Tests the main settings window built over an application model made of fakes. MainWindowTest
 * owns a bench that supplies the event loop, the fakes and the model. openView sets the navigation
 * section and then builds a MainView. settle runs two turns of the loop so that a model change
 * reaches the widgets. The tests drive widgets with clicks, emitted signals, key events and wheel
 * events, then compare the model's settings, lamp glows and widget states. The controller tests
 * share one frame store across controllers, and several tests also save PNG pictures to the
 * MainWindow output folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>

#include "Support/FixedInterfaceLanguage.hpp"
#include "Support/Formatting/Formatters.hpp"
#include "Support/Localization/L10n.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "Support/TestApplication.hpp"
#include "Support/WidgetEvents.hpp"
#include "UI/Components/BrassPlate.hpp"
#include "UI/Components/GelButton.hpp"
#include "UI/Components/IndicatorLamp.hpp"
#include "UI/Components/NoticeBanner.hpp"
#include "UI/Components/PageScrollWheel.hpp"
#include "UI/Components/SignalLampGlow.hpp"
#include "UI/Components/SkeuoSwitch.hpp"
#include "UI/MainWindow/MainView.hpp"
#include "UI/MainWindow/MainWindowController.hpp"
#include "UI/MainWindow/Sidebar.hpp"
#include "UI/Sections/AboutSection.hpp"
#include "UI/Sections/GeneralRows.hpp"
#include "UI/Sections/GeneralSection.hpp"
#include "UI/Sections/HabitsSection.hpp"
#include "UI/Sections/HotKeyRow.hpp"
#include "UI/Sections/LabeledSwitch.hpp"
#include "Platform/System/UpdateService.hpp"
#include "UI/Sections/ProductVersion.hpp"
#include "UI/Sections/QuietTimes.hpp"
#include "UI/Components/EngravedLabel.hpp"
#include "UI/Theme/Animation.hpp"
#include "app/Model/AppModelTestbed.hpp"

namespace grubin {
namespace {

// Passed to L10n::setLanguage as the environment lookup; it answers every name with no value.
std::optional<std::string> mainWindowNoEnvironment(const char*) { return std::nullopt; }

/// The window over a model of fakes; the interface language goes back to English afterwards.
class MainWindowTest : public testing::WidgetTest {
protected:
    // Each test starts with English texts and locale, whatever the previous test left behind.
    MainWindowTest() { restoreEnglish(); }
    // The controller and view are reset explicitly so they are gone before runPending runs the
    // work queued while they were torn down. Members are destroyed in reverse declaration order,
    // so bench, declared first, is destroyed last and its loop is still valid here. English is
    // restored last so the next test does not inherit a language set by this one.
    ~MainWindowTest() override {
        controller.reset();
        view.reset();
        bench.loop.runPending();
        restoreEnglish();
    }

    // The order matters: the formatter locale is read from L10n::locale() after the language is
    // set, so the two stay in step.
    static void restoreEnglish() {
        L10n::setLanguage(AppLanguage::english, mainWindowNoEnvironment);
        Formatters::setLocale(L10n::locale());
    }

    // The section is set before the view is built, so the view opens on that page. The new view is
    // built before the assignment destroys the previous one. Default services are empty, so the
    // General page shows its service-dependent rows as unavailable.
    MainView& openView(MainSection section, GeneralServices services = {}) {
        navigation.section.set(section);
        view = std::make_unique<MainView>(MainViewContext{*model, &navigation, &bench.loop, &animations, services});
        view->resize(940, 700);
        return *view;
    }

    // The controller gets the frame store, which is owned by the fixture, so a second controller
    // in the same test reads the frame the first one stored. Its callback counts permission
    // refreshes in permissionRefreshes.
    std::unique_ptr<MainWindowController> makeController() {
        return std::make_unique<MainWindowController>(
            MainWindowController::Dependencies{*model, &bench.loop, &animations, &frames,
                                               [this] { permissionRefreshes += 1; }, {}});
    }

    // Valid only while the current view shows the general section; the lookup searches the page's
    // children.
    GeneralSection& general() {
        auto* page = view->page()->findChild<GeneralSection*>();
        EXPECT_NE(page, nullptr);
        return *page;
    }

    /// The model announces, the view reads on the next turn.
    void settle() {
        bench.loop.runPending();
        // A single turn would leave the view's queued read of the announced change still pending.
        bench.loop.runPending();
    }

    // Renders at scale 1; the assertion fails the test if the file cannot be written.
    void writePicture(QWidget& widget, const std::string& name) {
        ASSERT_TRUE(testing::renderWidget(widget, 1).save(QString::fromStdString((testing::testOutputFolder("MainWindow") / name).string())));
    }

    // Supplies the loop and the fakes that tests drive directly, such as permissions, saveFailure,
    // alerts and autostart.
    testing::AppModelBench bench;
    // Declared after bench, so it is built from the bench and destroyed before it.
    std::unique_ptr<AppModel> model = bench.build();
    // Runs on the bench loop, so loop.advance moves animations such as a plate's lit amount.
    AnimationDriver animations{bench.loop};
    MainNavigation navigation;
    // In-memory store where the controller keeps its window frame.
    InMemoryKeyValueStore frames;
    // Incremented by the controller's permission refresh callback; the window test expects one
    // refresh after the first show.
    int permissionRefreshes = 0;
    std::unique_ptr<MainView> view;
    std::unique_ptr<MainWindowController> controller;
};

// A sidebar click writes navigation.section and lights that plate. Setting navigation from outside
// switches the page right away, while the plates' lit amounts settle only after the loop advances.
TEST_F(MainWindowTest, TheSidebarSwitchesPagesAndMovesTheLitPlate) {
    MainView& root = openView(MainSection::overview);
    EXPECT_EQ(root.sidebar().litSection(), MainSection::overview);
    for (MainSection section : EnumCases<MainSection>::all) ASSERT_NE(root.sidebar().button(section), nullptr);

    root.sidebar().button(MainSection::general)->click();
    EXPECT_EQ(navigation.section.value(), MainSection::general);
    EXPECT_EQ(root.sidebar().litSection(), MainSection::general);
    EXPECT_TRUE(root.sidebar().button(MainSection::general)->plate().isLit());
    EXPECT_FALSE(root.sidebar().button(MainSection::overview)->plate().isLit());
    EXPECT_NE(root.page()->findChild<GeneralSection*>(), nullptr);

    // The page check comes before any advance, so the page swap does not wait on an animation.
    navigation.section.set(MainSection::about);
    EXPECT_NE(dynamic_cast<AboutSection*>(root.page()), nullptr);
    bench.loop.advance(1);
    // After one advance the new plate is fully lit (1) and the old one fully dark (0).
    EXPECT_DOUBLE_EQ(root.sidebar().button(MainSection::about)->plate().litAmount(), 1);
    EXPECT_DOUBLE_EQ(root.sidebar().button(MainSection::general)->plate().litAmount(), 0);
}

// Denying trash access turns the plate text to needsDiskAccess and the lamp amber. The plate is
// updated in place, which is why its address is checked at the end.
TEST_F(MainWindowTest, TheStatusPlateFollowsTheModelsStatusLine) {
    MainView& root = openView(MainSection::general);
    SidebarStatusPlate& plate = root.sidebar().statusPlate();
    EXPECT_EQ(plate.text().toStdString(), model->statusLine().text);
    EXPECT_EQ(plate.lamp().glow(), IndicatorLamp::Glow::green);

    bench.permissions->trashAccess.set(false);
    settle();
    EXPECT_EQ(plate.text().toStdString(), L10n::tr("status.needsDiskAccess"));
    EXPECT_EQ(plate.lamp().glow(), IndicatorLamp::Glow::amber);
    EXPECT_EQ(&root.sidebar().statusPlate(), &plate);
}

TEST_F(MainWindowTest, ANoticeSaysWhereAndWhyTheSettingsAreNotSavedWhileTheyAreNot) {
    MainView& root = openView(MainSection::habits);
    EXPECT_TRUE(root.saveFailureNotice().isHidden());

    // The folder and reason must both appear literally in the notice text.
    const SaveFailure failure{"/home/someone/.config/grubin", "Read-only file system"};
    bench.saveFailure->set(failure);
    settle();
    ASSERT_FALSE(root.saveFailureNotice().isHidden());
    const QLabel& text = root.saveFailureNotice().text();
    EXPECT_EQ(text.text().toStdString(), L10n::Permission::settingsNotSaved(failure.folder, failure.reason));
    EXPECT_TRUE(text.text().contains(QString::fromStdString(failure.folder)));
    EXPECT_TRUE(text.text().contains(QString::fromStdString(failure.reason)));
    // Plain text format keeps characters in the folder or reason from being read as markup.
    EXPECT_EQ(text.textFormat(), Qt::PlainText);
    writePicture(root, "save-failure-notice.png");

    // Another page keeps it; a save that goes through again takes it away.
    root.sidebar().button(MainSection::general)->click();
    EXPECT_FALSE(root.saveFailureNotice().isHidden());
    bench.saveFailure->set(std::nullopt);
    settle();
    EXPECT_TRUE(root.saveFailureNotice().isHidden());
}

// Each SignalLamp case maps to the IndicatorLamp glow of the same name.
TEST(SidebarStatusPlate, EachSignalLampHasItsGlow) {
    EXPECT_EQ(lampGlow(SignalLamp::off), IndicatorLamp::Glow::off);
    EXPECT_EQ(lampGlow(SignalLamp::green), IndicatorLamp::Glow::green);
    EXPECT_EQ(lampGlow(SignalLamp::amber), IndicatorLamp::Glow::amber);
    EXPECT_EQ(lampGlow(SignalLamp::red), IndicatorLamp::Glow::red);
}

// Trash size in the menu bar is enabled only while the menu bar icon is shown. The truck sound is
// enabled only while both sounds and the truck are on. For example, Case{true, false, true, ...}
// turns sounds off, so the truck sound switch is disabled even though the truck is on.
TEST_F(MainWindowTest, SwitchesFollowTheSettingsAndAreEnabledByTheirRules) {
    openView(MainSection::general);
    GeneralSection& page = general();
    struct Case {
        bool menuBarIcon;
        bool sounds;
        bool truck;
        bool trashSizeEnabled;
        bool truckSoundEnabled;
    };
    for (const Case& c : {Case{true, true, true, true, true}, Case{false, true, true, false, true},
                          Case{true, false, true, true, false}, Case{true, true, false, true, false},
                          Case{false, false, false, false, false}}) {
        model->update([&](AppSettings& s) {
            s.general.showMenuBarIcon = c.menuBarIcon;
            s.general.playSounds = c.sounds;
            s.general.garbageTruck = c.truck;
            // Forced on in every case so that the disabled switch can be checked for still showing
            // its stored value.
            s.general.showTrashSizeInMenuBar = true;
        });
        settle();
        EXPECT_EQ(page.switchTitled("general.trashSizeInMenuBar")->isEnabled(), c.trashSizeEnabled);
        EXPECT_EQ(page.switchTitled("general.garbageTruck.sound")->isEnabled(), c.truckSoundEnabled);
        // A disabled switch keeps showing its stored value.
        EXPECT_TRUE(page.switchTitled("general.trashSizeInMenuBar")->control().isOn());
    }
    // The page was refreshed in place, never rebuilt.
    EXPECT_EQ(view->rebuilds(), 0);
    // The General page object is the same one as before the loop.
    EXPECT_EQ(&general(), &page);
}

// launchAtLoginNoteKey gives no note when neither flag is set. It gives the approval key whenever
// approval is needed, even when the launch also failed; only a failure on its own gives the failed
// key.
TEST(LaunchAtLoginRow, ApprovalWinsOverFailure) {
    struct Case {
        bool needsApproval;
        bool didFail;
        std::optional<std::string> note;
    };
    for (const Case& c : {Case{false, false, std::nullopt}, Case{true, false, "general.loginApproval"},
                          Case{false, true, "general.loginFailed"}, Case{true, true, "general.loginApproval"}})
        EXPECT_EQ(launchAtLoginNoteKey(c.needsApproval, c.didFail), c.note);
}

// With no services given, launch at login and auto update are disabled, the update button is
// disabled and the status reads neverChecked. There are three permission rows: the first glows red
// and the second amber. Granting the second row turns it green and hides its grant button.
TEST_F(MainWindowTest, MissingServicesShowTheirRowsAsUnavailable) {
    openView(MainSection::general);
    GeneralSection& page = general();
    EXPECT_FALSE(page.launchAtLogin().toggle().isEnabled());
    EXPECT_TRUE(page.launchAtLogin().note().isEmpty());
    EXPECT_FALSE(page.switchTitled("general.autoUpdate")->isEnabled());
    EXPECT_FALSE(page.updateStatus().button().isEnabled());
    EXPECT_EQ(page.updateStatus().statusLine().toStdString(), L10n::tr("general.neverChecked"));
    ASSERT_EQ(page.permissionRows().size(), 3u);
    EXPECT_EQ(page.permissionRows()[0]->lamp().glow(), IndicatorLamp::Glow::red);
    EXPECT_EQ(page.permissionRows()[1]->lamp().glow(), IndicatorLamp::Glow::amber);
    // The first row's grant button has nothing to open; the test only expects the click not to
    // crash.
    page.permissionRows()[0]->grantButton().click(); // nothing to open: no crash
    page.permissionRows()[1]->setGranted(true);
    EXPECT_EQ(page.permissionRows()[1]->lamp().glow(), IndicatorLamp::Glow::green);
    EXPECT_TRUE(page.permissionRows()[1]->grantButton().isHidden());
}

TEST_F(MainWindowTest, RecordingTakesTheNextKeyPressInTheProgram) {
    // Built with nullptr, which leaves the record button disabled; startRecording is still called
    // directly below.
    HotKeyService service(bench.loop, nullptr);
    openView(MainSection::general, {nullptr, nullptr, nullptr, &service, {}});
    HotKeyRow& row = general().hotKeyRow();
    EXPECT_EQ(row.recordButton().text().toStdString(), L10n::tr("general.hotKey.record"));
    // No global keys on this desktop: nothing to record from the button.
    EXPECT_FALSE(row.recordButton().isEnabled());

    row.startRecording();
    ASSERT_TRUE(row.isRecording());
    // The ShortcutOverride is accepted, so the key arrives as a key press for recording rather
    // than as a shortcut.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Q, Qt::ControlModifier);
    QApplication::sendEvent(view.get(), &override);
    EXPECT_TRUE(override.isAccepted());
    // Ctrl+Q is not taken: recording goes on and no hot key is stored.
    QKeyEvent reserved(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier);
    QApplication::sendEvent(view.get(), &reserved);
    EXPECT_TRUE(row.isRecording());
    EXPECT_FALSE(model->settings().general.doNotDisturbHotKey);

    // Ctrl+Alt+D ends recording and is stored; the Alt key shows up as HotKey::optionModifier.
    QKeyEvent chosen(QEvent::KeyPress, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    QApplication::sendEvent(view.get(), &chosen);
    EXPECT_FALSE(row.isRecording());
    ASSERT_TRUE(model->settings().general.doNotDisturbHotKey);
    EXPECT_EQ(model->settings().general.doNotDisturbHotKey->modifiers, HotKey::controlModifier | HotKey::optionModifier);
    // The clear button appears only after the view has read the new hot key.
    settle();
    EXPECT_TRUE(row.clearButton().isVisibleTo(&row));

    row.startRecording();
    // Escape ends recording without touching the stored key; the clear button then removes it.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &escape);
    EXPECT_FALSE(row.isRecording());
    EXPECT_TRUE(model->settings().general.doNotDisturbHotKey);
    row.clearButton().click();
    EXPECT_FALSE(model->settings().general.doNotDisturbHotKey);
}

// A real click at the track centre writes the model at once, while the switch shows the new state
// only after settle; the switch reads its state back from the model.
TEST_F(MainWindowTest, AFlippedSwitchWritesItsSetting) {
    openView(MainSection::general);
    LabeledSwitch* sounds = general().switchTitled("general.sounds");
    ASSERT_NE(sounds, nullptr);
    // Sizing the row and activating its layout gives the track real geometry for the click.
    sounds->resize(400, 40);
    sounds->layout()->activate();
    SkeuoSwitch& control = sounds->control();
    testing::click(control, control.trackFrame().center());
    EXPECT_FALSE(model->settings().general.playSounds);
    settle();
    EXPECT_FALSE(control.isOn());
}

// Each control in the table is used once from the same starting settings. The result must equal
// those settings with only that control's change applied, so a control that writes any other field
// fails its case.
TEST_F(MainWindowTest, EveryControlOfTheGeneralPageWritesItsOwnSettingAndNoOther) {
    UpdateService updates;
    openView(MainSection::general, {nullptr, nullptr, &updates, nullptr, {}});
    const auto flipping = [this](const char* key) {
        // Emits flipRequested with the opposite of the current state instead of clicking, so only
        // the switch's own wiring is tested.
        return [this, key] {
            LabeledSwitch* row = general().switchTitled(key);
            ASSERT_NE(row, nullptr);
            ASSERT_TRUE(row->isEnabled());
            Q_EMIT row->control().flipRequested(!row->control().isOn());
        };
    };
    // A switch shown unavailable takes no click.
    const auto clickingUnavailable = [this](const char* key) {
        // Sends a real click to a disabled row; its case expects no change at all.
        return [this, key] {
            LabeledSwitch* row = general().switchTitled(key);
            ASSERT_NE(row, nullptr);
            ASSERT_FALSE(row->isEnabled());
            row->resize(400, 60);
            row->layout()->activate();
            testing::click(row->control(), row->control().trackFrame().center());
        };
    };
    const struct {
        const char* control;
        std::function<void()> use;
        std::function<void(AppSettings&)> change;
    } cases[] = {
        {"general.menuBarIcon", flipping("general.menuBarIcon"),
         [](AppSettings& s) { s.general.showMenuBarIcon = !s.general.showMenuBarIcon; }},
        {"general.trashSizeInMenuBar", flipping("general.trashSizeInMenuBar"),
         [](AppSettings& s) { s.general.showTrashSizeInMenuBar = !s.general.showTrashSizeInMenuBar; }},
        {"general.confirmEmpty", flipping("general.confirmEmpty"),
         [](AppSettings& s) { s.general.confirmBeforeEmptying = !s.general.confirmBeforeEmptying; }},
        {"general.garbageTruck", flipping("general.garbageTruck"),
         [](AppSettings& s) { s.general.garbageTruck = !s.general.garbageTruck; }},
        {"general.sounds", flipping("general.sounds"), [](AppSettings& s) { s.general.playSounds = !s.general.playSounds; }},
        {"general.garbageTruck.sound", flipping("general.garbageTruck.sound"),
         [](AppSettings& s) { s.general.garbageTruckSound = !s.general.garbageTruckSound; }},
        {"general.statistics", clickingUnavailable("general.statistics"), [](AppSettings&) {}},
        // The update service would keep this choice itself; it stays too (checked below).
        {"general.autoUpdate", clickingUnavailable("general.autoUpdate"), [](AppSettings&) {}},
        {"language menu",
         [this] {
             std::unique_ptr<QMenu> menu(general().languagePicker().makeMenu(nullptr));
             for (QAction* action : menu->actions())
                 if (action->text() == QStringLiteral("Deutsch")) action->trigger();
         },
         [](AppSettings& s) { s.general.language = AppLanguage::german; }},
        {"hot key clear button", [this] { general().hotKeyRow().clearButton().click(); },
         [](AppSettings& s) { s.general.doNotDisturbHotKey.reset(); }},
    };
    // Each switch on the page must have a table entry, so a switch added to the page fails here
    // until it is listed with its expected change.
    for (LabeledSwitch* row : general().switches()) {
        const std::string key = row->objectName().toStdString();
        EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases), [&](const auto& c) { return c.control == key; }))
            << key << " is missing from the table";
    }
    // Each case is reset to default general settings, English and a stored hot key, so the clear
    // button has something to remove.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        // Every switch enabled, a hot key to clear, and English, whose language names the table uses.
        model->update([](AppSettings& s) {
            s.general = GeneralSettings{};
            s.general.language = AppLanguage::english;
            s.general.doNotDisturbHotKey = HotKey{2, HotKey::controlModifier, "Ctrl+D"};
        });
        settle();
        // The update service keeps its own choice, which must also survive every case.
        const bool automaticUpdates = updates.automaticallyChecksForUpdates().value();
        AppSettings expected = model->settings();
        c.change(expected);
        c.use();
        EXPECT_TRUE(model->settings() == expected);
        EXPECT_EQ(updates.automaticallyChecksForUpdates().value(), automaticUpdates);
        // Lets the view catch up before the next case resets the settings.
        settle();
    }
}

// With statistics stored as on and the update service checking automatically, both rows must be
// disabled, show their reason, and draw their switch off in English and in Russian. The stored
// values must still be on at the end.
TEST_F(MainWindowTest, StatisticsAndAutomaticUpdatesAreShownUnavailableAndOffWithTheirReasonsAndKeepTheirValues) {
    UpdateService updates;
    model->update([](AppSettings& s) { s.general.anonymousStatistics = true; });
    const struct {
        const char* key;
        std::function<std::string()> reason;
    } cases[] = {{"general.statistics", L10n::General::statisticsUnavailable},
                 {"general.autoUpdate", L10n::General::autoUpdateUnavailable}};
    const testing::EnglishInterface english;
    for (const auto& [language, locale] :
         {std::pair{AppLanguage::english, "en_US"}, std::pair{AppLanguage::russian, "ru_RU"}}) {
        // The view is reopened after the language change so its texts are built in that language;
        // reason() is called after the change as well, so it yields the text in the same language.
        testing::useInterfaceLanguage(language, locale);
        openView(MainSection::general, {nullptr, nullptr, &updates, nullptr, {}});
        for (const auto& c : cases) {
            SCOPED_TRACE(c.key);
            LabeledSwitch* row = general().switchTitled(c.key);
            ASSERT_NE(row, nullptr);
            EXPECT_FALSE(row->isEnabled());
            bool tellsWhy = false;
            // Passes if any engraved label in the row reads exactly the reason.
            for (const EngravedLabel* line : row->findChildren<EngravedLabel*>())
                tellsWhy = tellsWhy || line->text().toStdString() == c.reason();
            EXPECT_TRUE(tellsWhy) << rawValue(language);
            // Nothing here acts on the stored choice: the switch shows off, the choice is kept.
            EXPECT_FALSE(row->control().isOn());
            EXPECT_FALSE(row->control().shownOn());
        }
    }
    EXPECT_TRUE(model->settings().general.anonymousStatistics);
    EXPECT_TRUE(updates.automaticallyChecksForUpdates().value());
}

// The reset asks one confirmation question through the fake alerts. An answer with a first value
// of false leaves playSounds off. With true, playSounds goes back to on, but statistics,
// onboarding and the English language keep their values.
TEST_F(MainWindowTest, TheResetIsConfirmedFirstAndKeepsLanguageStatisticsAndOnboarding) {
    openView(MainSection::general);
    model->update([](AppSettings& s) {
        s.general.playSounds = false;
        s.general.anonymousStatistics = false;
        s.general.hasCompletedOnboarding = true;
    });
    general().resetButton().click();
    ASSERT_EQ(bench.alerts->questions.size(), 1u);
    const ConfirmationAlert& alert = bench.alerts->questions.front().alert;
    EXPECT_EQ(alert.message, L10n::tr("general.resetConfirm"));
    // The confirm button title must not contain an ellipsis character.
    EXPECT_EQ(alert.confirmTitle.find("\u2026"), std::string::npos);
    EXPECT_EQ(alert.cancelTitle, L10n::tr("empty.confirm.cancel"));
    EXPECT_TRUE(alert.suppressionTitle.empty());

    bench.alerts->answer({false, false});
    EXPECT_FALSE(model->settings().general.playSounds);

    general().resetButton().click();
    bench.alerts->answer({true, false});
    EXPECT_TRUE(model->settings().general.playSounds);
    EXPECT_FALSE(model->settings().general.anonymousStatistics);
    EXPECT_TRUE(model->settings().general.hasCompletedOnboarding);
    EXPECT_EQ(model->settings().general.language, AppLanguage::english);
}

// The menu has 12 entries with a separator at index 1, and exactly one checked entry, English at
// index 2. Triggering German writes the setting. After settle the view counts one rebuild, unlike
// switch changes, which refresh the page in place.
TEST_F(MainWindowTest, TheLanguageMenuListsEveryLanguageAndAChoiceRebuildsTheWindow) {
    openView(MainSection::general);
    std::unique_ptr<QMenu> menu(general().languagePicker().makeMenu(nullptr));
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 12);
    EXPECT_TRUE(items[1]->isSeparator());
    int checked = 0;
    for (QAction* item : items) checked += item->isChecked() ? 1 : 0;
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(items[2]->isChecked()); // English

    QAction* german = items[7];
    EXPECT_EQ(german->text().toStdString(), L10n::languageName(AppLanguage::german));
    german->trigger();
    EXPECT_EQ(model->settings().general.language, AppLanguage::german);
    settle();
    EXPECT_EQ(view->rebuilds(), 1);
    // The picker face shows the language name followed by a space and a marker character.
    EXPECT_EQ(general().languagePicker().face().text().toStdString(),
              L10n::languageName(AppLanguage::german) + " \u25BE");
}

TEST_F(MainWindowTest, ThePagesMenusAndSlidersDrawAsTheyWouldOnTheirOwn) {
    // Whatever gives the pages their see-through ground must not reach the popups and the
    // standard controls they hold: a menu opened from a page, or a slider on it, looks like one
    // made on its own.
    const auto savePicture = [](const QImage& picture, const std::string& name) {
        picture.save(QString::fromStdString((testing::testOutputFolder("MainWindow") / (name + ".png")).string()));
    };
    // Palette, font and size are copied from the in-page widget, so only the parent differs
    // between the two; the images must match pixel for pixel.
    const auto expectAlike = [&](QWidget& inPage, QWidget& alone, const std::string& name) {
        alone.setPalette(inPage.palette());
        alone.setFont(inPage.font());
        alone.resize(inPage.size());
        const QImage shown = inPage.grab().toImage();
        ASSERT_FALSE(shown.isNull()) << name;
        EXPECT_TRUE(shown == alone.grab().toImage()) << name;
        savePicture(shown, name);
    };
    const auto expectMenusAlike = [&](QMenu* inPage, QMenu* alone, const std::string& name) {
        // Takes ownership of both menus. Only the in-page menu is sized here; expectAlike then
        // gives the other one the same size.
        std::unique_ptr<QMenu> ownedInPage(inPage), ownedAlone(alone);
        inPage->adjustSize();
        expectAlike(*inPage, *alone, name);
    };

    // Three languages are checked, each with the view reopened after the settings change.
    for (AppLanguage language : {AppLanguage::english, AppLanguage::japanese, AppLanguage::russian}) {
        model->update([language](AppSettings& s) { s.general.language = language; });
        settle();
        openView(MainSection::general);
        LanguagePicker& picker = general().languagePicker();
        expectMenusAlike(picker.makeMenu(&picker), picker.makeMenu(nullptr),
                         "language-menu-" + std::string(rawValue(language)));
    }

    openView(MainSection::rules);
    auto* quiet = view->page()->findChild<QuietTimes*>();
    ASSERT_NE(quiet, nullptr);
    // One time menu is parented to the QuietTimes page and one has no parent; both are built with
    // the same arguments.
    expectMenusAlike(QuietTimes::makeTimeMenu(60, {}, quiet), QuietTimes::makeTimeMenu(60, {}, nullptr), "quiet-time-menu");

    openView(MainSection::habits);
    view->show();
    auto* habits = view->page()->findChild<HabitsSection*>();
    ASSERT_NE(habits, nullptr);
    // A slider on a shown page is drawn active; it has to read as a light knob on a groove,
    // not a black (or see-through) square on black.
    for (QSlider* slider : {&habits->sensitivitySlider(), &habits->scatterSlider()}) {
        const QImage shown = slider->grab().toImage();
        ASSERT_FALSE(shown.isNull());
        // A pixel counts as dark when it is mostly transparent (alpha below 128) or very dark
        // (gray below 48). Fewer than a fifth of all pixels may be dark: a 200 by 20 slider allows
        // at most 799 of its 4000.
        int dark = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb pixel = shown.pixel(x, y);
                dark += qAlpha(pixel) < 128 || qGray(pixel) < 48 ? 1 : 0;
            }
        EXPECT_LT(dark, shown.width() * shown.height() / 5) << slider->objectName().toStdString();
        savePicture(shown, slider == &habits->scatterSlider() ? "habits-scatter-slider" : "habits-sensitivity-slider");
    }
    view->hide();
}

// The General page headline and a label on the About page must both carry the current version
// text. That text must contain no em dash.
TEST_F(MainWindowTest, TheGeneralAndAboutPagesNameTheSameVersion) {
    const std::string version = ProductVersion::current().text();
    openView(MainSection::general);
    EXPECT_EQ(general().updateStatus().headline().toStdString(), version);
    openView(MainSection::about);
    bool named = false;
    for (const EngravedLabel* label : view->page()->findChildren<EngravedLabel*>()) named = named || label->text().toStdString() == version;
    EXPECT_TRUE(named) << version;
    EXPECT_EQ(version.find("\u2014"), std::string::npos) << version;
}

// For each section the window is shown, events are processed, the loop advances and events are
// processed again, so layout and animations have settled before measuring.
TEST_F(MainWindowTest, EveryPageScrollsToItsLastCardAndItsMarginNoFurther) {
    for (MainSection section : EnumCases<MainSection>::all) {
        MainView& root = openView(section);
        root.resize(940, 640);
        root.show();
        QCoreApplication::processEvents();
        bench.loop.advance(1);
        QCoreApplication::processEvents();
        auto* area = root.findChild<QScrollArea*>();
        ASSERT_NE(area, nullptr);
        QWidget& content = *area->widget();
        // The lowest thing drawn: the bottom of the deepest visible widgets.
        int drawnBottom = 0;
        // Only visible widgets without direct child widgets count, so a container's own bottom
        // edge is not taken as drawn content.
        for (QWidget* widget : root.page()->findChildren<QWidget*>()) {
            if (!widget->isVisible() || !widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()) continue;
            drawnBottom = std::max(drawnBottom, widget->mapTo(&content, QPoint(0, widget->height())).y());
        }
        // The content is never expected to be shorter than the viewport. For example, with a 640
        // viewport and a page drawn to 300, if 300 plus pageMargin stays within 640, the height
        // must lie between min(640, 328) = 328 and 688.
        const int end = std::max(area->viewport()->height(), drawnBottom + MainView::pageMargin);
        // A card's own padding and shadow lie below its last row.
        EXPECT_LE(content.height(), end + 48) << rawValue(section) << ": drawn to " << drawnBottom;
        EXPECT_GE(content.height(), std::min(end, drawnBottom + 28)) << rawValue(section);
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        writePicture(root, "scrolled-to-end-" + std::string(rawValue(section)) + ".png");
        root.hide();
    }
}

/// A value control's value, whichever kind it is.
int valueOf(const QWidget& control) {
    if (const auto* slider = qobject_cast<const QAbstractSlider*>(&control)) return slider->value();
    if (const auto* spinBox = qobject_cast<const QSpinBox*>(&control)) return spinBox->value();
    if (const auto* comboBox = qobject_cast<const QComboBox*>(&control)) return comboBox->currentIndex();
    return 0;
}

// A downward wheel turn over any visible widget of a page must change no setting. Over each value
// control it must scroll the page from the top and leave the control's value alone.
TEST_F(MainWindowTest, AWheelOverAControlWithoutFocusScrollsThePageAndChangesNothing) {
    int controlsMet = 0;
    for (MainSection section : EnumCases<MainSection>::all) {
        SCOPED_TRACE(std::string(rawValue(section)));
        MainView& root = openView(section);
        // Short, so every page scrolls.
        root.resize(940, MainView::minimumHeight);
        // A spin box and a combo box stand for the kinds of value control no page has yet.
        auto* spinBox = new QSpinBox(root.page());
        spinBox->setRange(0, 10);
        auto* comboBox = new QComboBox(root.page());
        comboBox->addItems({"one", "two", "three"});
        root.show();
        QCoreApplication::processEvents();
        settle();
        QScrollBar& scroll = *root.findChild<QScrollArea*>()->verticalScrollBar();
        // The page must be able to scroll, or the scroll check below would prove nothing.
        ASSERT_GT(scroll.maximum(), 0);
        const AppSettings before = model->settings();

        // Over any widget of the page, the wheel changes no setting.
        for (QWidget* widget : root.page()->findChildren<QWidget*>()) {
            if (!widget->isVisible()) continue;
            testing::turnWheel(*widget, -1);
            settle();
            EXPECT_EQ(model->settings(), before) << widget->metaObject()->className();
        }
        for (QWidget* control : root.page()->findChildren<QWidget*>()) {
            if (!control->isVisible() || !isValueControl(*control)) continue;
            SCOPED_TRACE(control->metaObject()->className());
            controlsMet += 1;
            // The control must not take the focus by wheel; at least one bit of Qt::WheelFocus has
            // to be missing from its policy.
            EXPECT_NE(control->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus);
            scroll.setValue(0);
            const int value = valueOf(*control);
            testing::turnWheel(*control, -1);
            settle();
            EXPECT_GT(scroll.value(), 0);
            EXPECT_EQ(valueOf(*control), value);
            EXPECT_EQ(model->settings(), before);
        }
        root.hide();
    }
    // Both of the habits' sliders and the two stand-ins on each page.
    EXPECT_GE(controlsMet, 2 + 2 * static_cast<int>(EnumCases<MainSection>::all.size()));
}

// Once the sensitivity slider has the focus, a wheel turn changes both the slider and the stored
// scare sensitivity. The test is skipped where the platform gives no focus.
TEST_F(MainWindowTest, AControlWithTheFocusTakesTheWheel) {
    MainView& root = openView(MainSection::habits);
    root.show();
    QApplication::setActiveWindow(&root);
    QSlider& slider = view->page()->findChild<HabitsSection*>()->sensitivitySlider();
    slider.setFocus();
    if (QApplication::focusWidget() != &slider) GTEST_SKIP() << "no focus on this platform";
    const double sensitivity = model->settings().habits.scareSensitivity;
    const int value = slider.value();
    testing::turnWheel(slider, 1);
    settle();
    EXPECT_NE(slider.value(), value);
    EXPECT_NE(model->settings().habits.scareSensitivity, sensitivity);
}

// The first show opens the General page and refreshes permissions and autostart once each. A
// second show keeps the same view and only switches the page. Closing the window marks onboarding
// complete, and the view is gone after the next loop turn. A new controller reads the stored frame
// back, fitted to the visible screen area.
TEST_F(MainWindowTest, TheWindowOpensOnAPageKeepsItsFrameAndClosingCompletesOnboarding) {
    controller = makeController();
    controller->show(MainSection::general);
    ASSERT_NE(controller->mainView(), nullptr);
    // The offscreen screen may be smaller than the default frame: the fitted width decides.
    EXPECT_EQ(controller->mainView()->pageWidth(), pageWidth(controller->window().width() - 214));
    EXPECT_EQ(permissionRefreshes, 1);
    EXPECT_EQ(bench.autostart->refreshes, 1);
    EXPECT_NE(controller->mainView()->page()->findChild<GeneralSection*>(), nullptr);

    // A second show only switches the page.
    MainView* root = controller->mainView();
    controller->show(MainSection::about);
    EXPECT_EQ(controller->mainView(), root);
    EXPECT_NE(dynamic_cast<AboutSection*>(root->page()), nullptr);

    // The frame is read back after setting, so the comparison below uses whatever the controller
    // actually kept.
    controller->setFrame({40, 60, 900, 640});
    const WindowFrame moved = controller->frame();
    EXPECT_FALSE(model->settings().general.hasCompletedOnboarding);
    controller->window().close();
    EXPECT_TRUE(model->settings().general.hasCompletedOnboarding);
    bench.loop.runPending();
    EXPECT_EQ(controller->mainView(), nullptr);

    // Reopened by a new controller (a new start), the frame comes back.
    controller = makeController();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const double screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    // The y value is measured from the screen's bottom edge. For example, a 1080-high screen with
    // an available area at y 25 and 1055 high gives y = 1080 - 1080 = 0.
    const WindowFrame visible{double(available.x()), screenHeight - (available.y() + available.height()),
                              double(available.width()), double(available.height())};
    EXPECT_EQ(controller->frame(), fitToScreen(moved, visible, MainWindowController::minimumSize).frame);
    controller->show(MainSection::general);
    EXPECT_EQ(controller->mainView()->pageWidth(), pageWidth(controller->window().width() - 214));
}

// A QLineEdit is added to the page and given the focus again after the window is activated; the
// test is skipped if it still lacks the focus. endEditingIfOutsideField keeps the focus when
// handed the field itself and takes it away when handed the sidebar.
TEST_F(MainWindowTest, AClickOutsideTheEditedFieldCommitsIt) {
    controller = makeController();
    controller->show(MainSection::general);
    auto* field = new QLineEdit(controller->mainView()->page());
    field->show();
    field->setFocus();
    QApplication::setActiveWindow(&controller->window());
    field->setFocus();
    if (QApplication::focusWidget() != field) GTEST_SKIP() << "no focus on this platform";
    controller->endEditingIfOutsideField(field);
    EXPECT_EQ(QApplication::focusWidget(), field);
    controller->endEditingIfOutsideField(&controller->mainView()->sidebar());
    EXPECT_NE(QApplication::focusWidget(), field);
}

using PicturesOfTheMainWindow = MainWindowTest;

// Saves the whole window at 940 by 700, then the page on its own at 670 wide. Its height comes
// from heightForWidth, or from the size hint when heightForWidth gives no positive height.
TEST_F(PicturesOfTheMainWindow, TheGeneralAndAboutPages) {
    for (MainSection section : {MainSection::general, MainSection::about}) {
        MainView& root = openView(section);
        root.resize(940, 700);
        root.layout()->activate();
        writePicture(root, std::string("window-") + std::string(rawValue(section)) + ".png");
        // The whole page, unscrolled.
        QWidget& page = *root.page();
        page.resize(670, page.heightForWidth(670) > 0 ? page.heightForWidth(670) : page.sizeHint().height());
        writePicture(page, std::string("page-") + std::string(rawValue(section)) + ".png");
    }
}

} // namespace
} // namespace grubin

#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/MainMenu.hpp"
#include "Foundation/Calendar.hpp"
#include "Foundation/MainLoop.hpp"
#include "Foundation/Signal.hpp"
#include "Platform/System/StatisticsService.hpp"

class QObject;

namespace grubin {

class AnimationDriver;
class AppModel;
class CallDetector;
class DefaultApplication;
class DesktopFileManager;
class DesktopBinController;
class DesktopTrashSettings;
class FocusFilterBridge;
class TrashAccessGuide;
class GatheringSiteProvider;
class HotKeyService;
class HouseLedger;
class InfestationController;
class InfestationOverlay;
class KeyValueStoring;
class AutostartService;
class MainWindowController;
class PermissionCenter;
class PestControlSounds;
class QtAlertPresenter;
class QtScreenSource;
class ReportingKeyValueStore;
class SettingsStore;
class StatusItemController;
class ScreenChangeNotifier;
class TrashActions;
class TrashMonitor;
class TrashLocationResolver;
class UpdateService;
class VolumeMountWatcher;
class X11Connection;
class X11ClientWindowSource;
class X11PointerLocator;
struct SaveFailure;

/// Builds and owns the program's object graph: every service in a fixed order, the application
/// model that uses them, and the windows that show the model. It is the one owner of each: the
/// model and the windows reach what they use by reference. It starts the services that run on
/// their own, turns links into the model's commands, shows the main window on request and, at
/// the end, writes the settings and stops the monitors. Made once, after the Qt application, and
/// kept until the process ends. Main thread only.
class AppEnvironment {
public:
    /// Writes one line to the system log.
    using Log = std::function<void(const std::string& line)>;

    /// Builds everything, in order. The main loop must outlive the environment. `terminate` asks
    /// for the program's end (the model's Quit).
    AppEnvironment(MainLoop& mainLoop, std::function<void()> terminate, Log log = {});
    ~AppEnvironment();
    AppEnvironment(const AppEnvironment&) = delete;
    AppEnvironment& operator=(const AppEnvironment&) = delete;

    AppModel& model() const { return *model_; }

    /// Starts the monitors, the site provider, the updates and the statistics, reads the
    /// desktop's quiet mode, and shows the main window when the start rules ask for it.
    void start(bool launchedAtLogin);
    /// Performs every link that is a command, in order; logs the others.
    void handle(const std::vector<std::string>& links);
    /// The main window on the overview page.
    void showMainWindow();
    /// The main window on the general page.
    void showSettings();
    /// Books what an emptying still under way has freed and stops it, closes the main window
    /// (which keeps its frame), writes the settings at once (even with no save pending) and every
    /// record whose last save failed, waits for the settings' writer to finish every save and for
    /// the login item's changes, and stops the monitors.
    void stop();

    /// Shows the main menu in the main window.
    void setMainMenu(const std::vector<MainMenu::Menu>& menus, const std::function<void(MenuAction)>& perform,
                     const std::function<bool(MenuAction)>& isEnabled);
    /// Whether the update service can check for updates now.
    bool canCheckForUpdates() const;
    bool isMainWindowVisible() const;
    /// Whether the tray shows the program's icon.
    bool isStatusItemShown() const;

private:
    void watchDesktop();
    void makeSettings();
    void keepLanguage();
    void makeTrash();
    void makeRules();
    void makePermissions();
    void makeOpeners();
    void makeGatheringSite();
    void makeOverlay();
    void makeSystemServices();
    void makeModel(std::function<void()> terminate);
    void makeMainWindow();
    void makeStatusItem();
    void makeDesktopBin();
    void startStatistics();

    MainLoop& mainLoop_;
    Log log_;
    StatisticsService statistics_;
    Connection languageSubscription_;
    Connection statisticsSubscription_;
    const Calendar calendar_ = Calendar::current();
    std::filesystem::path homeTrash_;

    // What the services read the desktop through; they outlive the services.
    Signal<> becameActive_;
    Signal<> volumesChanged_;
    std::unique_ptr<QObject> applicationStateWatch_;
    std::unique_ptr<QtScreenSource> screens_;
    std::unique_ptr<ScreenChangeNotifier> screenChanges_;
    std::shared_ptr<X11Connection> x11_;
    std::unique_ptr<X11ClientWindowSource> clientWindows_;
    std::unique_ptr<X11PointerLocator> pointer_;
    std::unique_ptr<VolumeMountWatcher> volumeWatcher_;
    std::unique_ptr<DesktopTrashSettings> desktopTrashSettings_;
    std::shared_ptr<KeyValueStoring> defaults_;
    /// The defaults as they tell their failures; none without a settings folder.
    ReportingKeyValueStore* reportingDefaults_ = nullptr;
    /// Why the settings are not being saved; kept by the defaults, none without a settings folder.
    const Observable<std::optional<SaveFailure>>* saveFailure_ = nullptr;

    // The services the model uses, in the model's order. Those made by their own `make` are held
    // by shared pointers, since their work in the background holds them weakly; nothing else
    // holds them strongly.
    std::unique_ptr<SettingsStore> settingsStore_;
    std::shared_ptr<TrashMonitor> trashMonitor_;
    std::unique_ptr<InfestationController> infestation_;
    std::shared_ptr<PermissionCenter> permissions_;
    std::unique_ptr<QtAlertPresenter> alerts_;
    std::unique_ptr<DefaultApplication> webPages_;
    std::shared_ptr<DesktopFileManager> fileManager_;
    std::unique_ptr<AutostartService> autostart_;
    std::shared_ptr<GatheringSiteProvider> siteProvider_;
    std::shared_ptr<InfestationOverlay> overlay_;
    std::unique_ptr<UpdateService> updates_;
    std::unique_ptr<HouseLedger> ledger_;
    std::shared_ptr<CallDetector> calls_;
    std::shared_ptr<TrashActions> trashActions_;
    std::unique_ptr<HotKeyService> hotKey_;
    std::unique_ptr<FocusFilterBridge> focusFilter_;
    std::shared_ptr<PestControlSounds> sounds_;

    std::unique_ptr<AppModel> model_;
    Connection desktopTrashSettingsWatch_;
    std::unique_ptr<AnimationDriver> animations_;
    std::unique_ptr<TrashAccessGuide> trashAccessGuide_;
    std::unique_ptr<MainWindowController> mainWindow_;
    std::unique_ptr<StatusItemController> statusItem_;
    std::unique_ptr<DesktopBinController> desktopBin_;
};

} // namespace grubin

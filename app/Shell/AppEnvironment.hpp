#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Model/MainMenu.hpp"
#include "Foundation/MainLoop.hpp"
#include "Foundation/Signal.hpp"
#include "Platform/System/StatisticsService.hpp"

class QObject;

namespace grubin {

class AnimationDriver;
class AppModel;
class DesktopBinController;
class DesktopTrashSettings;
class TrashAccessGuide;
class GatheringSiteProvider;
class KeyValueStoring;
class MainWindowController;
class PermissionCenter;
class QtScreenSource;
class StatusItemController;
class ScreenChangeNotifier;
class TrashMonitor;
class TrashLocationResolver;
class UpdateService;
class VolumeMountWatcher;
class X11Connection;
class X11ClientWindowSource;
class X11PointerLocator;

/// Builds and owns the program's object graph: every service in a fixed order, the application
/// model that holds them, and the windows that show the model. It starts the services that run
/// on their own, turns links into the model's commands, shows the main window on request and,
/// at the end, writes the settings and stops the monitors. Made once, after the Qt application,
/// and kept until the process ends. Main thread only.
class AppEnvironment {
public:
    /// Writes one line to the system log.
    using Log = std::function<void(const std::string& line)>;

    /// The construction steps, in order. The main loop must outlive the environment. `terminate`
    /// asks for the program's end (the model's Quit).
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
    /// Closes the main window (which keeps its frame), writes the settings at once (even with no
    /// save pending) and stops the monitors.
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
    void startStatistics();

    MainLoop& mainLoop_;
    Log log_;
    StatisticsService statistics_;
    Connection languageSubscription_;
    Connection statisticsSubscription_;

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
    Connection desktopTrashSettingsWatch_;
    std::shared_ptr<KeyValueStoring> defaults_;

    // The services the environment starts and stops; the model holds them all.
    std::shared_ptr<TrashMonitor> trashMonitor_;
    std::shared_ptr<PermissionCenter> permissions_;
    std::shared_ptr<GatheringSiteProvider> siteProvider_;
    std::shared_ptr<UpdateService> updates_;

    std::shared_ptr<AppModel> model_;
    std::unique_ptr<AnimationDriver> animations_;
    std::unique_ptr<TrashAccessGuide> diskAccessGuide_;
    std::unique_ptr<MainWindowController> mainWindow_;
    std::unique_ptr<StatusItemController> statusItem_;
    std::unique_ptr<DesktopBinController> desktopBin_;
};

} // namespace grubin

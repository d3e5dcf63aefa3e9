#include "Shell/AppEnvironment.hpp"

#include <pwd.h>
#include <syslog.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QMenuBar>

#include <cstdio>
#include <cstdlib>

#include "Model/AppLaunch.hpp"
#include "Model/AppModel.hpp"
#include "Shell/MainMenuBar.hpp"
#include "Shell/QtAlertPresenter.hpp"
#include "Foundation/Calendar.hpp"
#include "Foundation/SignalStream.hpp"
#include "Infestation/HouseLedger.hpp"
#include "Infestation/InfestationController.hpp"
#include "Platform/Display/PowerState.hpp"
#include "Platform/Display/QtScreenSource.hpp"
#include "Platform/Display/ScreenChangeNotifier.hpp"
#include "Platform/Display/SystemPowerSource.hpp"
#include "Platform/Panel/PanelTrashLocator.hpp"
#include "Platform/Panel/GatheringSiteProvider.hpp"
#include "Platform/Input/CursorTracker.hpp"
#include "Platform/Input/HotKeyService.hpp"
#include "Platform/Input/X11ClickMonitor.hpp"
#include "Platform/Input/X11HotKeyGrabber.hpp"
#include "Platform/Input/X11PointerLocator.hpp"
#include "Platform/Permissions/PermissionCenter.hpp"
#include "Platform/System/CallDetector.hpp"
#include "Platform/System/CameraDevices.hpp"
#include "Platform/System/FileManager.hpp"
#include "Platform/System/DesktopTrashSettings.hpp"
#include "Platform/System/FocusFilter.hpp"
#include "Platform/System/GnomeDoNotDisturb.hpp"
#include "Platform/System/AutostartService.hpp"
#include "Platform/System/MixedCuePlayback.hpp"
#include "Platform/System/PestControlSounds.hpp"
#include "Platform/System/PulseMicrophones.hpp"
#include "Platform/System/SystemSound.hpp"
#include "Platform/System/TrashActions.hpp"
#include "Platform/System/UpdateService.hpp"
#include "Platform/Windows/WindowSurfaceProvider.hpp"
#include "Platform/Windows/X11ClientWindowSource.hpp"
#include "Platform/X11/X11Connection.hpp"
#include "Overlay/DesktopOverlay.hpp"
#include "Overlay/GarbageTruckShows.hpp"
#include "Overlay/X11OverlayDisplay.hpp"
#include "Settings/FileKeyValueStore.hpp"
#include "Settings/InMemoryKeyValueStore.hpp"
#include "Settings/ReportingKeyValueStore.hpp"
#include "Settings/SettingsStore.hpp"
#include "Support/Localization/L10n.hpp"
#include "Support/Localization/SystemTextLanguage.hpp"
#include "Trash/TrashInfo.hpp"
#include "Trash/TrashLocationResolver.hpp"
#include "Trash/TrashMonitor.hpp"
#include "Trash/TrashScanner.hpp"
#include "UI/Components/StinkMeter.hpp"
#include "Trash/VolumeMountWatcher.hpp"
#include "UI/DesktopBin/DesktopBinController.hpp"
#include "UI/MainWindow/MainView.hpp"
#include "UI/MainWindow/MainWindowController.hpp"
#include "UI/MenuBar/StatusItemController.hpp"
#include "UI/Onboarding/TrashAccessGuide.hpp"
#include "UI/Theme/Animation.hpp"

namespace grubin {

namespace {

constexpr TimeInterval settingsSaveDelay = 0.4;
constexpr TimeInterval trashPollInterval = 45;
/// The model settles mount changes itself; the watcher hands each one on.
constexpr TimeInterval volumeNoticeDelay = 0;

std::filesystem::path homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) return entry->pw_dir;
    return "/";
}

void tellOnStandardError(const std::string& line) { std::fprintf(stderr, "Grubin: %s\n", line.c_str()); }

/// The user defaults: one file per key in the program's settings folder, whose failures the user
/// is told of; without a home folder, kept in memory for this run only.
std::shared_ptr<KeyValueStoring> userDefaults(std::shared_ptr<const Observable<std::optional<SaveFailure>>>& saveFailure) {
    if (const auto folder = FileKeyValueStore::defaultFolder()) {
        auto reporting = std::make_shared<ReportingKeyValueStore>(std::make_shared<FileKeyValueStore>(*folder),
                                                                  folder->string(), tellOnStandardError);
        saveFailure = std::shared_ptr<const Observable<std::optional<SaveFailure>>>(reporting, &reporting->saveFailure());
        return reporting;
    }
    tellOnStandardError("no home folder; the settings last only until the program ends");
    return std::make_shared<InMemoryKeyValueStore>();
}

void systemLog(const std::string& line) { ::syslog(LOG_NOTICE, "%s", line.c_str()); }

Clock systemClock() {
    return [] { return Date::systemNow(); };
}

} // namespace

AppEnvironment::AppEnvironment(MainLoop& mainLoop, std::function<void()> terminate, Log log)
    : mainLoop_(mainLoop), log_(log ? std::move(log) : Log(systemLog)) {
    // Step 1, the statistics service, is a field made before this body runs.
    screens_ = std::make_unique<QtScreenSource>();
    screenChanges_ = std::make_unique<ScreenChangeNotifier>();
    applicationStateWatch_ = std::make_unique<QObject>();
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, applicationStateWatch_.get(),
                     [this](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive) becameActive_.emit();
                     });
    x11_ = X11Connection::open();
    clientWindows_ = std::make_unique<X11ClientWindowSource>(x11_);
    pointer_ = std::make_unique<X11PointerLocator>(x11_, *screens_);
    volumeWatcher_ = std::make_unique<VolumeMountWatcher>(mainLoop_, [this] { volumesChanged_.emit(); }, volumeNoticeDelay);
    volumeWatcher_->start();

    // 2. The settings store over the user defaults.
    std::shared_ptr<const Observable<std::optional<SaveFailure>>> saveFailure;
    defaults_ = userDefaults(saveFailure);
    auto settingsStore = std::make_shared<SettingsStore>(defaults_, mainLoop_, settingsSaveDelay);
    // 3. The interface language, before anything that shows text exists.
    L10n::setLanguage(settingsStore->settings().general.language);
    // The stink meter's numerals follow the language the desktop libraries were given at the
    // last start, so they are read before step 4 keeps this start's choice.
    StinkMeter::setNumerals(
        StinkMeterNumerals::forLanguage(L10n::systemTextLanguage(*defaults_, processEnvironment())));
    // 4. The chosen language kept for the texts the desktop libraries draw.
    languageSubscription_ = Stream<AppSettings>([&store = *settingsStore](Stream<AppSettings>::Slot slot) {
                                return store.subscribe(std::move(slot));
                            })
                                .map([](const AppSettings& settings) { return settings.general.language; })
                                .removeDuplicates()
                                .sink([defaults = defaults_](const AppLanguage& language) {
                                    L10n::persistForSystemText(language, *defaults);
                                });
    const AppSettings& settings = settingsStore->settings();

    // 5-7. The Trash: resolved afresh at each rebuild, so mounts are read anew; measured on the
    // home folder's volume; watched, but not started yet.
    const auto home = homeFolder();
    const Calendar calendar = Calendar::current();
    auto scanner = std::make_shared<TrashScanner>(home, localTimeConverter(calendar));
    trashMonitor_ = TrashMonitor::make(
        settings.general.trashLocations,
        [](const TrashLocationOptions& options) { return TrashLocationResolver::forCurrentUser().resolve(options); },
        scanner, trashPollInterval, mainLoop_, systemClock());
    // 8. The rules.
    auto infestation = std::make_shared<InfestationController>(settings, defaults_, systemClock(), calendar);
    // 9. The permissions.
    const auto homeTrash = TrashLocationResolver::forCurrentUser().homeTrashPath();
    permissions_ = PermissionCenter::make(homeTrash, mainLoop_, &becameActive_);
    // 10. Start at login.
    auto autostart = std::make_shared<AutostartService>();
    // 11. The gathering site, at the stored place.
    siteProvider_ = GatheringSiteProvider::make(
        std::make_unique<PanelTrashLocator>(*clientWindows_, *screens_, static_cast<std::uint32_t>(::getpid())),
        *screens_, *pointer_, mainLoop_, GatheringSiteProvider::Notices{&screenChanges_->changed(), nullptr});
    siteProvider_->setPlace(settings.habits.gatheringPlace);
    // 12. The overlay: one window per screen, asleep until guests come.
    std::shared_ptr<OverlayControlling> overlay = makeDesktopOverlay({
        .mainLoop = mainLoop_,
        .screens = *screens_,
        .screensChanged = &screenChanges_->changed(),
        .siteProvider = siteProvider_,
        // The tracker's locator reads the pointer's motion events, so it has a connection of its own.
        .cursor = std::make_unique<CursorTracker>(std::make_unique<X11PointerLocator>(X11Connection::open(), *screens_),
                                                  std::make_unique<X11ClickMonitor>(), systemMediaClock()),
        .surfaces = std::make_unique<WindowSurfaceProvider>(*clientWindows_, *screens_,
                                                            static_cast<std::uint32_t>(::getpid())),
        .power = std::make_shared<PowerState>(
            std::make_shared<SystemPowerSource>(QDBusConnection::systemBus(), mainLoop_), systemMediaClock()),
        .systemBus = QDBusConnection::systemBus(),
        .sessionBus = QDBusConnection::sessionBus(),
        .trucks = std::make_shared<GarbageTruckShows>(),
        .display = {},
    });
    // 13. Updates.
    updates_ = std::make_shared<UpdateService>();
    // 14. The ledger.
    auto ledger = std::make_shared<HouseLedger>(defaults_, systemClock(), calendar);
    // 15. The call detector, not inert.
    auto calls = CallDetector::make(mainLoop_, false, std::make_shared<CameraDevices>(),
                                    std::make_shared<PulseMicrophones>());

    // 16. The model, wired when it returns.
    FocusFilterBridge& focusFilter = FocusFilterBridge::shared();
    focusFilter.attach(GnomeDoNotDisturb::open());
    AppModel::Dependencies dependencies;
    dependencies.settingsStore = settingsStore;
    dependencies.trashMonitor = trashMonitor_;
    dependencies.infestation = infestation;
    dependencies.permissions = permissions_;
    dependencies.autostart = autostart;
    dependencies.siteProvider = siteProvider_;
    dependencies.overlay = overlay;
    dependencies.updates = updates_;
    dependencies.ledger = ledger;
    dependencies.calls = calls;
    dependencies.trashActions = TrashActions::make(mainLoop_, localTimeConverter(calendar),
                                                   std::make_shared<DesktopSystemSound>(mainLoop_),
                                                   std::make_shared<DesktopFileManager>());
    auto hotKey = std::make_shared<HotKeyService>(mainLoop_, X11HotKeyGrabber::open());
    dependencies.hotKey = hotKey;
    // The bridge is the program's one for its whole run.
    dependencies.focusFilter = std::shared_ptr<FocusFilterReading>(&focusFilter, [](FocusFilterReading*) {});
    dependencies.sounds = PestControlSounds::make(mainLoop_, std::make_shared<MixedCuePlayback>(mainLoop_));
    dependencies.alerts = std::make_shared<QtAlertPresenter>();
    dependencies.becameActive = &becameActive_;
    dependencies.volumesChanged = &volumesChanged_;
    dependencies.saveFailure = saveFailure;
    desktopTrashSettings_ = DesktopTrashSettings::open();
    dependencies.readDesktopTrashRetention = [settings = desktopTrashSettings_.get()] {
        return settings ? settings->retentionDays() : std::nullopt;
    };
    dependencies.terminate = std::move(terminate);
    dependencies.homeTrashPath = [homeTrash] { return homeTrash; };
    dependencies.calendar = calendar;
    model_ = AppModel::make(std::move(dependencies), mainLoop_);
    if (desktopTrashSettings_) {
        desktopTrashSettingsWatch_ = desktopTrashSettings_->watch([model = std::weak_ptr<AppModel>(model_)] {
            if (auto shared = model.lock()) shared->refreshDesktopTrashRetention();
        });
    }

    // 17. The main window, made hidden; the model holds the services its rows reach.
    std::weak_ptr<PermissionCenter> weakPermissions = permissions_;
    animations_ = std::make_unique<AnimationDriver>(mainLoop_);
    diskAccessGuide_ = std::make_unique<TrashAccessGuide>(mainLoop_, homeTrash);
    mainWindow_ = std::make_unique<MainWindowController>(MainWindowController::Dependencies{
        .model = model_,
        .mainLoop = &mainLoop_,
        .animations = animations_.get(),
        .frameStore = defaults_.get(),
        .refreshPermissions =
            [weakPermissions] {
                if (auto permissions = weakPermissions.lock()) permissions->refresh();
            },
        .services = GeneralServices{autostart.get(), permissions_.get(), updates_.get(), hotKey.get(), {},
                                    diskAccessGuide_.get()},
    });
    // 18. The status item, shown as the settings say; it gives the model its anchor.
    std::weak_ptr<UpdateService> weakUpdates = updates_;
    statusItem_ = std::make_unique<StatusItemController>(StatusItemController::Dependencies{
        .panel =
            {
                .model = model_,
                .services =
                    {
                        .mainLoop = &mainLoop_,
                        .animations = animations_.get(),
                        .clock = systemClock(),
                        .pendingVersion =
                            [weakUpdates] {
                                auto updates = weakUpdates.lock();
                                return updates ? updates->pendingVersion().value() : std::nullopt;
                            },
                        .beginDiskAccessGuide =
                            [guide = diskAccessGuide_.get(), weakPermissions] {
                                if (auto permissions = weakPermissions.lock()) guide->begin(*permissions);
                            },
                    },
                .screens = screens_.get(),
                .refreshPermissions =
                    [weakPermissions] {
                        if (auto permissions = weakPermissions.lock()) permissions->refresh();
                    },
                .hasCompositor = [x11 = std::weak_ptr<X11Connection>(x11_)] {
                    auto connection = x11.lock();
                    return connection && connection->hasCompositingManager();
                },
                .pointer = {},
            },
        .hasTrayHost = {},
    });
    // 19-20. The desktop bin, and its frame for the gathering site.
    desktopBin_ = std::make_unique<DesktopBinController>(DesktopBinController::Setup{
        .model = model_,
        .mainLoop = mainLoop_,
        .screens = *screens_,
        .screensChanged = &screenChanges_->changed(),
        .display = X11OverlayDisplay::open(),
    });
    siteProvider_->setDesktopBinFrame(desktopBin_->frameReader());
    if (desktopBin_->frame()) siteProvider_->refresh(true);
    // 21. Pages open in the main window.
    model_->openMainWindow = [window = mainWindow_.get()](MainSection section) { window->show(section); };
}

AppEnvironment::~AppEnvironment() {
    // The model's closure reaches the window, which goes first.
    if (model_) model_->openMainWindow = [](MainSection) {};
    statusItem_.reset();
    mainWindow_.reset();
    // The bin's frame reader reads the screens, which go before the provider.
    siteProvider_->setDesktopBinFrame({});
    desktopBin_.reset();
    diskAccessGuide_.reset();
    animations_.reset();
}

void AppEnvironment::start(bool launchedAtLogin) {
    trashMonitor_->start();
    permissions_->startMonitoring();
    siteProvider_->start();
    updates_->start();
    startStatistics();
    FocusFilterBridge::shared().refresh();
    if (AppLaunch::showsMainWindowAtStart(model_->settings(), launchedAtLogin, StatusItemController::isTrayAvailable())) {
        mainWindow_->show(MainSection::overview);
    }
}

void AppEnvironment::startStatistics() {
    SettingsStore& store = model_->settingsStore();
    statisticsSubscription_ = Stream<AppSettings>([&store](Stream<AppSettings>::Slot slot) {
                                  return store.subscribe(std::move(slot));
                              })
                                  .map([](const AppSettings& settings) { return settings.general.anonymousStatistics; })
                                  .removeDuplicates()
                                  .dropFirst()
                                  .sink([this](const bool& enabled) { statistics_.setEnabled(enabled); });
    statistics_.start(model_->settings().general.anonymousStatistics);
}

void AppEnvironment::handle(const std::vector<std::string>& links) {
    AppLaunch::handleLinks(
        links, [this](const AutomationCommand& command) { model_->perform(command); }, log_);
}

void AppEnvironment::showMainWindow() { mainWindow_->show(MainSection::overview); }

void AppEnvironment::showSettings() { mainWindow_->show(MainSection::general); }

void AppEnvironment::stop() {
    // Closed as on Quit, which keeps its frame and what is being typed; an end without the event
    // loop (the X server gone) has not closed it.
    if (mainWindow_->window().isVisible()) mainWindow_->window().close();
    model_->settingsStore().flush();
    trashMonitor_->stop();
    permissions_->stopMonitoring();
    siteProvider_->stop();
}

void AppEnvironment::setMainMenu(const std::vector<MainMenu::Menu>& menus,
                                 const std::function<void(MenuAction)>& perform,
                                 const std::function<bool(MenuAction)>& isEnabled) {
    QMenuBar* bar = MainMenuBar::make(menus, perform, isEnabled, &mainWindow_->window());
    // Without a tray host the status menu's commands are reached from the main window's menu bar.
    statusItem_->offerMenuIn(*bar);
    mainWindow_->setMenuBar(bar);
}

bool AppEnvironment::canCheckForUpdates() const { return updates_->canCheckForUpdates().value(); }

bool AppEnvironment::isMainWindowVisible() const { return mainWindow_->window().isVisible(); }

bool AppEnvironment::isStatusItemShown() const { return statusItem_->isShown(); }

} // namespace grubin

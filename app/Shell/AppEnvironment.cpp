#include "Shell/AppEnvironment.hpp"

#include <fontconfig/fontconfig.h>
#include <pwd.h>
#include <syslog.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QMenuBar>

#include <cstdio>
#include <cstdlib>

#include "Model/AppLaunch.hpp"
#include "Model/AppModel.hpp"
#include "Model/OpeningFailure.hpp"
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
#include "Platform/System/DefaultApplication.hpp"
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
#include "Settings/WriteBehindKeyValueStore.hpp"
#include "Support/Localization/L10n.hpp"
#include "Trash/TrashInfo.hpp"
#include "Trash/TrashLocationResolver.hpp"
#include "Trash/TrashMonitor.hpp"
#include "Trash/TrashScanner.hpp"
#include "Trash/VolumeMountWatcher.hpp"
#include "Trash/VolumeTrashSearch.hpp"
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

/// The user defaults: one file per key in the program's settings folder, written off the main
/// thread, whose failures the user is told of (through `reporting`, which the defaults are);
/// without a home folder, kept in memory for this run only.
std::shared_ptr<KeyValueStoring> userDefaults(MainLoop& mainLoop, ReportingKeyValueStore*& reporting) {
    if (const auto folder = FileKeyValueStore::defaultFolder()) {
        auto defaults = std::make_shared<ReportingKeyValueStore>(
            std::make_shared<WriteBehindKeyValueStore>(std::make_shared<FileKeyValueStore>(*folder), mainLoop),
            folder->string(), tellOnStandardError);
        reporting = defaults.get();
        return defaults;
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
    watchDesktop();
    makeSettings();
    keepLanguage();
    makeTrash();
    makeRules();
    makePermissions();
    makeOpeners();
    autostart_ = std::make_unique<AutostartService>(mainLoop_, AutostartService::currentUserPlaces(),
                                                    AutostartService::defaultLauncherAppID, fileManager_);
    makeGatheringSite();
    makeOverlay();
    updates_ = std::make_unique<UpdateService>();
    ledger_ = std::make_unique<HouseLedger>(defaults_, systemClock(), calendar_);
    makeSystemServices();
    makeModel(std::move(terminate));
    makeMainWindow();
    makeStatusItem();
    makeDesktopBin();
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
    trashAccessGuide_.reset();
    animations_.reset();
}

/// The screens, the program's activation, the X server and the mounted volumes.
void AppEnvironment::watchDesktop() {
    // Fonts are found once: fontconfig would otherwise look at its files in the config folder
    // again as text is drawn, on the main thread, which waits as long as that disk does not answer.
    FcConfigSetRescanInterval(FcConfigGetCurrent(), 0);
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
}

/// The settings store over the user defaults, and the interface language, before anything that
/// shows text exists.
void AppEnvironment::makeSettings() {
    defaults_ = userDefaults(mainLoop_, reportingDefaults_);
    if (reportingDefaults_) saveFailure_ = &reportingDefaults_->saveFailure();
    settingsStore_ = std::make_unique<SettingsStore>(defaults_, mainLoop_, settingsSaveDelay);
    L10n::setLanguage(settingsStore_->settings().general.language);
}

/// The chosen language kept for the texts the desktop libraries draw.
void AppEnvironment::keepLanguage() {
    languageSubscription_ = Stream<AppSettings>([&store = *settingsStore_](Stream<AppSettings>::Slot slot) {
                                return store.subscribe(std::move(slot));
                            })
                                .map([](const AppSettings& settings) { return settings.general.language; })
                                .removeDuplicates()
                                .sink([defaults = defaults_](const AppLanguage& language) {
                                    L10n::persistForSystemText(language, *defaults);
                                });
}

/// The Trash: resolved afresh at each rebuild, so mounts are read anew, the other volumes looked
/// at and measured off the main thread, each in its own line; the capacity read on the home
/// folder's volume; watched, but not started yet.
void AppEnvironment::makeTrash() {
    trashMonitor_ = TrashMonitor::make(
        settingsStore_->settings().general.trashLocations,
        [](TrashLocationOptions options) {
            options.includeExternalVolumes = false;
            return TrashLocationResolver::forCurrentUser().resolve(options);
        },
        [home = homeFolder(), toDate = localTimeConverter(calendar_)] {
            return std::make_shared<TrashScanner>(home, toDate);
        },
        trashPollInterval, mainLoop_, systemClock(), VolumeTrashSearch::forCurrentUser());
}

void AppEnvironment::makeRules() {
    infestation_ = std::make_unique<InfestationController>(settingsStore_->settings(), defaults_, systemClock(), calendar_);
}

void AppEnvironment::makePermissions() {
    homeTrash_ = TrashLocationResolver::forCurrentUser().homeTrashPath();
    permissions_ = PermissionCenter::make(homeTrash_, mainLoop_, &becameActive_);
}

/// The alerts, and what opens folders and web pages, telling the user when nothing could.
void AppEnvironment::makeOpeners() {
    alerts_ = std::make_unique<QtAlertPresenter>();
    webPages_ = std::make_unique<DefaultApplication>();
    fileManager_ = std::make_shared<DesktopFileManager>(
        QDBusConnection::sessionBus(), DesktopFileManager::OpenUri{},
        [alerts = alerts_.get()](const std::filesystem::path& folder) {
            alerts->notify(openingFailedNotice(OpenedPlace::folder, folder.string()));
        });
}

/// The gathering site, at the stored place.
void AppEnvironment::makeGatheringSite() {
    siteProvider_ = GatheringSiteProvider::make(
        std::make_unique<PanelTrashLocator>(*clientWindows_, *screens_, static_cast<std::uint32_t>(::getpid())),
        *screens_, *pointer_, mainLoop_, GatheringSiteProvider::Notices{&screenChanges_->changed(), nullptr});
    siteProvider_->setPlace(settingsStore_->settings().habits.gatheringPlace);
}

/// The overlay: one window per screen, asleep until guests come.
void AppEnvironment::makeOverlay() {
    overlay_ = makeDesktopOverlay({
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
}

/// The call detector (not inert), the desktop's quiet mode, the Trash's actions, the hot key and
/// the tools' sounds.
void AppEnvironment::makeSystemServices() {
    calls_ = CallDetector::make(mainLoop_, false, std::make_shared<CameraDevices>(), std::make_shared<PulseMicrophones>());
    focusFilter_ = std::make_unique<FocusFilterBridge>();
    focusFilter_->attach(GnomeDoNotDisturb::open());
    trashActions_ = TrashActions::make(mainLoop_, localTimeConverter(calendar_),
                                       std::make_shared<DesktopSystemSound>(mainLoop_), fileManager_);
    hotKey_ = std::make_unique<HotKeyService>(mainLoop_, X11HotKeyGrabber::open());
    sounds_ = PestControlSounds::make(mainLoop_, std::make_shared<MixedCuePlayback>(mainLoop_));
}

/// The model over every service, wired when it returns; it follows the desktop's own Trash
/// cleaning settings.
void AppEnvironment::makeModel(std::function<void()> terminate) {
    desktopTrashSettings_ = DesktopTrashSettings::open();
    model_ = AppModel::make(
        {
            .settingsStore = *settingsStore_,
            .trashMonitor = *trashMonitor_,
            .infestation = *infestation_,
            .permissions = *permissions_,
            .autostart = *autostart_,
            .siteProvider = *siteProvider_,
            .overlay = *overlay_,
            .updates = *updates_,
            .ledger = *ledger_,
            .calls = *calls_,
            .trashActions = *trashActions_,
            .hotKey = *hotKey_,
            .focusFilter = *focusFilter_,
            .sounds = *sounds_,
            .alerts = *alerts_,
            .becameActive = &becameActive_,
            .volumesChanged = &volumesChanged_,
            .saveFailure = saveFailure_,
            .readDesktopTrashRetention = [settings = desktopTrashSettings_.get()] {
                return settings ? settings->retentionDays() : std::nullopt;
            },
            .terminate = std::move(terminate),
            .homeTrashPath = [homeTrash = homeTrash_] { return homeTrash; },
            .appClock = {},
            .systemClock = {},
            .calendar = calendar_,
        },
        mainLoop_);
    if (desktopTrashSettings_) {
        desktopTrashSettingsWatch_ = desktopTrashSettings_->watch([&model = *model_] { model.refreshDesktopTrashRetention(); });
    }
}

/// The main window, made hidden.
void AppEnvironment::makeMainWindow() {
    animations_ = std::make_unique<AnimationDriver>(mainLoop_);
    trashAccessGuide_ = std::make_unique<TrashAccessGuide>(mainLoop_, homeTrash_);
    mainWindow_ = std::make_unique<MainWindowController>(MainWindowController::Dependencies{
        .model = *model_,
        .mainLoop = &mainLoop_,
        .animations = animations_.get(),
        .frameStore = defaults_.get(),
        .refreshPermissions = [permissions = permissions_.get()] { permissions->refresh(); },
        .services = GeneralServices{autostart_.get(), permissions_.get(), updates_.get(), hotKey_.get(), {},
                                    trashAccessGuide_.get(),
                                    [opener = webPages_.get(), alerts = alerts_.get()](const std::string& address) {
                                        opener->open(address, [alerts, address] {
                                            alerts->notify(openingFailedNotice(OpenedPlace::webPage, address));
                                        });
                                    }},
    });
}

/// The status item, shown as the settings say; it gives the model its anchor.
void AppEnvironment::makeStatusItem() {
    statusItem_ = std::make_unique<StatusItemController>(StatusItemController::Dependencies{
        .panel =
            {
                .model = *model_,
                .services =
                    {
                        .mainLoop = &mainLoop_,
                        .animations = animations_.get(),
                        .clock = systemClock(),
                        .pendingVersion = [updates = updates_.get()] { return updates->pendingVersion().value(); },
                        .beginTrashAccessGuide =
                            [guide = trashAccessGuide_.get(), permissions = permissions_.get()] {
                                guide->begin(*permissions);
                            },
                    },
                .screens = screens_.get(),
                .refreshPermissions = [permissions = permissions_.get()] { permissions->refresh(); },
                .hasCompositor = [x11 = x11_.get()] { return x11 && x11->hasCompositingManager(); },
                .pointer = {},
            },
        .hasTrayHost = {},
    });
}

/// The desktop bin, and its frame for the gathering site.
void AppEnvironment::makeDesktopBin() {
    desktopBin_ = std::make_unique<DesktopBinController>(DesktopBinController::Setup{
        .model = *model_,
        .mainLoop = mainLoop_,
        .screens = *screens_,
        .screensChanged = &screenChanges_->changed(),
        .display = X11OverlayDisplay::open(),
    });
    siteProvider_->setDesktopBinFrame(desktopBin_->frameReader());
    if (desktopBin_->frame()) siteProvider_->refresh(true);
}

void AppEnvironment::start(bool launchedAtLogin) {
    trashMonitor_->start();
    permissions_->startMonitoring();
    siteProvider_->start();
    updates_->start();
    startStatistics();
    focusFilter_->refresh();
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
    // An emptying still under way was cut short by the ending's limit: what it freed is booked.
    model_->cutEmptying();
    // Closed as on Quit, which keeps its frame and what is being typed; an end without the event
    // loop (the X server gone) has not closed it.
    if (mainWindow_->window().isVisible()) mainWindow_->window().close();
    model_->settingsStore().flush();
    // A booking or a pause whose save failed is still only in memory; the folder may take it now.
    // The ending's deadline bounds the wait for the writer.
    if (reportingDefaults_) reportingDefaults_->finishSavesAtTheEnd();
    // A switch made just before the end may still wait behind the entry's reads; the same
    // deadline bounds this wait.
    autostart_->finishChanges();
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

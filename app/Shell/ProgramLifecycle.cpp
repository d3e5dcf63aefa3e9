/*
 * Connects the Qt application to the program. `finishLaunching` builds the environment, Qt's
 * translation and the main menu, and the other calls are routed to the environment once it exists.
 * The end runs through guarded steps, each done once. `requestTermination` arms the overall
 * deadline and waits for the confirmed emptying or a timer. `endEventLoop` then arms the teardown
 * deadline and quits Qt, and `eventLoopWillEnd` stops the environment. `processWillExit` covers an
 * exit without the loop. QuitFilter sends quits from elsewhere down the same road, and `lifetime_`
 * voids tasks posted after destruction.
 */
#include "Shell/ProgramLifecycle.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QTranslator>

#include <chrono>
#include <thread>

#include "Model/AppLaunch.hpp"
#include "Model/AppModel.hpp"
#include "Model/InstanceMessage.hpp"
#include "Shell/AppEnvironment.hpp"
#include "Shell/ApplicationWindowIcon.hpp"
#include "Shell/MainMenuBar.hpp"
#include "Shell/ProcessEnd.hpp"
#include "Foundation/SignalStream.hpp"
#include "Support/Localization/L10n.hpp"

namespace grubin {

namespace {

/// The base name of Qt's own translation of its dialogs and fields for a language.
QString qtTranslationName(AppLanguage language) {
    // Three languages map to Qt's region-qualified file names. Every other language puts its raw
    // value after "qtbase_".
    switch (language) {
    case AppLanguage::simplifiedChinese: return QStringLiteral("qtbase_zh_CN");
    case AppLanguage::traditionalChinese: return QStringLiteral("qtbase_zh_TW");
    case AppLanguage::portuguese: return QStringLiteral("qtbase_pt_BR");
    default: return QStringLiteral("qtbase_") + QString::fromUtf8(rawValue(language).data(),
                                                                   static_cast<qsizetype>(rawValue(language).size()));
    }
}

/// Qt's texts in the language in force at start; like the desktop's own texts for the
/// program, they follow a change of language at the next start.
std::unique_ptr<QTranslator> installQtTranslation(AppLanguage language) {
    auto translator = std::make_unique<QTranslator>();
    // When Qt has no translation file for the language, nothing is installed and null is returned,
    // so Qt's own texts stay untranslated.
    if (!translator->load(qtTranslationName(language), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return nullptr;
    }
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

} // namespace

/// Takes the application's quit that the lifecycle did not ask for itself (the session manager's
/// end, say) and asks for the end the lifecycle's way instead.
class ProgramLifecycle::QuitFilter final : public QObject {
public:
    explicit QuitFilter(ProgramLifecycle& lifecycle) : lifecycle_(lifecycle) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only the application's Quit events are taken, and not the one endEventLoop asked for,
        // which isQuitting_ marks. Swallowing the event keeps the loop running until the end has
        // gone through requestTermination. A repeated Quit is swallowed too and changes nothing.
        if (watched != QCoreApplication::instance() || event->type() != QEvent::Quit || lifecycle_.isQuitting_) {
            return false;
        }
        lifecycle_.requestTermination();
        return true;
    }

private:
    ProgramLifecycle& lifecycle_;
};

ProgramLifecycle::ProgramLifecycle(MainLoop& mainLoop, std::vector<std::string> arguments)
    : mainLoop_(mainLoop), arguments_(std::move(arguments)), quitFilter_(std::make_unique<QuitFilter>(*this)) {
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(quitFilter_.get());
    // The filter is the connection's context, so the connection ends with it. The loop's end then
    // stops the environment with status 0.
    QObject::connect(application, &QCoreApplication::aboutToQuit, quitFilter_.get(), [this] { eventLoopWillEnd(); });
}

ProgramLifecycle::~ProgramLifecycle() {
    if (auto* application = QCoreApplication::instance()) application->removeEventFilter(quitFilter_.get());
    // The subscription goes before the environment, since it listens to that environment's model's
    // settings store.
    menuLanguageSubscription_.reset();
    environment_.reset();
    if (qtTranslator_) QCoreApplication::removeTranslator(qtTranslator_.get());
}

void ProgramLifecycle::finishLaunching() {
    if (environment_) return;
    installApplicationWindowIcon();
    environment_ = std::make_unique<AppEnvironment>(mainLoop_, [this] { requestTermination(); });
    qtTranslator_ = installQtTranslation(L10n::language());
    installMainMenu();
    // The menu is rebuilt after the change has reached every other subscriber, the model's
    // switch of the language among them.
    SettingsStore& store = environment_->model().settingsStore();
    menuLanguageSubscription_ =
        Stream<AppSettings>([&store](Stream<AppSettings>::Slot slot) { return store.subscribe(std::move(slot)); })
            .map([](const AppSettings& settings) { return settings.general.language; })
            .removeDuplicates()
            .dropFirst()
            .sink([this, alive = std::weak_ptr<int>(lifetime_)](const AppLanguage&) {
                mainLoop_.post([this, alive] {
                    // The weak pointer to lifetime_ turns a rebuild posted before the lifecycle is
                    // destroyed into nothing.
                    if (!alive.expired()) installMainMenu();
                });
            });
    environment_->start(AppLaunch::wasLaunchedAtLogin(arguments_));
    // Links the program was started with arrive like links opened later.
    std::vector<std::string> links;
    // Index 0 is the program path. Only arguments that InstanceMessage::isOwnLink accepts are
    // handed on.
    for (std::size_t index = 1; index < arguments_.size(); ++index) {
        if (InstanceMessage::isOwnLink(arguments_[index])) links.push_back(arguments_[index]);
    }
    if (!links.empty()) open(links);
}

void ProgramLifecycle::open(const std::vector<std::string>& links) {
    if (environment_) environment_->handle(links);
}

void ProgramLifecycle::reopen() {
    if (environment_) environment_->showMainWindow();
}

void ProgramLifecycle::requestTermination() {
    if (isEnding_) return;
    isEnding_ = true;
    // From here the whole end is bounded. With endingLimit at 22 s, a process still running 22 s
    // after the request ends regardless.
    armExitDeadline(endingLimit, 0);
    if (!environment_) {
        endEventLoop();
        return;
    }
    const auto endLoop = [this, alive = std::weak_ptr<int>(lifetime_)] {
        if (!alive.expired()) endEventLoop();
    };
    // Two roads lead to endLoop: the emptying's completion and a timer after confirmedWorkLimit
    // (20 s). Whichever comes first ends the loop, and isQuitting_ makes the other do nothing. If
    // the emptying finishes after 5 s, endEventLoop arms 2 s more, which brings the deadline from
    // 22 s down to 7 s.
    confirmedWorkTimer_ = mainLoop_.postAfter(confirmedWorkLimit, endLoop);
    environment_->model().finishEmptying(endLoop);
}

void ProgramLifecycle::endEventLoop() {
    if (isQuitting_) return;
    isQuitting_ = true;
    armExitDeadline(teardownLimit, 0);
    QCoreApplication::quit();
}

void ProgramLifecycle::eventLoopWillEnd(int exitStatus) {
    if (hasStopped_) return;
    hasStopped_ = true;
    // Cancelled so the timer cannot call endEventLoop once the loop is already ending.
    confirmedWorkTimer_.cancel();
    endWithin(teardownLimit, exitStatus, [this] {
        if (environment_) environment_->stop();
    });
}

void ProgramLifecycle::processWillExit(int exitStatus, const std::function<void()>& runPostedTasks) {
    // When the loop has already ended through eventLoopWillEnd, the environment has already been
    // stopped and nothing more is done.
    if (hasStopped_) return;
    armExitDeadline(endingLimit, exitStatus);
    if (environment_) {
        // Shared: a late waiter may still be told after this has given up.
        auto finished = std::make_shared<bool>(false);
        environment_->model().finishEmptying([finished] { *finished = true; });
        const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(confirmedWorkLimit);
        // No event loop runs here, so the posted tasks are run by hand every 5 ms. This goes on
        // until the emptying reports done or confirmedWorkLimit has passed.
        while (!*finished && std::chrono::steady_clock::now() < limit) {
            runPostedTasks();
            if (!*finished) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    eventLoopWillEnd(exitStatus);
}

void ProgramLifecycle::perform(MenuAction action) {
    if (!environment_) return;
    switch (action) {
    case MenuAction::showAbout: environment_->model().openMainWindow(MainSection::about); return;
    case MenuAction::checkForUpdates: environment_->model().checkForUpdates(); return;
    case MenuAction::showSettings: environment_->showSettings(); return;
    case MenuAction::terminate: requestTermination(); return;
    // Any other action goes to the desktop's standard actions, and their result is not used.
    default: MainMenuBar::performStandardAction(action); return;
    }
}

bool ProgramLifecycle::isEnabled(MenuAction action) const {
    // The second argument is false before launching has finished, and afterwards it is whether the
    // environment can check for updates.
    return MainMenu::isEnabled(action, environment_ && environment_->canCheckForUpdates());
}

void ProgramLifecycle::installMainMenu() {
    if (!environment_) return;
    // Each call installs a fresh table from MainMenu::make, with callbacks that call back into
    // this lifecycle.
    environment_->setMainMenu(
        MainMenu::make(), [this](MenuAction action) { perform(action); },
        [this](MenuAction action) { return isEnabled(action); });
}

} // namespace grubin

// The program entry: the usage and version, the render modes, the single-instance guard, the
// display, then the Qt application with its lifecycle until the event loop ends, and the process's
// end.
#include <unistd.h>

#include <xcb/xcb.h>

#include <QApplication>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "Model/AppModel.hpp"
#include "Shell/ProgramLifecycle.hpp"
#include "Shell/AppEnvironment.hpp"
#include "Shell/DisplayStallWatch.hpp"
#include "Shell/InstanceServer.hpp"
#include "Shell/ProcessEnd.hpp"
#include "Shell/ProgramUsage.hpp"
#include "Shell/QtMainLoop.hpp"
#include "Shell/RenderModes.hpp"
#include "Shell/TerminationSignals.hpp"
#include "Model/InstanceClaim.hpp"
#include "Platform/X11/DisplayConnections.hpp"
#include "Foundation/Calendar.hpp"

namespace {

constexpr const char* desktopFileName = "app.grubin.Grubin";

/// The windows are X11 windows: under Wayland the program runs through XWayland. A platform
/// without windows of its own ("offscreen", for tests) is kept when asked for.
void chooseX11Platform() {
    const char* asked = std::getenv("QT_QPA_PLATFORM");
    if (asked && std::string(asked) == "offscreen") return;
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
}

/// Whether the X display of $DISPLAY accepts a connection; Qt would abort without one.
bool canReachDisplay() {
    const char* asked = std::getenv("QT_QPA_PLATFORM");
    if (asked && std::string(asked) == "offscreen") return true;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reached = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reached;
}

/// The socket of Qt's own connection to the X server; -1 on a platform without one.
int qtDisplaySocket() {
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && x11->connection() ? xcb_get_file_descriptor(x11->connection()) : -1;
}

int run(int argc, char** argv) {
    std::vector<std::string> arguments(argv, argv + argc);
    QStringList argumentList;
    for (const auto& argument : arguments) argumentList << QString::fromLocal8Bit(argument.c_str());

    // Answered here, so neither a display nor a running copy is needed to ask.
    if (const auto exitCode = grubin::ProgramUsage::runIfRequested(arguments, std::cout, std::cerr)) return *exitCode;
    if (const auto exitCode = grubin::runRenderMode(argumentList)) return *exitCode;
    // Qt connects to the display "-display" names; so do the program's own connections, and what
    // it starts.
    if (const auto display = grubin::ProgramUsage::displayName(arguments)) ::setenv("DISPLAY", display->c_str(), 1);

    // A signal is heard from here on, off the main thread, which may be caught in a start or an
    // ending that does not return: it bounds the end from the moment it comes. The watch lets go
    // of an X server that stops answering while the program ends.
    grubin::TerminationSignals::holdBack();
    grubin::DisplayStallWatch displayWatch(grubin::ProgramLifecycle::displayPatience);
    std::atomic<bool> hasStarted{false};
    const auto termination = grubin::TerminationSignals::install([&displayWatch, &hasStarted] {
        // While the program starts there is nothing of the user's to write yet: whatever the
        // start waits on is left behind.
        grubin::armExitDeadline(hasStarted.load() ? grubin::ProgramLifecycle::endingLimit
                                                  : grubin::ProgramLifecycle::interruptedStartLimit,
                                0);
        displayWatch.begin();
    });
    auto claim = grubin::InstanceClaim::make(grubin::InstancePlaces::forCurrentUser(),
                                             grubin::InstanceMessage::forArguments(arguments));
    switch (claim.outcome) {
    case grubin::InstanceClaim::Outcome::handedOver: return 0;
    case grubin::InstanceClaim::Outcome::unanswered:
        std::fputs("Grubin: another copy is running but did not answer\n", stderr);
        return 1;
    case grubin::InstanceClaim::Outcome::unguarded:
        std::fputs("Grubin: no private runtime folder; a second copy could start beside this one\n", stderr);
        break;
    case grubin::InstanceClaim::Outcome::runs: break;
    }

    chooseX11Platform();
    if (!canReachDisplay()) {
        std::fputs("Grubin: no X display to show on (is DISPLAY set?)\n", stderr);
        return 1;
    }
    // Qt makes its D-Bus thread at the first look for a bus (its platform theme looks while the
    // application is made), and libdbus starts a missing session bus from that thread with that
    // thread's mask: made here, unknown bus name and all, the thread and the bus take the signals.
    grubin::TerminationSignals::makeTakingThread([] { QDBusConnection::disconnectFromBus(QString()); });

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Grubin"));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(desktopFileName));
    // Closing the last window leaves the program running in the tray.
    QApplication::setQuitOnLastWindowClosed(false);

    grubin::QtMainLoop mainLoop;
    grubin::ProgramLifecycle lifecycle(mainLoop, arguments);
    std::unique_ptr<grubin::InstanceServer> instanceServer;
    const grubin::DisplayConnections::Member qtDisplay(qtDisplaySocket());
    const auto signalDelivery =
        termination ? termination->deliverTo([&lifecycle] { lifecycle.requestTermination(); }) : nullptr;
    // Qt ends the process with exit() from inside the event loop when the X server goes away; the
    // program ends as on a signal first, but with the failure's status. Exit handlers run in the
    // reverse order of their registration, so the time-zone database that ending books the ledger
    // with is loaded before the interception registers its handler, and outlives it.
    [[maybe_unused]] const grubin::Calendar userCalendar = grubin::Calendar::current();
    grubin::ExitInterception lostDisplay([&lifecycle, &mainLoop] {
        // A display let go because it did not answer while a signal asked for the end ends the
        // program as the signal asked, in full and with success.
        const int status = grubin::TerminationSignals::hasArrived() ? 0 : 1;
        lifecycle.processWillExit(status, [&mainLoop] { mainLoop.runPostedTasks(); });
        grubin::endProcessNow(status);
    });

    // The session may end without signalling us; what is pending is written when it asks.
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &application, [&lifecycle] {
        if (auto* environment = lifecycle.environment()) environment->model().settingsStore().flush();
    });
    QTimer::singleShot(0, &application, [&] {
        lifecycle.finishLaunching();
        // The caches and services made while launching stay until the ending has run.
        lostDisplay.renew();
        hasStarted.store(true);
        // Later copies are heard once the program can act on what they send.
        instanceServer = std::make_unique<grubin::InstanceServer>(
            std::move(claim.listening), mainLoop,
            [&lifecycle](const grubin::InstanceMessage& message) {
                if (const auto* open = std::get_if<grubin::InstanceMessage::Open>(&message.value)) {
                    lifecycle.open(open->links);
                } else {
                    lifecycle.reopen();
                }
            },
            ::getuid());
    });
    QApplication::exec();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Not a return: exit() would destroy the objects of static storage (the time-zone database
    // among them) under threads left waiting on a volume, which read them when it answers.
    grubin::endProcessNow(run(argc, argv));
}

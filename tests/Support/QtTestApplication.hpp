#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <unistd.h>

#include <cstdlib>
#include <functional>

namespace grubin::testing {

/// The one Qt application of the test process, made on first use on the offscreen platform
/// (unless the environment names another) and kept until the process ends.
inline QCoreApplication& qtTestApplication() {
    if (auto* existing = QCoreApplication::instance()) return *existing;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "grubin_app_tests";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    return application;
}

/// Runs Qt's events until `condition` holds or `seconds` pass; answers the condition.
inline bool processEventsUntil(const std::function<bool()>& condition, int seconds = 20) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > seconds * 1000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        ::usleep(2000);
    }
    return true;
}

}  // namespace grubin::testing

/*
 * Folds the application's screen add, remove and primary-change signals, and each screen's
 * geometry, DPI and refresh-rate signals, into a single `changed` emission on the next event-loop
 * turn.
 */
#include "Platform/Display/ScreenChangeNotifier.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace grubin {

ScreenChangeNotifier::ScreenChangeNotifier(QObject* parent) : QObject(parent) {
    if (!qGuiApp) return;
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watch(screen);
        scheduleNotice();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] { scheduleNotice(); });
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this] { scheduleNotice(); });
    // Screens present at construction are watched here; later ones are watched through
    // `screenAdded`.
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
}

void ScreenChangeNotifier::watch(QScreen* screen) {
    if (!screen) return;
    connect(screen, &QScreen::geometryChanged, this, [this] { scheduleNotice(); });
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, [this] { scheduleNotice(); });
    connect(screen, &QScreen::physicalDotsPerInchChanged, this, [this] { scheduleNotice(); });
    connect(screen, &QScreen::refreshRateChanged, this, [this] { scheduleNotice(); });
}

void ScreenChangeNotifier::scheduleNotice() {
    // Only the first call in a burst schedules the zero-delay timer. The flag clears when the
    // timer fires, so a change after that starts a new notice.
    if (std::exchange(isNoticePending_, true)) return;
    QTimer::singleShot(0, this, [this] {
        isNoticePending_ = false;
        changed_.emit();
    });
}

} // namespace grubin

/*
 * Builds a screen layout from Qt's screens. Each screen's name, geometry, available geometry,
 * scale and refresh rate are copied into a `DisplayScreen`. The primary screen goes first, since
 * the layout takes its origin from the first screen.
 */
#include "Platform/Display/QtScreenSource.hpp"

#include <QGuiApplication>
#include <QScreen>

namespace grubin {

namespace {

DesktopRect desktopRect(const QRect& rect) { return {double(rect.x()), double(rect.y()), double(rect.width()), double(rect.height())}; }

DisplayScreen displayScreen(const QScreen& screen) {
    return DisplayScreen{screen.name().toStdString(), desktopRect(screen.geometry()),
                         desktopRect(screen.availableGeometry()), screen.devicePixelRatio(), screen.refreshRate()};
}

} // namespace

ScreenLayout QtScreenSource::layout() const {
    if (!qGuiApp) return ScreenLayout();
    std::vector<DisplayScreen> screens;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) screens.push_back(displayScreen(*primary));
    for (const QScreen* screen : QGuiApplication::screens()) {
        // The primary screen is skipped here because it was already added first.
        if (screen && screen != primary) screens.push_back(displayScreen(*screen));
    }
    return ScreenLayout(std::move(screens));
}

} // namespace grubin

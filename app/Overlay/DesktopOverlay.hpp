#pragma once

#include <QDBusConnection>

#include <memory>
#include <string>

#include "Overlay/GarbageTruckShows.hpp"
#include "Overlay/InfestationOverlay.hpp"

namespace grubin {

class GatheringSiteProvider;

/// What the program hands the overlay it shows on the X server.
struct DesktopOverlaySetup {
    /// Must outlive the overlay, as must `screens` and the notice.
    MainLoop& mainLoop;
    const ScreenSource& screens;
    /// Told once per burst of screen changes (the screen-change notifier's signal).
    const Signal<>* screensChanged = nullptr;
    /// Held weakly; none leaves the guests at the overlay's own site.
    std::shared_ptr<GatheringSiteProvider> siteProvider;
    std::unique_ptr<CursorTracker> cursor;
    std::unique_ptr<WindowSurfaceProvider> surfaces;
    std::shared_ptr<PowerState> power;
    /// For logind and the screen savers; disconnected buses are fine.
    QDBusConnection systemBus = QDBusConnection::systemBus();
    QDBusConnection sessionBus = QDBusConnection::sessionBus();
    /// The garbage-truck show; with none, no truck is sent.
    std::shared_ptr<TruckShows> trucks = std::make_shared<GarbageTruckShows>();
    /// The X display; DISPLAY when empty.
    std::string display;
};

/// The overlay on the X server: one window per screen, suspended while the displays, the system
/// or the session sleep or the screen is locked. Without an X server it has no windows and
/// shows nothing, but answers every command. Main thread only, after the Qt application exists.
std::shared_ptr<InfestationOverlay> makeDesktopOverlay(DesktopOverlaySetup setup);

} // namespace grubin

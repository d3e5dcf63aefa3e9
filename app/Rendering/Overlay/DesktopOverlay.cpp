/*
 * Assembles the services of the desktop overlay on X11 and hands them to
 * `InfestationOverlay::make`. The X11 display connection supplies the window factory. The main
 * loop supplies the clock and display sleep. The system and session buses feed the session
 * signals. Dock queries go through a weak reference to the gathering-site provider.
 */
#include "Rendering/Overlay/DesktopOverlay.hpp"

#include "Platform/Display/ThreadDisplayTicker.hpp"
#include "Platform/Dock/DockTrashLocator.hpp"
#include "Platform/Dock/GatheringSiteProvider.hpp"
#include "Rendering/Overlay/SessionSignals.hpp"
#include "Rendering/Overlay/SystemSuspensions.hpp"
#include "Rendering/Overlay/X11DisplaySleep.hpp"
#include "Rendering/Overlay/X11OverlayDisplay.hpp"

namespace grubin {

std::shared_ptr<InfestationOverlay> makeDesktopOverlay(DesktopOverlayParts parts) {
    const auto x11 = X11OverlayDisplay::open(parts.display);
    // Held weakly, so the two site closures never keep the provider alive; once it is gone they
    // answer nullopt.
    std::weak_ptr<GatheringSiteProvider> site = parts.siteProvider;
    // `parts` is read in field order, and `cursor`, `surfaces`, `power` and `trucks` are moved out
    // of it, so none of them may be read again after this point.
    InfestationOverlay::Services services{
        .mainLoop = parts.mainLoop,
        .screens = parts.screens,
        .screensChanged = parts.screensChanged,
        // The loop's monotonic clock, so frames, timers and effects keep one time.
        .clock = [&mainLoop = parts.mainLoop] { return mainLoop.now(); },
        .tickers = screenRateTickers(parts.screens),
        .cursor = std::move(parts.cursor),
        .surfaces = std::move(parts.surfaces),
        .power = std::move(parts.power),
        .site = [site]() -> std::optional<GatheringSite> {
            const auto provider = site.lock();
            return provider ? provider->site().value() : std::nullopt;
        },
        .preciseDockTrash = [site]() -> std::optional<DockTrashLocation> {
            const auto provider = site.lock();
            return provider ? provider->preciseDockTrash() : std::nullopt;
        },
        .dockHidesAutomatically = [] { return DockTrashLocator::hidesAutomatically(); },
        .makeWindow = x11 ? x11->windowFactory() : OverlayWindowFactory{},
        .suspensions = std::make_unique<SystemSuspensions>(
            X11DisplaySleep::open(parts.mainLoop, parts.display),
            std::make_unique<SessionSignals>(parts.systemBus, parts.sessionBus)),
        .trucks = std::move(parts.trucks),
        .sheetBuilder = {},
        .background = {},
        .seed = std::nullopt,
    };
    return InfestationOverlay::make(std::move(services));
}

} // namespace grubin

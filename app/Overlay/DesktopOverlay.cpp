/*
 * Builds the X11 overlay by filling `InfestationOverlay::Services` from the setup. Time comes from
 * the main loop's clock, frame tickers from the screens, the gathering site from a weakly held
 * provider, and windows from the X display when one opens. Suspensions combine display sleep with
 * the session and system bus signals.
 */
#include "Overlay/DesktopOverlay.hpp"

#include "Platform/Display/ThreadDisplayTicker.hpp"
#include "Platform/Panel/PanelTrashLocator.hpp"
#include "Platform/Panel/GatheringSiteProvider.hpp"
#include "Overlay/SessionSignals.hpp"
#include "Overlay/SystemSuspensions.hpp"
#include "Overlay/X11DisplaySleep.hpp"
#include "Overlay/X11OverlayDisplay.hpp"

namespace grubin {

std::shared_ptr<InfestationOverlay> makeDesktopOverlay(DesktopOverlaySetup setup) {
    // When no display opens, `x11` is empty and the overlay gets an empty window factory, so it
    // makes no windows but still runs.
    const auto x11 = X11OverlayDisplay::open(setup.display);
    // Held weakly so the overlay does not keep the provider alive. Once the provider is gone, both
    // lookups return none, and `frame` falls back to its own site.
    std::weak_ptr<GatheringSiteProvider> site = setup.siteProvider;
    InfestationOverlay::Services services{
        .mainLoop = setup.mainLoop,
        .screens = setup.screens,
        .screensChanged = setup.screensChanged,
        // The loop's monotonic clock, so frames, timers and effects keep one time.
        .clock = [&mainLoop = setup.mainLoop] { return mainLoop.now(); },
        .tickers = screenRateTickers(setup.screens),
        .cursor = std::move(setup.cursor),
        .surfaces = std::move(setup.surfaces),
        .power = std::move(setup.power),
        .site = [site]() -> std::optional<GatheringSite> {
            // Locked anew on each call, so a provider released between calls is noticed on the
            // next one.
            const auto provider = site.lock();
            return provider ? provider->site().value() : std::nullopt;
        },
        .precisePanelTrash = [site]() -> std::optional<PanelTrashLocation> {
            const auto provider = site.lock();
            return provider ? provider->precisePanelTrash() : std::nullopt;
        },
        .panelHidesAutomatically = [] { return PanelTrashLocator::hidesAutomatically(); },
        .makeWindow = x11 ? x11->windowFactory() : OverlayWindowFactory{},
        .suspensions = std::make_unique<SystemSuspensions>(
            X11DisplaySleep::open(setup.mainLoop, setup.display),
            std::make_unique<SessionSignals>(setup.systemBus, setup.sessionBus)),
        .trucks = std::move(setup.trucks),
        .sheetBuilder = {},
        .background = {},
        .seed = std::nullopt,
    };
    // `make` connects the frame callback and builds the stages before returning the overlay.
    return InfestationOverlay::make(std::move(services));
}

} // namespace grubin

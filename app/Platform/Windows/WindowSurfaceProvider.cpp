/*
 * Turns the current screens and windows into perches and caches the result between scans.
 * `updateIfNeeded` decides from the time of the last scan whether to rescan, the instance `scan`
 * reads both sources afresh, and the static `scan` does the work. In one front-to-back pass, each
 * window may yield a panel and always yields a candidate; then the menu bar perches come first and
 * window perches are appended.
 */
#include "Platform/Windows/WindowSurfaceProvider.hpp"

#include "Platform/Display/ScreenLayout.hpp"
#include "Platform/Windows/DesktopPanel.hpp"
#include "Platform/Windows/WindowPerches.hpp"

namespace grubin {

WindowSurfaceProvider::WindowSurfaceProvider(ClientWindowSource& windows, const ScreenSource& screens,
                                             std::uint32_t ownProcessID, TimeInterval interval)
    : windows_(windows), screens_(screens), ownProcessID_(ownProcessID), interval_(interval) {}

void WindowSurfaceProvider::updateIfNeeded(TimeInterval now) {
    // For example, with an interval of 5 and a last scan at 10, a call at 14 is skipped and one at
    // 15 scans. A clock that goes backward gives a negative difference, so scans wait until it
    // passes the old time again.
    if (lastUpdate_ && now - *lastUpdate_ < interval_) return;
    lastUpdate_ = now;
    perches_ = scan();
}

std::vector<LineSegment> WindowSurfaceProvider::scan() {
    return scan(screens_.layout(), windows_.clientWindows(), ownProcessID_);
}

std::vector<LineSegment> WindowSurfaceProvider::scan(const ScreenLayout& layout,
                                                     const std::optional<ClientWindowList>& windows,
                                                     std::uint32_t ownProcessID) {
    const auto regions = layout.regions();
    std::vector<DesktopPanel> panels;
    std::vector<PerchWindow> candidates;
    if (windows) {
        candidates.reserve(windows->frontToBack.size());
        for (const auto& window : windows->frontToBack) {
            // A panel is also kept as a candidate; its dock type keeps it out of the normal layer,
            // so it gives no window perch.
            if (auto panel = desktopPanel(window, layout, regions)) panels.push_back(*panel);
            candidates.push_back(WindowPerches::perchWindow(window, windows->currentDesktop, layout));
        }
    }
    auto perches = WindowPerches::menuBarPerches(regions, panels);
    // Window perches go after the menu bars, which already count toward the scan's perch limit.
    WindowPerches::appendWindowPerches(perches, candidates, ownProcessID);
    return perches;
}

} // namespace grubin

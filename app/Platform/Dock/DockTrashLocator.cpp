/*
 * Finds the Dock's Trash by looking for a real desktop panel first and estimating only when none
 * is found. It tries the panel window remembered from the previous call, then scans every client
 * window front to back for a panel on the bottom, left or right edge. On a panel, the Trash is a
 * square tile as wide as the panel is thick, placed at the panel's far end. Without a panel, the
 * estimator is given the running applications instead.
 */
#include "Platform/Dock/DockTrashLocator.hpp"

#include <cmath>
#include <set>

#include "Platform/Display/ScreenLayout.hpp"

namespace grubin {

namespace {

// Top panels map to none, so findPanel passes over them and a top panel is never taken for the
// Dock.
std::optional<DockEdge> dockEdge(ScreenEdge edge) {
    switch (edge) {
    case ScreenEdge::bottom: return DockEdge::bottom;
    case ScreenEdge::left: return DockEdge::left;
    case ScreenEdge::right: return DockEdge::right;
    case ScreenEdge::top: return std::nullopt;
    }
    return std::nullopt;
}

// These strings must match the ones preferredEdge accepts, so a panel's edge round-trips through
// DockPreferences unchanged.
const char* orientation(DockEdge edge) {
    switch (edge) {
    case DockEdge::bottom: return "bottom";
    case DockEdge::left: return "left";
    case DockEdge::right: return "right";
    }
    return "bottom";
}

} // namespace

DockTrashLocator::DockTrashLocator(ClientWindowSource& windows, const ScreenSource& screens,
                                   std::uint32_t ownProcessID)
    : windows_(windows), screens_(screens), ownProcessID_(ownProcessID) {}

std::optional<DockTrashLocation> DockTrashLocator::locate() {
    const ScreenLayout layout = screens_.layout();
    const auto regions = layout.regions();
    // Fast path: re-read only the remembered window instead of listing every client window.
    if (cachedPanel_) {
        if (const auto window = windows_.clientWindow(*cachedPanel_)) {
            if (const auto panel = findPanel({*window}, layout, regions)) {
                return location(*panel, dockPreferences(panel), regions);
            }
        }
        // The remembered window is gone or no longer a side panel, so forget it and fall through
        // to a full scan.
        cachedPanel_.reset();
    }
    const auto windows = windows_.clientWindows();
    if (windows) {
        if (const auto panel = findPanel(windows->frontToBack, layout, regions)) {
            cachedPanel_ = panel->window;
            return location(*panel, dockPreferences(panel), regions);
        }
    }
    // When the window list cannot be had, the estimate runs with no running applications.
    const auto running = windows ? runningApplications(*windows, ownProcessID_) : std::vector<std::string>{};
    // Default preferences, since no panel supplied an orientation.
    return estimator_.estimate(dockPreferences(std::nullopt), running, regions);
}

std::optional<DesktopPanel> DockTrashLocator::findPanel(const std::vector<ClientWindow>& windows,
                                                        const ScreenLayout& layout,
                                                        const std::vector<ScreenRegion>& regions) const {
    for (const auto& window : windows) {
        const auto panel = desktopPanel(window, layout, regions);
        // The first side panel in front-to-back order wins.
        if (panel && dockEdge(panel->edge)) return panel;
    }
    return std::nullopt;
}

// Exact, case-sensitive match; any other string gives none, and location then falls back to the
// geometric edge.
std::optional<DockEdge> DockTrashLocator::preferredEdge(const DockPreferences& preferences) {
    if (preferences.orientation == "bottom") return DockEdge::bottom;
    if (preferences.orientation == "left") return DockEdge::left;
    if (preferences.orientation == "right") return DockEdge::right;
    return std::nullopt;
}

// Picks the screen side nearest the rect, with ties going to bottom and then left. Example: screen
// x 0..1440, y 0..900, rect (1392, 0, 48, 48) gives bottom 0, left 1392, right 0, so the result is
// bottom.
DockEdge DockTrashLocator::edge(const Rect& rect, const std::vector<ScreenRegion>& screens) {
    const auto screen = regionHolding(rect, screens);
    if (!screen) return DockEdge::bottom;
    const double bottom = std::abs(rect.minY() - screen->frame.minY());
    const double left = std::abs(rect.minX() - screen->frame.minX());
    const double right = std::abs(screen->frame.maxX() - rect.maxX());
    if (bottom <= left && bottom <= right) return DockEdge::bottom;
    return left <= right ? DockEdge::left : DockEdge::right;
}

DockPreferences DockTrashLocator::dockPreferences(const std::optional<DesktopPanel>& panel) {
    DockPreferences preferences;
    if (panel) {
        if (const auto edge = dockEdge(panel->edge)) preferences.orientation = orientation(*edge);
    }
    return preferences;
}

DockTrashLocation DockTrashLocator::location(const DesktopPanel& panel, const DockPreferences& preferences,
                                             const std::vector<ScreenRegion>& screens) {
    // Bottom panel with frame x 200..1240 and thickness 48 gives trash (1192, minY, 48, 48). A
    // side panel's trash is its lowest tile, at (minX, minY), since y grows upward.
    const double tile = panel.thickness();
    const Rect& frame = panel.frame;
    const Rect trash = panel.edge == ScreenEdge::bottom ? Rect(frame.maxX() - tile, frame.minY(), tile, tile)
                                                         : Rect(frame.minX(), frame.minY(), tile, tile);
    // Panels reaching here always have a side edge, so dockPreferences set an orientation and the
    // preferred edge decides; edge() still runs because value_or evaluates its argument.
    const DockEdge dockSideEdge = preferredEdge(preferences).value_or(edge(trash, screens));
    return DockTrashLocation{trash, dockSideEdge, true};
}

std::vector<std::string> DockTrashLocator::runningApplications(const ClientWindowList& windows,
                                                               std::uint32_t ownProcessID) {
    // The set removes duplicates and sorts; windows without a class all count once as the empty
    // string.
    std::set<std::string> classes;
    for (const auto& window : windows.frontToBack) {
        if (window.type != WindowType::normal) continue;
        // This program's own windows are not counted as running applications.
        if (window.processID && *window.processID == ownProcessID) continue;
        classes.insert(window.windowClass.value_or(""));
    }
    return {classes.begin(), classes.end()};
}

} // namespace grubin

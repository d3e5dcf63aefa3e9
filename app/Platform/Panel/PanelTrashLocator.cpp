/*
 * Finds the panel's Trash tile by looking for a panel window on the bottom, left or right screen
 * edge and cutting a square as thick as the panel from its frame. locate first asks about the
 * remembered panel window alone, then scans every client window front to back and remembers the
 * first panel found. When no panel turns up, it falls back to the estimator, fed with the classes
 * of running applications. The cached window id is the only state kept between calls, and it is
 * dropped as soon as it stops yielding a panel.
 */
#include "Platform/Panel/PanelTrashLocator.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "Platform/Display/ScreenLayout.hpp"

namespace grubin {

namespace {

// Top panels map to none, so findPanel and panelPreferences skip them; the final return covers
// values outside the enumerators.
std::optional<PanelEdge> panelEdge(ScreenEdge edge) {
    switch (edge) {
    case ScreenEdge::bottom: return PanelEdge::bottom;
    case ScreenEdge::left: return PanelEdge::left;
    case ScreenEdge::right: return PanelEdge::right;
    case ScreenEdge::top: return std::nullopt;
    }
    return std::nullopt;
}

const char* orientation(PanelEdge edge) {
    switch (edge) {
    case PanelEdge::bottom: return "bottom";
    case PanelEdge::left: return "left";
    case PanelEdge::right: return "right";
    }
    return "bottom";
}

} // namespace

PanelTrashLocator::PanelTrashLocator(ClientWindowSource& windows, const ScreenSource& screens,
                                   std::uint32_t ownProcessID)
    : windows_(windows), screens_(screens), ownProcessID_(ownProcessID) {}

std::optional<PanelTrashLocation> PanelTrashLocator::locate() {
    // The layout is read afresh on each call, so moved or resized screens show at once.
    const ScreenLayout layout = screens_.layout();
    const auto regions = layout.regions();
    // Even a cached window that still exists but no longer qualifies, for example one moved to the
    // top edge, falls through and clears the cache.
    if (cachedPanel_) {
        if (const auto window = windows_.clientWindow(*cachedPanel_)) {
            if (const auto panel = findPanel({*window}, layout, regions)) {
                return location(*panel, panelPreferences(panel), regions);
            }
        }
        cachedPanel_.reset();
    }
    // When this query fails, the estimate gets no running applications and hasTopPanelOnly keeps
    // the estimator's value.
    const auto windows = windows_.clientWindows();
    if (windows) {
        // On success the window is cached, so the next call only has to query that one window.
        if (const auto panel = findPanel(windows->frontToBack, layout, regions)) {
            cachedPanel_ = panel->window;
            return location(*panel, panelPreferences(panel), regions);
        }
    }
    const auto running = windows ? runningApplications(*windows, ownProcessID_) : std::vector<std::string>{};
    // panelPreferences(nullopt) leaves the orientation at its default, so the estimator gets no
    // edge hint.
    auto estimate = estimator_.estimate(panelPreferences(std::nullopt), running, regions);
    // Here no bottom, left or right panel was found, so true means that only a top panel exists.
    if (estimate && windows) estimate->hasTopPanelOnly = hasTopPanel(windows->frontToBack, layout, regions);
    return estimate;
}

bool PanelTrashLocator::hasTopPanel(const std::vector<ClientWindow>& windows, const ScreenLayout& layout,
                                    const std::vector<ScreenRegion>& regions) {
    return std::any_of(windows.begin(), windows.end(), [&](const ClientWindow& window) {
        const auto panel = desktopPanel(window, layout, regions);
        return panel && panel->edge == ScreenEdge::top;
    });
}

std::optional<DesktopPanel> PanelTrashLocator::findPanel(const std::vector<ClientWindow>& windows,
                                                        const ScreenLayout& layout,
                                                        const std::vector<ScreenRegion>& regions) const {
    // Windows come front to back, so the frontmost qualifying panel wins.
    for (const auto& window : windows) {
        const auto panel = desktopPanel(window, layout, regions);
        if (panel && panelEdge(panel->edge)) return panel;
    }
    return std::nullopt;
}

std::optional<PanelEdge> PanelTrashLocator::preferredEdge(const PanelPreferences& preferences) {
    if (preferences.orientation == "bottom") return PanelEdge::bottom;
    if (preferences.orientation == "left") return PanelEdge::left;
    if (preferences.orientation == "right") return PanelEdge::right;
    return std::nullopt;
}

// Example: screen 0,0,1920x1080 and rect at x 1872, y 0, 48x48 give bottom 0, left 1872, right 0;
// bottom wins the tie with right.
PanelEdge PanelTrashLocator::edge(const Rect& rect, const std::vector<ScreenRegion>& screens) {
    const auto screen = regionHolding(rect, screens);
    // A rect on no screen counts as bottom.
    if (!screen) return PanelEdge::bottom;
    const double bottom = std::abs(rect.minY() - screen->frame.minY());
    const double left = std::abs(rect.minX() - screen->frame.minX());
    const double right = std::abs(screen->frame.maxX() - rect.maxX());
    if (bottom <= left && bottom <= right) return PanelEdge::bottom;
    return left <= right ? PanelEdge::left : PanelEdge::right;
}

PanelPreferences PanelTrashLocator::panelPreferences(const std::optional<DesktopPanel>& panel) {
    PanelPreferences preferences;
    if (panel) {
        if (const auto edge = panelEdge(panel->edge)) preferences.orientation = orientation(*edge);
    }
    return preferences;
}

PanelTrashLocation PanelTrashLocator::location(const DesktopPanel& panel, const PanelPreferences& preferences,
                                             const std::vector<ScreenRegion>& screens) {
    // Example: a bottom panel with frame x 0, width 1920 and thickness 48 gets a 48x48 tile at x
    // 1872, y at the frame's minY; side panels get the tile at the frame's minimum corner.
    const double tile = panel.thickness();
    const Rect& frame = panel.frame;
    const Rect trash = panel.edge == ScreenEdge::bottom ? Rect(frame.maxX() - tile, frame.minY(), tile, tile)
                                                         : Rect(frame.minX(), frame.minY(), tile, tile);
    // locate always passes preferences naming the panel's edge, so the geometric test only decides
    // when the orientation is unrecognised. It is evaluated in every case, because value_or takes
    // its argument eagerly.
    const PanelEdge panelSideEdge = preferredEdge(preferences).value_or(edge(trash, screens));
    return PanelTrashLocation{trash, panelSideEdge, true};
}

std::vector<std::string> PanelTrashLocator::runningApplications(const ClientWindowList& windows,
                                                               std::uint32_t ownProcessID) {
    // The set removes duplicates and sorts them; all classless windows collapse to one empty
    // string, and windows with no process ID are counted.
    std::set<std::string> classes;
    for (const auto& window : windows.frontToBack) {
        if (window.type != WindowType::normal) continue;
        if (window.processID && *window.processID == ownProcessID) continue;
        classes.insert(window.windowClass.value_or(""));
    }
    return {classes.begin(), classes.end()};
}

} // namespace grubin

/*
 * Estimates the panel's Trash tile from its settings. The orientation gives the edge. The tiles
 * the panel would show give a length. The Trash is placed at the far end of a panel of that
 * length, centred on the screen with the deepest inset on that edge. Thickness comes from that
 * inset unless the panel hides or the inset is thinner than half a tile.
 */
#include "Platform/Panel/PanelGeometryEstimator.hpp"

#include <algorithm>
#include <set>

namespace grubin {

namespace {

PanelEdge estimatedEdge(const PanelPreferences& preferences) {
    // Any other or missing orientation counts as bottom.
    if (preferences.orientation == "left") return PanelEdge::left;
    if (preferences.orientation == "right") return PanelEdge::right;
    return PanelEdge::bottom;
}

} // namespace

double PanelGeometryEstimator::inset(const ScreenRegion& screen, PanelEdge edge) {
    switch (edge) {
    // Coordinates are y up, so a bottom panel raises the visible frame's minY.
    case PanelEdge::bottom: return screen.visibleFrame.minY() - screen.frame.minY();
    case PanelEdge::left: return screen.visibleFrame.minX() - screen.frame.minX();
    case PanelEdge::right: return screen.frame.maxX() - screen.visibleFrame.maxX();
    }
    return 0;
}

std::optional<ScreenRegion> PanelGeometryEstimator::panelScreen(PanelEdge edge, const std::vector<ScreenRegion>& screens) {
    if (screens.empty()) return std::nullopt;
    const ScreenRegion* widest = &screens.front();
    for (const auto& screen : screens) {
        // Strictly greater, so on ties the earlier screen wins.
        if (inset(screen, edge) > inset(*widest, edge)) widest = &screen;
    }
    return inset(*widest, edge) > 0 ? *widest : screens.front();
}

std::optional<PanelTrashLocation> PanelGeometryEstimator::estimate(const PanelPreferences& preferences,
                                                                 const std::vector<std::string>& runningApplications,
                                                                 const std::vector<ScreenRegion>& screens) const {
    const PanelEdge edge = estimatedEdge(preferences);
    // A missing size, or one of 8 or less, uses 48.
    const double tile = preferences.tileSize.value_or(0) > 8 ? *preferences.tileSize : defaultTileSize;
    const bool isHidden = preferences.autohide.value_or(false);

    std::set<std::string> persistentIdentifiers;
    std::size_t persistentCount = 0;
    if (preferences.persistentApps) {
        // Every kept entry counts, but only those with identifiers keep a running application from
        // counting again.
        persistentCount = preferences.persistentApps->size();
        for (const auto& identifier : *preferences.persistentApps) {
            if (identifier) persistentIdentifiers.insert(*identifier);
        }
    }
    // Missing values count one kept folder and recents shown.
    const std::size_t othersCount = preferences.persistentOthersCount.value_or(1);
    const bool showsRecents = preferences.showRecents.value_or(true);
    const auto runningCount = static_cast<std::size_t>(
        std::count_if(runningApplications.begin(), runningApplications.end(),
                      [&](const std::string& identifier) { return !persistentIdentifiers.contains(identifier); }));
    const std::size_t recentCount =
        showsRecents && preferences.recentAppsCount ? std::min<std::size_t>(3, *preferences.recentAppsCount) : 0;

    // The file manager and the kept applications (at least one), the running ones, the recent
    // ones, the kept folders, and the Trash.
    const double tiles = double(std::max<std::size_t>(persistentCount, 1) + 1) + double(runningCount) +
                         double(recentCount) + double(othersCount) + 1;
    const double separators = recentCount > 0 ? 2 : 1;
    const double step = 1.05 * tile;
    // Example: two kept apps, one other running, no recents, one folder, tile 48: tiles = 3 + 1 +
    // 0 + 1 + 1 = 6, step 50.4, length = 302.4 + 16.8 + 19.2 = 338.4.
    const double length = tiles * step + separators * 0.35 * tile + 0.4 * tile;

    const auto screen = panelScreen(edge, screens);
    if (!screen) return std::nullopt;
    double thickness = inset(*screen, edge);
    // A substitute thickness of tile + 10 leaves a 5-point gap on each side.
    if (isHidden || thickness < 0.5 * tile) thickness = tile + 10;
    const double gap = (thickness - tile) / 2;
    // For the example, 169.2 − 9.6 − 25.2 = 134.4 from the screen's middle to the Trash tile's
    // centre.
    const double offset = length / 2 - 0.2 * tile - step / 2;

    const Rect& frame = screen->frame;
    Point origin;
    switch (edge) {
    // Bottom panels end at the right; side panels subtract the offset, which puts the Trash at the
    // lower end, y being up.
    case PanelEdge::bottom: origin = {frame.midX() + offset - tile / 2, frame.minY() + gap}; break;
    case PanelEdge::left: origin = {frame.minX() + gap, frame.midY() - offset - tile / 2}; break;
    case PanelEdge::right: origin = {frame.maxX() - gap - tile, frame.midY() - offset - tile / 2}; break;
    }
    // Estimates are never precise.
    return PanelTrashLocation{Rect(origin, Size{tile, tile}), edge, false};
}

} // namespace grubin

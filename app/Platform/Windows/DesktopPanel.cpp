#include "Platform/Windows/DesktopPanel.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "Platform/Display/ScreenLayout.hpp"

namespace grubin {

namespace {

double distanceToEdge(ScreenEdge edge, const Rect& frame, const Rect& screen) {
    switch (edge) {
    case ScreenEdge::bottom: return std::abs(frame.minY() - screen.minY());
    case ScreenEdge::left: return std::abs(frame.minX() - screen.minX());
    case ScreenEdge::right: return std::abs(screen.maxX() - frame.maxX());
    case ScreenEdge::top: return std::abs(screen.maxY() - frame.maxY());
    }
    return 0;
}

// A strut names the root window's edges: its top is the screen's top, though points run upwards.
bool reserves(const WindowStrut& strut, ScreenEdge edge) {
    switch (edge) {
    case ScreenEdge::bottom: return strut.bottom > 0;
    case ScreenEdge::left: return strut.left > 0;
    case ScreenEdge::right: return strut.right > 0;
    case ScreenEdge::top: return strut.top > 0;
    }
    return false;
}

/// The edges a frame may run along, those along its longer side first so they win ties (a square
/// counts as wide): the edges it keeps room along when it keeps any, else the two along its
/// longer side. A window in a corner touches two edges; the room it keeps tells which it is on.
std::vector<ScreenEdge> candidateEdges(const Rect& frame, const WindowStrut& strut) {
    constexpr std::array wideOrder{ScreenEdge::bottom, ScreenEdge::top, ScreenEdge::left, ScreenEdge::right};
    constexpr std::array tallOrder{ScreenEdge::left, ScreenEdge::right, ScreenEdge::bottom, ScreenEdge::top};
    const auto& order = frame.width() >= frame.height() ? wideOrder : tallOrder;
    if (!strut.reservesAny()) return {order[0], order[1]};
    std::vector<ScreenEdge> reserved;
    for (const ScreenEdge edge : order) {
        if (reserves(strut, edge)) reserved.push_back(edge);
    }
    return reserved;
}

/// How much longer than thick a dock that keeps no room must be to run along an edge; a shorter
/// one (a tray sized to its icons, in a corner) points at no edge.
constexpr double runningAspect = 2;

bool runsAlongAnEdge(const Rect& frame) {
    const double longer = std::max(frame.width(), frame.height());
    const double shorter = std::min(frame.width(), frame.height());
    return longer >= runningAspect * shorter;
}

} // namespace

std::optional<ScreenEdge> panelEdge(const Rect& frame, const WindowStrut& strut,
                                    const std::vector<ScreenRegion>& regions) {
    const auto region = regionHolding(frame, regions);
    if (!region) return std::nullopt;
    if (!strut.reservesAny() && !runsAlongAnEdge(frame)) return std::nullopt;
    std::optional<ScreenEdge> nearest;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (const ScreenEdge edge : candidateEdges(frame, strut)) {
        const double distance = distanceToEdge(edge, frame, region->frame);
        if (distance < nearestDistance) {
            nearest = edge;
            nearestDistance = distance;
        }
    }
    return nearest;
}

std::optional<DesktopPanel> desktopPanel(const ClientWindow& window, const ScreenLayout& layout,
                                         const std::vector<ScreenRegion>& regions) {
    if (window.type != WindowType::dock) return std::nullopt;
    const Rect frame = layout.rectFromRoot(window.bounds);
    if (frame.width() <= 0 || frame.height() <= 0) return std::nullopt;
    const auto edge = panelEdge(frame, window.strut, regions);
    if (!edge) return std::nullopt;
    return DesktopPanel{window.id, frame, *edge};
}

} // namespace grubin

#include "Platform/Windows/DesktopPanel.hpp"

#include <cmath>

#include "Platform/Display/ScreenLayout.hpp"

namespace grubin {

std::optional<ScreenEdge> panelEdge(const Rect& frame, const std::vector<ScreenRegion>& regions) {
    const auto region = regionHolding(frame, regions);
    if (!region) return std::nullopt;
    const Rect& screen = region->frame;
    if (frame.width() >= frame.height()) {
        const double toTop = std::abs(screen.maxY() - frame.maxY());
        const double toBottom = std::abs(frame.minY() - screen.minY());
        return toTop < toBottom ? ScreenEdge::top : ScreenEdge::bottom;
    }
    const double toLeft = std::abs(frame.minX() - screen.minX());
    const double toRight = std::abs(screen.maxX() - frame.maxX());
    return toLeft <= toRight ? ScreenEdge::left : ScreenEdge::right;
}

std::optional<DesktopPanel> desktopPanel(const ClientWindow& window, const ScreenLayout& layout,
                                         const std::vector<ScreenRegion>& regions) {
    if (window.type != WindowType::dock) return std::nullopt;
    const Rect frame = layout.rectFromRoot(window.bounds);
    if (frame.width() <= 0 || frame.height() <= 0) return std::nullopt;
    const auto edge = panelEdge(frame, regions);
    if (!edge) return std::nullopt;
    return DesktopPanel{window.id, frame, *edge};
}

} // namespace grubin

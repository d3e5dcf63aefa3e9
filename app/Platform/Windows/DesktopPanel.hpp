#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Geometry/Rect.hpp"
#include "Geometry/ScreenRegion.hpp"
#include "Platform/Windows/ClientWindow.hpp"

namespace grubin {

class ScreenLayout;

/// The screen edge a panel runs along.
enum class ScreenEdge { bottom, left, right, top };

/// A desktop panel: a dock-type window along a screen edge. A panel on the top edge stands in
/// for the menu bar; one on the bottom, left or right edge holds the Trash the guests gather at.
struct DesktopPanel {
    std::uint32_t window = 0;
    /// In points.
    Rect frame;
    ScreenEdge edge = ScreenEdge::bottom;

    /// How far the panel reaches into its screen: its extent across the edge.
    double thickness() const {
        return edge == ScreenEdge::bottom || edge == ScreenEdge::top ? frame.height() : frame.width();
    }

    friend bool operator==(const DesktopPanel&, const DesktopPanel&) = default;
};

/// The edge a panel's frame runs along on its screen (`regionHolding`): a panel wider than tall
/// runs along the top or bottom, whichever lies nearer; a taller one along the left or right.
/// None without screens.
std::optional<ScreenEdge> panelEdge(const Rect& frame, const std::vector<ScreenRegion>& regions);

/// A dock-type window as a panel; none for other windows or without screens.
std::optional<DesktopPanel> desktopPanel(const ClientWindow& window, const ScreenLayout& layout,
                                         const std::vector<ScreenRegion>& regions);

} // namespace grubin

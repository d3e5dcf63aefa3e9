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

/// The edge a panel runs along on its screen (`regionHolding`): the nearest of the edges it keeps
/// room along (`strut`), else of the two along its longer side (a square is wide). So a tray in a
/// corner belongs to the edge it reserves, not to whichever its shape points at; on a tie the
/// longer side's edge wins, then the bottom or the left. None without screens, and none for a
/// dock that keeps no room and is less than twice as long as it is thick: it runs along no edge.
std::optional<ScreenEdge> panelEdge(const Rect& frame, const WindowStrut& strut,
                                    const std::vector<ScreenRegion>& regions);

/// A dock-type window as a panel; none for other windows or without screens.
std::optional<DesktopPanel> desktopPanel(const ClientWindow& window, const ScreenLayout& layout,
                                         const std::vector<ScreenRegion>& regions);

} // namespace grubin

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Geometry/ScreenRegion.hpp"
#include "Platform/Panel/PanelGeometryEstimator.hpp"
#include "Platform/Panel/PanelPreferences.hpp"
#include "Platform/Panel/PanelTrashLocation.hpp"
#include "Platform/Windows/ClientWindow.hpp"
#include "Platform/Windows/DesktopPanel.hpp"

namespace grubin {

class ScreenSource;

/// Finds the panel's Trash. The panel is a viewable dock-type window on the bottom, left or right
/// edge of a screen (one on the top is a menu bar). Its Trash is a square tile as
/// thick as the panel at its far end (the right end of a bottom panel, the bottom end of a side
/// panel), measured, so precise; the panel's window is remembered, so the next
/// question costs one round trip. Without such a panel the estimate answers. Main thread only.
class PanelTrashLocator final : public PanelTrashLocating {
public:
    /// Root-window properties whose change means the panel may have changed.
    static constexpr std::array<std::string_view, 2> panelChangeProperties{"_NET_CLIENT_LIST", "_NET_WORKAREA"};

    /// The sources must outlive the locator.
    PanelTrashLocator(ClientWindowSource& windows, const ScreenSource& screens, std::uint32_t ownProcessID);

    /// The panel's Trash when there is a panel, else the estimate; none without screens.
    std::optional<PanelTrashLocation> locate() override;

    /// The edge the panel's "orientation" names; none for anything else.
    static std::optional<PanelEdge> preferredEdge(const PanelPreferences& preferences);
    /// The edge a rectangle lies nearest on its screen: bottom, then left, then right on ties.
    static PanelEdge edge(const Rect& rect, const std::vector<ScreenRegion>& screens);
    /// Panels that hide themselves are not told apart from others.
    static bool hidesAutomatically() { return false; }
    /// What stands in for the panel's settings: the panel's edge as the orientation.
    static PanelPreferences panelPreferences(const std::optional<DesktopPanel>& panel);
    /// The Trash tile of a panel.
    static PanelTrashLocation location(const DesktopPanel& panel, const PanelPreferences& preferences,
                                      const std::vector<ScreenRegion>& screens);
    /// The running applications the estimate counts: one per window class among the ordinary
    /// windows of other processes (windows without a class count as one).
    static std::vector<std::string> runningApplications(const ClientWindowList& windows, std::uint32_t ownProcessID);

    std::optional<std::uint32_t> cachedPanelWindow() const { return cachedPanel_; }
    /// Whether a panel runs along the top edge among the windows.
    static bool hasTopPanel(const std::vector<ClientWindow>& windows, const ScreenLayout& layout,
                            const std::vector<ScreenRegion>& regions);

private:
    /// The panel among the windows, if any.
    std::optional<DesktopPanel> findPanel(const std::vector<ClientWindow>& windows, const ScreenLayout& layout,
                                          const std::vector<ScreenRegion>& regions) const;

    ClientWindowSource& windows_;
    const ScreenSource& screens_;
    const std::uint32_t ownProcessID_;
    PanelGeometryEstimator estimator_;
    std::optional<std::uint32_t> cachedPanel_;
};

} // namespace grubin

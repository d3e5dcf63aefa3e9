#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Geometry/ScreenRegion.hpp"
#include "Platform/Panel/PanelPreferences.hpp"
#include "Platform/Panel/PanelTrashLocation.hpp"

namespace grubin {

/// Estimates where the panel's Trash icon sits from the panel's settings, the running applications
/// and the screens: the far end of a panel of the estimated length, centred on its screen.
class PanelGeometryEstimator {
public:
    static constexpr double defaultTileSize = 48;

    /// `runningApplications` are the identifiers of the running applications, one each; none
    /// when there is no screen.
    std::optional<PanelTrashLocation> estimate(const PanelPreferences& preferences,
                                              const std::vector<std::string>& runningApplications,
                                              const std::vector<ScreenRegion>& screens) const;

    /// How far the visible frame is pulled in from the frame on that edge.
    static double inset(const ScreenRegion& screen, PanelEdge edge);
    /// The screen with the largest inset on the edge when one shows any, else the first.
    static std::optional<ScreenRegion> panelScreen(PanelEdge edge, const std::vector<ScreenRegion>& screens);
};

} // namespace grubin

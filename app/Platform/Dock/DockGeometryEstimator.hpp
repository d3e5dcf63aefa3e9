#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Geometry/ScreenRegion.hpp"
#include "Platform/Dock/DockPreferences.hpp"
#include "Platform/Dock/DockTrashLocation.hpp"

namespace grubin {

/// Estimates where the Dock's Trash icon sits from the Dock's settings, the running applications
/// and the screens: the far end of a Dock of the estimated length, centred on its screen.
class DockGeometryEstimator {
public:
    static constexpr double defaultTileSize = 48;

    /// `runningApplications` are the identifiers of the running applications, one each; none
    /// when there is no screen.
    std::optional<DockTrashLocation> estimate(const DockPreferences& preferences,
                                              const std::vector<std::string>& runningApplications,
                                              const std::vector<ScreenRegion>& screens) const;

    /// How far the visible frame is pulled in from the frame on that edge.
    static double inset(const ScreenRegion& screen, DockEdge edge);
    /// The screen with the largest inset on the edge when one shows any, else the first.
    static std::optional<ScreenRegion> dockScreen(DockEdge edge, const std::vector<ScreenRegion>& screens);
};

} // namespace grubin

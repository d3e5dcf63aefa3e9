#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace grubin {

/// The panel's settings the estimate reads; each may be missing. A desktop panel publishes none:
/// its edge is the orientation and the rest stay missing.
struct PanelPreferences {
    /// "bottom", "left" or "right".
    std::optional<std::string> orientation;
    /// Icon size in points.
    std::optional<double> tileSize;
    std::optional<bool> autohide;
    /// The kept applications, each with its identifier when it has one.
    std::optional<std::vector<std::optional<std::string>>> persistentApps;
    std::optional<std::size_t> persistentOthersCount;
    std::optional<bool> showRecents;
    std::optional<std::size_t> recentAppsCount;
};

} // namespace grubin

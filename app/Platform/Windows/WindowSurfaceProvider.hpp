#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Foundation/Date.hpp"
#include "Geometry/LineSegment.hpp"
#include "Platform/Windows/ClientWindow.hpp"

namespace grubin {

class ScreenLayout;
class ScreenSource;

/// Keeps the perches current for the overlay, which asks once per frame: a scan at most every
/// `interval` seconds, so a moved or closed window keeps or lacks its perch that long. Main
/// thread only.
class WindowSurfaceProvider {
public:
    static constexpr TimeInterval defaultInterval = 5;

    /// The sources must outlive the provider.
    WindowSurfaceProvider(ClientWindowSource& windows, const ScreenSource& screens, std::uint32_t ownProcessID,
                          TimeInterval interval = defaultInterval);

    const std::vector<LineSegment>& perches() const { return perches_; }
    /// Scans when the last scan is `interval` or more ago; the first call always scans.
    void updateIfNeeded(TimeInterval now);
    std::vector<LineSegment> scan();

    /// The perches of these screens and windows: the menu bars, then the windows' uncovered top
    /// edges; only the menu bars when the window list could not be read.
    static std::vector<LineSegment> scan(const ScreenLayout& layout, const std::optional<ClientWindowList>& windows,
                                         std::uint32_t ownProcessID);

private:
    ClientWindowSource& windows_;
    const ScreenSource& screens_;
    const std::uint32_t ownProcessID_;
    const TimeInterval interval_;
    std::vector<LineSegment> perches_;
    std::optional<TimeInterval> lastUpdate_;
};

} // namespace grubin

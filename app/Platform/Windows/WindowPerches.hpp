#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Geometry/LineSegment.hpp"
#include "Geometry/Rect.hpp"
#include "Geometry/ScreenRegion.hpp"
#include "Platform/Windows/ClientWindow.hpp"
#include "Platform/Windows/DesktopPanel.hpp"

namespace grubin {

class ScreenLayout;

/// What the perch scan knows of one window.
struct PerchWindow {
    /// In points.
    Rect frame;
    /// An ordinary application window on the current desktop, not kept above the others.
    bool isNormalLayer = false;
    std::optional<std::uint32_t> processID;
    std::optional<double> alpha;

    friend bool operator==(const PerchWindow&, const PerchWindow&) = default;
};

/// A closed interval of x values.
struct PerchSpan {
    double start = 0;
    double end = 0;

    friend bool operator==(const PerchSpan&, const PerchSpan&) = default;
};

/// The horizontal edges insects perch on, in points, each from left to right: the lower edges of
/// the menu bars and the uncovered parts of the top edges of other programs' windows.
namespace WindowPerches {

inline constexpr double menuBarThreshold = 4;
inline constexpr double menuBarInset = 40;
inline constexpr double minimumWindowWidth = 160;
inline constexpr double minimumWindowHeight = 80;
inline constexpr double minimumAlpha = 0.2;
inline constexpr double minimumSpan = 80;
inline constexpr double spanInset = 12;
/// A scan stops after the window that brings the list to this many.
inline constexpr std::size_t enoughPerches = 24;

/// One perch per screen showing a menu bar: a top panel on that screen (its lower edge, across
/// its width), else the strip the screen's visible frame leaves at the top when it is taller
/// than the threshold.
std::vector<LineSegment> menuBarPerches(const std::vector<ScreenRegion>& regions,
                                        const std::vector<DesktopPanel>& panels);

/// Appends the uncovered top edges of `frontToBack`'s qualifying windows; windows that do not
/// qualify neither give perches nor cover later ones.
void appendWindowPerches(std::vector<LineSegment>& perches, const std::vector<PerchWindow>& frontToBack,
                         std::uint32_t ownProcessID);

/// `spans` without the part `cut` covers; touching is no overlap.
std::vector<PerchSpan> subtract(PerchSpan cut, const std::vector<PerchSpan>& spans);

/// A client window as the scan sees it.
PerchWindow perchWindow(const ClientWindow& window, std::optional<std::uint32_t> currentDesktop,
                        const ScreenLayout& layout);

} // namespace WindowPerches

} // namespace grubin

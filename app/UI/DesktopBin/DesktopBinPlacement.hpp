#pragma once

#include <optional>
#include <vector>

#include "Geometry/Rect.hpp"
#include "Geometry/ScreenRegion.hpp"
#include "Models/TrashSnapshot.hpp"

/// Where the desktop bin stands and what it shows, in global points with y up (the origin at the
/// primary screen's bottom-left corner). Plain values, no windows.
namespace grubin::DesktopBinPlacement {

/// The bin window's size, in points.
inline constexpr Size binSize{76, 92};
/// The default place's distance from the right and bottom edges of the primary's visible frame.
inline constexpr double defaultInset = 40;
/// The screen assumed when there is none.
inline const Rect screenWhenNone{0, 0, 1440, 900};
/// The least share of the bin's area, summed over the screens' visible frames, for a saved
/// place to be used.
inline constexpr double leastVisibleShare = 0.5;
/// Beyond this distance from the origin no screen can show the bin; such a place (and one that
/// is not a number) counts as not visible before any arithmetic is done with it.
inline constexpr double farthestCoordinate = 1e7;

/// `origin` when the bin standing there would be at least half visible on the screens, else none.
std::optional<Point> visibleOrigin(Point origin, const std::vector<ScreenRegion>& screens);
/// 40 points in from the right and the bottom of the first screen's visible frame.
Point defaultOrigin(const std::vector<ScreenRegion>& screens);
/// The saved place when it is visible enough, else the default place.
Point restingOrigin(const std::optional<Point>& saved, const std::vector<ScreenRegion>& screens);

/// The drawn level: 0 without a snapshot or with an empty Trash; else 3 from intensity 1, 2 from
/// 0.5, and 1 below.
int fullness(const std::optional<TrashSnapshot>& snapshot, double intensity);
/// Whether the bin's menu offers emptying the Trash: a scan found items and no emptying runs.
bool canEmptyTrash(const std::optional<TrashSnapshot>& snapshot, bool isEmptying);

} // namespace grubin::DesktopBinPlacement

/*
 * Decides where the desktop bin rests and which level it shows, all from plain values.
 * restingOrigin keeps a saved origin only when visibleOrigin finds it reachable and covering at
 * least half the bin's area across the screens' visible frames. Otherwise defaultOrigin puts the
 * bin near the bottom-right of the first screen, or of an assumed screen when there is none.
 * fullness and canEmptyTrash derive the bin's display state from a Trash snapshot.
 */
#include "UI/DesktopBin/DesktopBinPlacement.hpp"

#include <algorithm>
#include <cmath>

namespace grubin::DesktopBinPlacement {

namespace {

bool isReachable(Point origin) {
    // Checked before any arithmetic, so infinities, NaN and huge values never reach the area sums.
    return std::isfinite(origin.x) && std::isfinite(origin.y) && std::abs(origin.x) <= farthestCoordinate &&
           std::abs(origin.y) <= farthestCoordinate;
}

double overlapArea(const Rect& a, const Rect& b) {
    if (a.isNull() || b.isNull()) return 0;
    // Intersection width; zero or negative when the rects do not overlap horizontally.
    const double width = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    const double height = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    // The negated comparisons also count a NaN extent as no overlap.
    if (!(width > 0) || !(height > 0)) return 0;
    return width * height;
}

} // namespace

std::optional<Point> visibleOrigin(Point origin, const std::vector<ScreenRegion>& screens) {
    if (!isReachable(origin)) return std::nullopt;
    const Rect bin(origin, binSize);
    double visible = 0;
    // Areas are summed over screens, so a bin split across two adjacent screens can pass although
    // neither screen alone holds half of it.
    for (const ScreenRegion& screen : screens) visible += overlapArea(bin, screen.visibleFrame);
    // The threshold is 0.5 × 76 × 92 = 3496 square points.
    if (visible >= leastVisibleShare * binSize.width * binSize.height) return origin;
    return std::nullopt;
}

Point defaultOrigin(const std::vector<ScreenRegion>& screens) {
    const Rect frame = screens.empty() ? screenWhenNone : screens.front().visibleFrame;
    // With no screens this gives x = 1440 − 76 − 40 = 1324 and y = 0 + 40 = 40, near the bottom
    // because y grows upward.
    return {frame.maxX() - binSize.width - defaultInset, frame.minY() + defaultInset};
}

Point restingOrigin(const std::optional<Point>& saved, const std::vector<ScreenRegion>& screens) {
    if (saved) {
        if (const auto visible = visibleOrigin(*saved, screens)) return *visible;
    }
    return defaultOrigin(screens);
}

int fullness(const std::optional<TrashSnapshot>& snapshot, double intensity) {
    // Any snapshot with items shows at least level 1; intensity 0.7 gives 2, and a NaN intensity
    // falls through to 1.
    if (!snapshot || snapshot->itemCount == 0) return 0;
    if (intensity >= 1.0) return 3;
    if (intensity >= 0.5) return 2;
    return 1;
}

bool canEmptyTrash(const std::optional<TrashSnapshot>& snapshot, bool isEmptying) {
    return snapshot && snapshot->itemCount != 0 && !isEmptying;
}

} // namespace grubin::DesktopBinPlacement

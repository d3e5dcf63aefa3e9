/*
 * Converts between Qt's logical pixels, X11 root-window device pixels and the program's points,
 * whose origin is at the bottom-left of the primary screen. It also derives per-screen regions and
 * roaming topologies. A root rectangle is first unscaled around the screen holding its centre,
 * then flipped against the primary screen's bottom edge. Everything works from the one list of
 * screens given at construction.
 */
#include "Platform/Display/ScreenLayout.hpp"

#include <cmath>
#include <limits>

namespace grubin {

namespace {

/// Distance from a point to a rectangle of the desktop's coordinates; 0 inside or on it.
double distanceTo(const DesktopRect& rect, double x, double y) {
    // Each axis distance is how far the point lies before the start or past the end, or 0 when it
    // lies within. For example, x = 5 against a rectangle spanning 10 to 20 gives dx = 5.
    const double dx = std::fmax(std::fmax(rect.x - x, 0.0), x - rect.right());
    const double dy = std::fmax(std::fmax(rect.y - y, 0.0), y - rect.bottom());
    return std::hypot(dx, dy);
}

} // namespace

ScreenLayout::ScreenLayout(std::vector<DisplayScreen> screens) : screens_(std::move(screens)) {}

double ScreenLayout::primaryHeight() const { return screens_.empty() ? 0 : screens_.front().geometry.height; }

std::int64_t ScreenLayout::displayID(const DisplayScreen& screen) {
    if (screen.name.empty()) return 0;
    // FNV-1a over the output's name: the same number in every run, for as long as the output
    // keeps its name.
    std::uint32_t hash = 2166136261u;
    for (const unsigned char byte : screen.name) {
        hash ^= byte;
        hash *= 16777619u;
    }
    // 0 means "no identifier"; a name must never read as that.
    return hash == 0 ? 1 : hash;
}

std::optional<double> ScreenLayout::topRefreshRate() const {
    std::optional<double> top;
    for (const auto& screen : screens_) {
        // Zero, negative, NaN and infinite rates count as unreported and are skipped.
        if (!std::isfinite(screen.refreshRate) || screen.refreshRate <= 0) continue;
        if (!top || screen.refreshRate > *top) top = screen.refreshRate;
    }
    return top;
}

Rect ScreenLayout::rectFromLogical(const DesktopRect& logical) const {
    const DesktopRect primary = screens_.empty() ? DesktopRect{} : screens_.front().geometry;
    // x shifts by the primary's left edge, and y becomes the distance from the primary's bottom
    // edge up to the rectangle's bottom edge. Width and height are kept.
    return Rect(logical.x - primary.x, primary.bottom() - logical.bottom(), logical.width, logical.height);
}

DesktopRect ScreenLayout::logicalFromRect(const Rect& rect) const {
    const DesktopRect primary = screens_.empty() ? DesktopRect{} : screens_.front().geometry;
    // This is the inverse of `rectFromLogical`: the rectangle's top edge (maxY), measured down
    // from the primary's bottom edge, gives the logical y.
    return DesktopRect{rect.minX() + primary.x, primary.bottom() - rect.maxY(), rect.width(), rect.height()};
}

Rect ScreenLayout::rectFromRoot(const DesktopRect& device) const { return rectFromLogical(logicalFromRoot(device)); }

Point ScreenLayout::pointFromRoot(double x, double y) const {
    const Rect rect = rectFromRoot(DesktopRect{x, y, 0, 0});
    return rect.origin;
}

const DisplayScreen* ScreenLayout::screenForRootPoint(double x, double y) const {
    const DisplayScreen* nearest = nullptr;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (const auto& screen : screens_) {
        const double distance = distanceTo(screen.rootGeometry(), x, y);
        // The first screen that contains the point is returned. Otherwise the strict comparison
        // below keeps the earliest of equally near screens. The result is null only without
        // screens.
        if (screen.rootGeometry().contains(x, y)) return &screen;
        if (distance < nearestDistance) {
            nearest = &screen;
            nearestDistance = distance;
        }
    }
    return nearest;
}

DesktopRect ScreenLayout::logicalFromRoot(const DesktopRect& device) const {
    const DisplayScreen* screen = screenForRootPoint(device.x + device.width / 2, device.y + device.height / 2);
    // Without screens, the rectangle passes through unscaled.
    if (!screen) return device;
    // A ratio of 0 or less counts as 1. With a ratio of 2 on a screen at x 1920, device x 2920
    // becomes 1920 + 1000 / 2 = 2420.
    const double ratio = screen->devicePixelRatio > 0 ? screen->devicePixelRatio : 1;
    const double originX = screen->geometry.x;
    const double originY = screen->geometry.y;
    return DesktopRect{originX + (device.x - originX) / ratio, originY + (device.y - originY) / ratio,
                       device.width / ratio, device.height / ratio};
}

std::vector<ScreenRegion> ScreenLayout::regions() const {
    std::vector<ScreenRegion> regions;
    regions.reserve(screens_.size());
    for (const auto& screen : screens_) {
        regions.push_back(ScreenRegion{displayID(screen), rectFromLogical(screen.geometry),
                                       rectFromLogical(screen.availableGeometry)});
    }
    return regions;
}

ScreenTopology ScreenLayout::topology(RoamingArea roaming, const std::optional<GatheringSite>& site) const {
    auto all = regions();
    // Every screen is kept unless roaming is limited to the gathering display, a site exists and
    // there is at least one screen.
    if (roaming != RoamingArea::gatheringDisplay || !site || all.empty()) return ScreenTopology(std::move(all));
    const Point center = site->center();
    for (const auto& region : all) {
        // The first region whose frame holds the site's centre wins. Failing that, the loop below
        // keeps the nearest, the earlier on ties.
        if (region.frame.contains(center)) return ScreenTopology({region});
    }
    const ScreenRegion* nearest = &all.front();
    for (const auto& region : all) {
        if (region.frame.distance(center) < nearest->frame.distance(center)) nearest = &region;
    }
    return ScreenTopology({*nearest});
}

std::optional<ScreenRegion> regionHolding(const Rect& rect, const std::vector<ScreenRegion>& regions) {
    for (const auto& region : regions) {
        const Rect& frame = region.frame;
        // Rectangles that only touch along an edge do not overlap.
        if (frame.minX() < rect.maxX() && rect.minX() < frame.maxX() && frame.minY() < rect.maxY() &&
            rect.minY() < frame.maxY()) {
            return region;
        }
    }
    // This check follows the overlap loop, which an empty list simply skips; `front()` below needs
    // at least one region.
    if (regions.empty()) return std::nullopt;
    const Point center = rect.center();
    const ScreenRegion* nearest = &regions.front();
    for (const auto& region : regions) {
        if (region.frame.distance(center) < nearest->frame.distance(center)) nearest = &region;
    }
    return *nearest;
}

} // namespace grubin

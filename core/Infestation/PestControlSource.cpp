#include "Infestation/PestControlSource.hpp"

#include <cmath>

#include "Geometry/Scalar.hpp"

namespace grubin {
namespace {

/// Displays smaller than this on either side never carry the tool.
constexpr double smallestSide = 160;
/// The default anchor's distance from the display's right edge and from its top edge.
constexpr double defaultAnchorInsetX = 110;
constexpr double defaultAnchorInsetY = 24;
/// A display holds the anchor when its frame grown by this much on every side contains it.
constexpr double anchorTolerance = 0.5;
/// Points per second at which the shoo spreads, and the latest it reaches anything.
constexpr double shooSpeed = 3500;
constexpr TimeInterval latestShooArrival = 1.2;

bool carriesTool(const Rect& display) {
    return display.width() >= smallestSide && display.height() >= smallestSide;
}

bool holds(const Rect& display, Point anchor) {
    return display.insetBy(-anchorTolerance, -anchorTolerance).contains(anchor);
}

} // namespace

std::optional<PestControlSource> PestControlSource::make(std::optional<Point> anchor, std::span<const Rect> displays) {
    const Rect* first = nullptr;
    const Rect* holding = nullptr;
    for (const Rect& display : displays) {
        if (!carriesTool(display)) continue;
        if (first == nullptr) first = &display;
        if (anchor && holds(display, *anchor)) {
            holding = &display;
            break;
        }
    }
    if (first == nullptr) return std::nullopt;

    const Rect& d = holding != nullptr ? *holding : *first;
    const Point a = holding != nullptr ? *anchor
                                       : Point{d.maxX() - defaultAnchorInsetX, d.maxY() - defaultAnchorInsetY};
    const Point c{clamped(a.x, d.minX() + margin, d.maxX() - margin),
                  clamped(a.y - drop, d.minY() + margin, d.maxY() - margin)};
    return PestControlSource{.frame = d, .anchor = a, .center = c};
}

double PestControlSource::aim() const { return std::atan2(frame.midY() - center.y, frame.midX() - center.x); }

Nozzle PestControlSource::nozzle() const {
    const double direction = aim();
    return Nozzle{.position = {center.x + muzzle * std::cos(direction), center.y + muzzle * std::sin(direction)},
                  .aim = direction};
}

TimeInterval PestControlSource::shooArrival(Point point) const {
    const TimeInterval travel = point.distance(center) / shooSpeed;
    return travel < latestShooArrival ? travel : latestShooArrival;
}

} // namespace grubin

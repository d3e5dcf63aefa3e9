#include "Infestation/PestControlSource.hpp"

#include <cmath>

namespace grubin {

namespace {

constexpr double smallestDisplay = 160;       // points in either direction
constexpr double defaultAnchorLeft = 110;     // points left of the display's right edge
constexpr double defaultAnchorDown = 24;      // points below its top edge
constexpr double anchorSlack = 0.5;           // points a display is grown by to hold the anchor
constexpr double shooSpeed = 3500;            // points per second
constexpr double latestShoo = 1.2;            // seconds

bool holds(const Rect& display, Point p) { return display.insetBy(-anchorSlack, -anchorSlack).contains(p); }

} // namespace

std::optional<PestControlSource> PestControlSource::make(std::optional<Point> anchor, std::span<const Rect> displays) {
    const Rect* chosen = nullptr;
    const Rect* firstUsable = nullptr;
    for (const Rect& display : displays) {
        if (!(display.width() >= smallestDisplay && display.height() >= smallestDisplay)) continue;
        if (!firstUsable) firstUsable = &display;
        if (anchor && holds(display, *anchor)) {
            chosen = &display;
            break;
        }
    }
    if (!firstUsable) return std::nullopt;
    const Rect& d = chosen ? *chosen : *firstUsable;

    const Point a = (anchor && holds(d, *anchor)) ? *anchor
                                                  : Point{d.maxX() - defaultAnchorLeft, d.maxY() - defaultAnchorDown};
    double x = a.x;
    double y = a.y - drop;
    if (x < d.minX() + margin) x = d.minX() + margin;
    if (y < d.minY() + margin) y = d.minY() + margin;
    if (x > d.maxX() - margin) x = d.maxX() - margin;
    if (y > d.maxY() - margin) y = d.maxY() - margin;
    return PestControlSource{d, a, {x, y}};
}

double PestControlSource::aim() const { return std::atan2(frame.midY() - center.y, frame.midX() - center.x); }

double PestControlSource::shooArrival(Point p) const {
    const double t = p.distance(center) / shooSpeed;
    return t < latestShoo ? t : latestShoo;
}

} // namespace grubin

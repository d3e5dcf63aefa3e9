#pragma once

#include <optional>
#include <span>

#include "Geometry/Point.hpp"
#include "Geometry/Rect.hpp"

namespace grubin {

/// Where every pest-control tool shows up: just below the program's menu-bar icon, on the display
/// that holds it, turned towards the middle of that display.
struct PestControlSource {
    /// Points from `center` to the jet's nozzle along `aim`.
    static constexpr double muzzle = 20;
    /// Points `center` lies below `anchor`.
    static constexpr double drop = 28;
    /// Least distance of `center` from every edge of `frame`.
    static constexpr double margin = 34;
    /// Seconds between the use of the spray or the fire and the jet's release.
    static constexpr double releaseDelay = 0.32;
    /// Seconds the shoo tool stays on screen.
    static constexpr double shooDuration = 2.0;

    /// The display the tool is shown on.
    Rect frame;
    /// The point the tool hangs from.
    Point anchor;
    /// Where the tool is drawn.
    Point center;

    /// The source for the menu-bar anchor, on the first display of at least 160 × 160 points
    /// that holds it, else at the default anchor of the first such display; none without one.
    static std::optional<PestControlSource> make(std::optional<Point> anchor, std::span<const Rect> displays);

    /// Radians from `center` towards the middle of `frame`.
    double aim() const;
    /// Seconds until a shoo spreading from `center` reaches the point; at most 1.2.
    double shooArrival(Point p) const;

    friend bool operator==(const PestControlSource&, const PestControlSource&) = default;
};

} // namespace grubin

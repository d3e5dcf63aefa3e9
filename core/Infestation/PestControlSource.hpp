#pragma once

#include <optional>
#include <span>

#include "Foundation/Date.hpp"
#include "Geometry/Point.hpp"
#include "Geometry/Rect.hpp"
#include "Infestation/Extermination.hpp"

namespace grubin {

/// The one place on screen where every pest-control tool shows up: just below the menu-bar icon,
/// on the display holding it, turned towards that display's middle. The spray's and the fire's
/// jets leave from its nozzle, the shoo spreads from its centre and the gourd hangs there.
struct PestControlSource {
    /// Points from `center` to the nozzle along `aim`.
    static constexpr double muzzle = 20;
    /// Points `center` lies below `anchor`.
    static constexpr double drop = 28;
    /// Least distance in points of `center` from every edge of `frame`.
    static constexpr double margin = 34;
    /// Seconds between the use of the spray or the fire and the release of its jet.
    static constexpr TimeInterval releaseDelay = 0.32;
    /// Seconds the shoo tool stays on screen.
    static constexpr TimeInterval shooDuration = 2.0;

    /// The display the tool is shown on.
    Rect frame;
    /// The point the tool hangs from.
    Point anchor;
    /// Where the tool is drawn.
    Point center;

    /// The source for the menu-bar anchor, on the first display large enough to carry the tool
    /// that holds the anchor; an anchor that is absent or on no such display is replaced by a
    /// default near the top-right corner of the first one. None when no display is large enough.
    static std::optional<PestControlSource> make(std::optional<Point> anchor, std::span<const Rect> displays);

    /// Radians from `center` towards the middle of `frame`.
    double aim() const;
    /// Where the spray's and the fire's jet leaves, pointing along `aim`.
    Nozzle nozzle() const;
    /// Seconds until a shoo spreading from `center` reaches `point`.
    TimeInterval shooArrival(Point point) const;

    friend bool operator==(const PestControlSource& lhs, const PestControlSource& rhs) {
        return lhs.frame.standardized() == rhs.frame.standardized() && lhs.anchor == rhs.anchor &&
               lhs.center == rhs.center;
    }
};

} // namespace grubin

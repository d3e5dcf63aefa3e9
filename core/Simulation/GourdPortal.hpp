#pragma once

#include <optional>

#include "Geometry/Angle.hpp"
#include "Geometry/Point.hpp"
#include "Geometry/Rect.hpp"

namespace grubin {

struct PestControlSource;

/// Where the gourd's mouth is.
struct GourdPortal {
    static constexpr double scale = 1.0;
    /// Points from the centre to the mouth.
    static constexpr double mouthReach = 26;
    /// Radians off the vertical, either way.
    static constexpr double maxTilt = 0.42;

    /// The display the gourd is shown on.
    Rect frame;
    Point center;
    /// Radians, within -maxTilt...maxTilt.
    double angle = 0;

    /// The gourd at the tool's place, its mouth turned towards the middle of the display as far
    /// as the tilt allows.
    static GourdPortal at(const PestControlSource& source);
    /// The gourd for a single display, hanging from `anchorX` just below the top edge, or from
    /// the default anchor without one; none for a display too small to carry the tools.
    static std::optional<GourdPortal> onDisplay(const Rect& frame, std::optional<double> anchorX);

    /// The way the mouth points from the centre: straight down without tilt.
    double direction() const { return angle - Angle::pi / 2; }
    Point mouth() const { return center.moved(direction(), mouthReach); }

    friend bool operator==(const GourdPortal&, const GourdPortal&) = default;
};

} // namespace grubin

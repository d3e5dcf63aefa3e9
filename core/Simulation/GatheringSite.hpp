#pragma once

#include "Geometry/Point.hpp"
#include "Geometry/Rect.hpp"

namespace grubin {

class RandomSource;

/// Where the guests gather: the panel's Trash icon or the desktop bin's opening, and the side from
/// which they approach it.
class GatheringSite {
public:
    /// The direction is normalised; a zero or undefined one opens upwards.
    GatheringSite(Rect frame, Vector openDirection);

    const Rect& frame() const { return frame_; }
    /// Unit length, or zero for a direction too short to have one.
    Vector openDirection() const { return openDirection_; }

    Point center() const { return frame_.center(); }
    /// Half the frame's extent along the open direction.
    double depth() const;

    /// A random spot on the middle of the site, drifted towards its open side; three draws.
    Point feedingSpot(RandomSource& random) const;
    /// Whether the frame grown by `margin` (shrunk when negative) holds the point.
    bool contains(Point p, double margin) const;
    /// `distance` beyond the site's front, shifted `lateral` to the left of the open direction.
    Point approachPoint(double distance, double lateral) const;

    friend bool operator==(const GatheringSite&, const GatheringSite&) = default;

private:
    Rect frame_;
    Vector openDirection_;
};

} // namespace grubin

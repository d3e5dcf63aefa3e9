#pragma once

#include <vector>

#include "Geometry/Point.hpp"

namespace grubin {

/// The mouse cursor as one frame of the simulation sees it.
struct CursorSample {
    Point position;
    /// Smoothed, in points per second.
    Vector velocity;
    /// Seconds since the cursor last moved noticeably.
    double stillDuration = 0;
    /// Button presses since the previous sample, oldest first; each is delivered once.
    std::vector<Point> clicks;

    /// A cursor on no display, so far off that no insect ever comes near it.
    static CursorSample away() { return CursorSample{{-100000, -100000}, {0, 0}, 0, {}}; }

    friend bool operator==(const CursorSample&, const CursorSample&) = default;
};

} // namespace grubin

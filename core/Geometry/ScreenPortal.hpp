#pragma once

#include <cstdint>

#include "Geometry/LineSegment.hpp"

namespace grubin {

/// One direction of two touching displays: the stretch of the `from` display's edge along which
/// a guest crosses into the `to` display. Axis-parallel, at least 24 points long, running towards
/// growing x or y.
struct ScreenPortal {
    std::int64_t from = 0;
    std::int64_t to = 0;
    LineSegment segment;

    friend bool operator==(const ScreenPortal&, const ScreenPortal&) = default;
};

} // namespace grubin

#pragma once

namespace grubin {

/// A point in screen coordinates.
struct Point {
    double x = 0;
    double y = 0;

    friend constexpr bool operator==(const Point&, const Point&) = default;
};

} // namespace grubin

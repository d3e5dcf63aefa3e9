#pragma once

#include <cmath>
#include <limits>

#include "Geometry/Point.hpp"

namespace grubin {

class RandomSource;

struct Size {
    double width = 0;
    double height = 0;

    friend bool operator==(Size, Size) = default;
};

/// A rectangle in global screen points (y up). Its queries are standardised: a negative width or
/// height flips min and max, and `width()`/`height()` are absolute.
struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(Point origin, Size size) : origin(origin), size(size) {}
    Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}

    /// The empty rectangle at infinity: the identity of `united`, containing nothing.
    static Rect null() {
        constexpr double infinity = std::numeric_limits<double>::infinity();
        return Rect(infinity, infinity, 0, 0);
    }
    bool isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }

    double minX() const { return std::fmin(origin.x, origin.x + size.width); }
    double maxX() const { return std::fmax(origin.x, origin.x + size.width); }
    double minY() const { return std::fmin(origin.y, origin.y + size.height); }
    double maxY() const { return std::fmax(origin.y, origin.y + size.height); }
    double width() const { return std::abs(size.width); }
    double height() const { return std::abs(size.height); }
    double midX() const { return minX() + width() * 0.5; }
    double midY() const { return minY() + height() * 0.5; }
    Point center() const { return {midX(), midY()}; }

    /// The same rectangle with a non-negative size.
    Rect standardized() const { return Rect(minX(), minY(), width(), height()); }
    /// Left and right edges moved inwards by dx each, bottom and top by dy (outwards when
    /// negative); null when that leaves a negative size.
    Rect insetBy(double dx, double dy) const;
    /// The smallest rectangle holding both; a null operand yields the other.
    Rect united(const Rect& other) const;
    /// minX ≤ x < maxX and minY ≤ y < maxY: the right and top edges lie outside.
    bool contains(Point p) const {
        if (isNull()) return false;
        return minX() <= p.x && p.x < maxX() && minY() <= p.y && p.y < maxY();
    }

    /// The nearest point of the rectangle inset by `inset`; an inset beyond half a side stops at
    /// that side's centre line.
    Point clamp(Point p, double inset) const;
    /// 0 inside or on the border, else the distance to the nearest border point.
    double distance(Point p) const;
    /// A uniform point of the rectangle inset as `clamp` does: two draws, x first.
    Point randomPoint(RandomSource& random, double inset) const;

    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace grubin

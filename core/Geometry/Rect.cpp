/*
 * Implements the Rect queries that take more than one line: inset, union, clamping, distance and
 * random points. clamp and randomPoint share cappedInsetRect, which shrinks each axis by at most
 * half its side, so a large inset collapses the rectangle onto its centre line instead of making
 * it null.
 */
#include "Geometry/Rect.hpp"

#include <algorithm>

#include "Foundation/RandomSource.hpp"

namespace grubin {

namespace {

/// The inset amount on one axis: never past the centre line.
double cappedInset(double side, double inset) {
    // Example: a side of 30 with an inset of 20 gives 15, leaving that axis zero wide at its
    // middle.
    const double half = side * 0.5;
    return half < inset ? half : inset;
}

Rect cappedInsetRect(const Rect& rect, double inset) {
    return rect.insetBy(cappedInset(rect.width(), inset), cappedInset(rect.height(), inset));
}

} // namespace

Rect Rect::insetBy(double dx, double dy) const {
    if (isNull()) return *this;
    // Standardising first lets a rectangle with a negative size shrink around its real centre.
    Rect result = standardized();
    result.origin.x = result.origin.x + dx;
    result.origin.y = result.origin.y + dy;
    result.size.width = result.size.width - dx * 2;
    result.size.height = result.size.height - dy * 2;
    if (result.size.width < 0 || result.size.height < 0) return null();
    return result;
}

Rect Rect::united(const Rect& other) const {
    if (isNull()) return other;
    if (other.isNull()) return *this;
    const double left = std::min(minX(), other.minX());
    const double bottom = std::min(minY(), other.minY());
    const double right = std::max(maxX(), other.maxX());
    const double top = std::max(maxY(), other.maxY());
    return Rect(left, bottom, right - left, top - bottom);
}

Point Rect::clamp(Point p, double inset) const {
    const Rect r = cappedInsetRect(*this, inset);
    // The result may equal maxX or maxY, which contains() leaves out.
    double x = p.x <= r.minX() ? r.minX() : p.x;
    x = r.maxX() < x ? r.maxX() : x;
    double y = p.y <= r.minY() ? r.minY() : p.y;
    y = r.maxY() < y ? r.maxY() : y;
    return {x, y};
}

double Rect::distance(Point p) const {
    // Each axis takes the gap outside the rectangle, 0 within its span; rect (0, 0, 10, 10) and
    // point (13, 14) give 3 and 4, so 5.
    const double dx = std::max(std::max(minX() - p.x, 0.0), p.x - maxX());
    const double dy = std::max(std::max(minY() - p.y, 0.0), p.y - maxY());
    return std::hypot(dx, dy);
}

Point Rect::randomPoint(RandomSource& random, double inset) const {
    const Rect r = cappedInsetRect(*this, inset);
    const double x = random.range(r.minX(), r.maxX());
    const double y = random.range(r.minY(), r.maxY());
    return {x, y};
}

} // namespace grubin

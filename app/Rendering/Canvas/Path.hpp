#pragma once

#include <optional>
#include <vector>

#include "Geometry/Point.hpp"
#include "Geometry/Rect.hpp"
#include "Rendering/Canvas/AffineTransform.hpp"

namespace grubin {

/// A vector outline: subpaths of straight lines and cubic Bézier curves, in y-up coordinates.
///
/// Quadratic curves are stored as the equal cubic, and arcs as cubic segments of at most a quarter
/// turn each, so a path holds only move, line, cubic and close elements.
class Path {
public:
    enum class Verb { move, line, cubic, close };
    /// One element: a move and a line use points[0]; a cubic uses control points[0], [1] and its
    /// end points[2]; a close uses none.
    struct Element {
        Verb verb = Verb::move;
        Point points[3];

        friend bool operator==(const Element&, const Element&) = default;
    };

    void moveTo(Point p);
    /// Starts a subpath at `p` when there is none yet.
    void lineTo(Point p);
    void quadTo(Point control, Point to);
    void curveTo(Point control1, Point control2, Point to);
    void close();

    /// A circular arc from startAngle to endAngle (radians, counter-clockwise from +x). `clockwise`
    /// is meant in y-up space: the arc runs through decreasing angles. The sweep is brought into
    /// one turn in its direction (a full turn stays a full circle). The arc is joined to the
    /// current point by a line, or starts a new subpath when there is none.
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    /// A closed rectangle, counter-clockwise from its min corner.
    void addRect(const Rect& rect);
    /// A closed rectangle with its corners rounded by quarter circles of `radius`, at most half
    /// its shorter side; a plain rectangle for a radius of 0 or less.
    void addRoundedRect(const Rect& rect, double radius);
    /// The ellipse inscribed in `rect`, mapped by `transform` when given. It always starts at
    /// (maxX, midY) and runs counter-clockwise before the transform, so overlapping ellipses
    /// filled with the nonzero rule never cancel.
    void addEllipse(const Rect& rect, const AffineTransform* transform = nullptr);
    /// Appends the elements of `other`, mapped by `transform` when given.
    void addPath(const Path& other, const AffineTransform* transform = nullptr);

    /// A copy with every point mapped by `transform`.
    Path transformed(const AffineTransform& transform) const;

    /// The smallest rectangle holding every point the path passes through, control points not
    /// counted (curves contribute their extremes); the null rectangle for an empty path.
    Rect bounds() const;

    bool isEmpty() const { return elements_.empty(); }
    std::optional<Point> currentPoint() const;
    const std::vector<Element>& elements() const { return elements_; }

    friend bool operator==(const Path&, const Path&) = default;

private:
    std::vector<Element> elements_;
    /// Where the open subpath started: a close returns there.
    std::optional<Point> subpathStart_;
    std::optional<Point> current_;
};

} // namespace grubin

#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "Geometry/Point.hpp"
#include "Rendering/Canvas/Path.hpp"

/// Outline builders of the artwork, in design units.
namespace grubin::ArtShape {

/// One side of an outline that is symmetric about the body axis: written on the +y side, from a
/// start on the axis to an end on the axis.
struct HalfPath {
    /// One cubic Bézier curve from the previous point to `to`, controlled by `c1` then `c2`.
    /// Its points are always named, `{.to = …, .c1 = …, .c2 = …}`: drawings list them in more
    /// than one order, and six bare numbers would hide a mix-up.
    struct Segment {
        Point to;
        Point c1;
        Point c2;
    };

    std::optional<Point> start;
    std::vector<Segment> segments;

    void move(double x, double y) { start = Point{x, y}; }
    void curve(const Segment& segment) { segments.push_back(segment); }
};

/// The closed outline of a half path and its mirror image: the half as written, then the mirror
/// image run backwards to the start; empty when the builder sets no start.
Path symmetric(const std::function<void(HalfPath&)>& build);

/// The point mirrored across the body axis: (x, −y).
constexpr Point flip(Point p) { return {p.x, -p.y}; }

/// The ellipse of radii rx and ry about `center`, its own x axis turned by `rotation`.
Path ellipse(Point center, double rx, double ry, double rotation);

/// A tapering capsule along +x from (0, 0) to (length, 0), `startWidth` wide at its root and
/// `endWidth` at its tip, with round ends; `bulge` swells its flanks (1 is the plain taper).
Path limb(double length, double startWidth, double endWidth, double bulge);

} // namespace grubin::ArtShape

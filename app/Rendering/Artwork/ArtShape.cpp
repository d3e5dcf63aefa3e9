/*
 * Builds outline Paths in design units. symmetric runs the builder to collect the +y half, draws
 * it forwards, then draws its mirror image backwards to close the shape. ellipse places a centred
 * ellipse through a transform. limb joins two flank curves with half-circle caps at the tip and
 * the root.
 */
#include "Rendering/Artwork/ArtShape.hpp"

#include <numbers>

#include "Rendering/Canvas/AffineTransform.hpp"

namespace grubin::ArtShape {

Path symmetric(const std::function<void(HalfPath&)>& build) {
    HalfPath half;
    build(half);
    Path path;
    if (!half.start) return path;
    path.moveTo(*half.start);
    for (const HalfPath::Segment& segment : half.segments) path.curveTo(segment.c1, segment.c2, segment.to);
    // A segment that runs from `from` to `to` with controls c1, c2 is run back from flip(to) to
    // flip(from) with controls flip(c2), flip(c1). For example, a segment from (0,0) to (10,0)
    // with controls (3,4) and (7,4) comes back through (7,-4) and (3,-4) to (0,0).
    for (std::size_t i = half.segments.size(); i-- > 0;) {
        const HalfPath::Segment& segment = half.segments[i];
        const Point from = i == 0 ? *half.start : half.segments[i - 1].to;
        path.curveTo(flip(segment.c2), flip(segment.c1), flip(from));
    }
    path.close();
    return path;
}

Path ellipse(Point center, double rx, double ry, double rotation) {
    const AffineTransform placement = AffineTransform::translation(center.x, center.y).rotated(rotation);
    Path path;
    // The ellipse is drawn about the origin, and `placement` carries it to `center`, turned by
    // `rotation`.
    path.addEllipse(Rect(-rx, -ry, 2 * rx, 2 * ry), &placement);
    return path;
}

Path limb(double length, double startWidth, double endWidth, double bulge) {
    constexpr double quarterTurn = std::numbers::pi / 2;
    const double startHalf = startWidth / 2;
    const double endHalf = endWidth / 2;
    // The flank control is the mean half width scaled by bulge. For widths 10 and 6 the halves are
    // 5 and 3, so the control sits at 4 × bulge.
    const double flank = (startHalf + endHalf) / 2 * bulge;
    Path path;
    path.moveTo({0, startHalf});
    path.curveTo({0.3 * length, flank}, {0.75 * length, 1.1 * endHalf}, {length, endHalf});
    // A half circle about the tip, (length, 0), links the top flank's end (length, endHalf) to the
    // bottom flank's start.
    path.addArc({length, 0}, endHalf, quarterTurn, -quarterTurn, true);
    path.curveTo({0.75 * length, -1.1 * endHalf}, {0.3 * length, -flank}, {0, -startHalf});
    // The root cap, about (0, 0), returns from (0, -startHalf) to the start point.
    path.addArc({0, 0}, startHalf, -quarterTurn, quarterTurn, true);
    path.close();
    return path;
}

} // namespace grubin::ArtShape

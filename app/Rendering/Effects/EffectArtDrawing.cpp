/*
 * Holds the shared helpers for the effect pictures: square stills and strips rendered at the fixed
 * picture scale, gradients that paint nothing past their ends, and a round-capped segment outline
 * made of two lines and two half-circle arcs.
 */
#include "Rendering/Effects/EffectArtDrawing.hpp"

#include <cmath>
#include <numbers>

#include "Rendering/Effects/ArtImage.hpp"

namespace grubin::effectart {

std::shared_ptr<const Bitmap> drawStill(double points, void (*draw)(Context&, double points)) {
    // Capturing by reference holds because drawArtImage calls the drawing before it returns.
    return drawArtImage({points, points}, pictureScale, [&](Context& context) { draw(context, points); });
}

Flipbook drawStrip(int frames, Size points, void (*draw)(Context&, Size points, int frame)) {
    return Flipbook::strip(frames, points, pictureScale, draw);
}

void radialUnextended(Context& context, Point center, double radius, std::initializer_list<Gradient::Stop> stops) {
    context.drawRadialGradient(Gradient{stops}, center, 0, center, radius, GradientExtension::none());
}

void linearUnextended(Context& context, Point from, Point to, std::initializer_list<Gradient::Stop> stops) {
    context.drawLinearGradient(Gradient{stops}, from, to, GradientExtension::none());
}

Path roundCappedSegment(Point from, Point to, double width) {
    const double radius = width / 2;
    Path outline;
    const Vector along = to - from;
    // A zero-length segment has no heading, so its outline is the disc of diameter width centred
    // on from.
    if (along.length() == 0) {
        outline.addEllipse(Rect(from.x - radius, from.y - radius, width, width));
        return outline;
    }
    const double heading = along.angle();
    const double quarter = std::numbers::pi / 2;
    // For example, from (0, 0) to (10, 0) with width 4 gives heading 0 and side (0, 2). The
    // outline then runs (0, 2) to (10, 2), round the far cap to (10, −2), back to (0, −2), and
    // round the near cap.
    const Vector side = Vector::fromAngle(heading + quarter, radius);
    // Along one side, round the far cap, back along the other side, round the near cap.
    outline.moveTo(from + side);
    outline.lineTo(to + side);
    outline.addArc(to, radius, heading + quarter, heading - quarter, true);
    outline.lineTo(from - side);
    outline.addArc(from, radius, heading - quarter, heading - 3 * quarter, true);
    outline.close();
    return outline;
}

} // namespace grubin::effectart

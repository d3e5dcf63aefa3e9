/*
 * Draws the small scattered marks used in insect artwork: dots clipped inside a path, single
 * tapered bristles, and two kinds of stroked hair. Every random choice comes from the canvas's
 * shared random source, so each call takes draws from it in loop order. The speckle, fuzz and
 * fringe functions wrap their work in a context save and restore, so the clip, colour, width and
 * cap they set end with the call. The bristle function sets no context state and only fills one
 * path.
 */
#include <cmath>
#include <numbers>

#include "Rendering/Artwork/Paint.hpp"

namespace grubin::Paint {

namespace {

/// How far a hair's root strays from its point of a fringe, along each axis.
constexpr double fringeRootJitter = 0.6;
/// How far a fringe hair turns from pointing straight away from the centre, either way.
constexpr double fringeAngleJitter = 0.25;
/// A fuzz hair bends this much toward counter-clockwise at its middle.
constexpr double fuzzBend = 0.3;

} // namespace

// Centres are picked anywhere in the path's bounding box and the clip trims whatever falls outside
// it. Fewer than count dots may show, and dots near the edge are cut off.
void speckle(ArtCanvas& canvas, const Path& path, const Speckle& speckle) {
    Context& context = canvas.context;
    const Rect box = path.bounds();
    context.save();
    context.addPath(path);
    context.clip(FillRule::nonZero);
    context.setFillColor(speckle.color);
    for (int i = 0; i < speckle.count; ++i) {
        const double radius = canvas.random.range(speckle.radius);
        const Point center = box.randomPoint(canvas.random, 0);
        context.fillEllipse(Rect(center.x - radius, center.y - radius, 2 * radius, 2 * radius));
    }
    context.restore();
}

// Builds a thin leaf-shaped sliver from two quadratic curves: one from root plus half the width
// out to the tip, one back to root minus half the width. Both are pulled toward the middle point,
// which sits 0.55 of the length out at angle plus curl, so the sliver bends that way. For width
// 0.35 the root ends sit 0.175 to each side and the controls 0.0875.
void bristle(ArtCanvas& canvas, const Bristle& bristle) {
    const Point tip = bristle.root.moved(bristle.angle, bristle.length);
    const Point middle = bristle.root.moved(bristle.angle + bristle.curl, 0.55 * bristle.length);
    const Vector side = Vector::fromAngle(bristle.angle + std::numbers::pi / 2, bristle.width / 2);
    Path sliver;
    sliver.moveTo(bristle.root + side);
    sliver.quadTo(middle + side * 0.5, tip);
    sliver.quadTo(middle - side * 0.5, bristle.root - side);
    sliver.close();
    fill(canvas, sliver, bristle.color);
}

void fuzz(ArtCanvas& canvas, const Fuzz& fuzz) {
    Context& context = canvas.context;
    RandomSource& random = canvas.random;
    context.save();
    if (fuzz.clip) {
        context.addPath(*fuzz.clip);
        context.clip(FillRule::nonZero);
    }
    context.setStrokeColor(fuzz.color);
    context.setLineWidth(fuzz.width);
    context.setLineCap(LineCap::round);
    // All hairs go into one path that is stroked once after the loop, so they share one colour and
    // width. Without a direction each hair gets its own random base angle. A signed random factor
    // scaled by spread then turns it either way.
    for (int i = 0; i < fuzz.count; ++i) {
        const Point root = fuzz.in.randomPoint(random, 0);
        const double base = fuzz.direction ? *fuzz.direction : random.angle();
        const double angle = base + random.signedUnit() * fuzz.spread;
        const double length = random.range(fuzz.length);
        context.moveTo(root);
        // The control point lies half the length out at angle plus fuzzBend, so each hair curves
        // instead of running straight.
        context.quadTo(root + Vector::fromAngle(angle + fuzzBend, length / 2), root.moved(angle, length));
    }
    context.strokePath();
    context.restore();
}

void fringe(ArtCanvas& canvas, const Fringe& fringe) {
    Context& context = canvas.context;
    RandomSource& random = canvas.random;
    context.save();
    context.setStrokeColor(fringe.color);
    context.setLineWidth(fringe.width);
    context.setLineCap(LineCap::round);
    // Each point gets density hairs. Each root is nudged by up to fringeRootJitter on each axis.
    // The hair then points along the bearing from fringe.outward to that root, turned by the angle
    // jitter, as a straight line. All the hairs are stroked together once.
    for (const Point point : fringe.along) {
        for (int i = 0; i < fringe.density; ++i) {
            const double jitterX = random.signedUnit() * fringeRootJitter;
            const double jitterY = random.signedUnit() * fringeRootJitter;
            const Point root = point + Vector{jitterX, jitterY};
            const double angle = fringe.outward.bearing(root) + random.signedUnit() * fringeAngleJitter;
            const double length = random.range(fringe.length);
            context.moveTo(root);
            context.lineTo(root.moved(angle, length));
        }
    }
    context.strokePath();
    context.restore();
}

} // namespace grubin::Paint

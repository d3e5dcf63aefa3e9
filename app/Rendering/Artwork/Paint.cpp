/*
 * Implements the basic paint operations on the canvas's Context. fill and stroke add the path and
 * paint it directly. radial, linear and sheen draw gradients over whatever clip the caller has
 * set. innerShadow and shell clip to the path under a saved state, so their gradients and shadows
 * stay inside it. shell layers radial, innerShadow, sheen and stroke in that order, each painted
 * over the last.
 */
#include "Rendering/Artwork/Paint.hpp"

#include <algorithm>
#include <cmath>

#include "Rendering/Artwork/Ink.hpp"

namespace grubin::Paint {

namespace {

/// The frame around an inner shadow's path reaches this far beyond the path's box, so the
/// blurred shadow of its inner edge is whole inside the path.
double innerShadowMargin(double blur) { return 6 * blur + 10; }

} // namespace

// Entries beyond the shorter list are dropped; an empty list gives a gradient with no stops.
Gradient gradient(const std::vector<Color>& colors, const std::vector<double>& locations) {
    Gradient result;
    const std::size_t count = std::min(colors.size(), locations.size());
    for (std::size_t i = 0; i < count; ++i) result.stops.push_back({locations[i], colors[i]});
    return result;
}

void fill(ArtCanvas& canvas, const Path& path, Color color) {
    Context& context = canvas.context;
    context.addPath(path);
    context.setFillColor(color);
    context.fillPath(FillRule::nonZero);
}

void stroke(ArtCanvas& canvas, const Path& path, Color color, double width) {
    Context& context = canvas.context;
    context.addPath(path);
    context.setStrokeColor(color);
    context.setLineWidth(width);
    context.setLineCap(LineCap::round);
    context.setLineJoin(LineJoin::round);
    context.strokePath();
}

void radial(ArtCanvas& canvas, const Radial& radial) {
    Context& context = canvas.context;
    context.save();
    context.translate(radial.center.x, radial.center.y);
    context.rotate(radial.rotation);
    // The y scale turns the circular gradient of radius rx into the ellipse: rx 10 and ry 5 give
    // 0.5, so the circle spans 10 along x and 5 along y. The 0.001 floor keeps a zero rx from
    // dividing by zero.
    context.scale(1, radial.ry / std::max(radial.rx, 0.001));
    // afterEnd paints the last colour beyond rx over the rest of the clip, which is why callers
    // clip first.
    context.drawRadialGradient(gradient(radial.colors, radial.locations), {0, 0}, 0, {0, 0}, radial.rx,
                               {.beforeStart = false, .afterEnd = true});
    context.restore();
}

void linear(ArtCanvas& canvas, const Linear& linear) {
    canvas.context.drawLinearGradient(gradient(linear.colors, linear.locations), linear.from, linear.to,
                                      GradientExtension::both());
}

void sheen(ArtCanvas& canvas, const Sheen& sheen) {
    radial(canvas, {.center = sheen.center,
                    .rx = sheen.rx,
                    .ry = sheen.ry,
                    .colors = {sheen.color, Ink::alpha(sheen.color, 0)},
                    .locations = {0, 1},
                    .rotation = sheen.rotation});
}

void innerShadow(ArtCanvas& canvas, const Path& path, const InnerShadow& shadow) {
    Context& context = canvas.context;
    context.save();
    context.addPath(path);
    context.clip(FillRule::nonZero);

    // Example: blur 2 gives a margin of 22 units beyond the path's box on every side.
    const double margin = innerShadowMargin(shadow.blur);
    Path frame;
    frame.addRect(path.bounds().insetBy(-margin, -margin));
    // The rect and the path, filled even-odd, leave the path's interior as a hole, so the filled
    // ring's inner edge is the path's outline.
    frame.addPath(path);
    // The offset is multiplied by pixelsPerUnit to turn design units into pixels.
    context.setShadow({shadow.offset.dx * canvas.pixelsPerUnit, shadow.offset.dy * canvas.pixelsPerUnit},
                      canvas.blur(shadow.blur), shadow.color);
    // The frame lies outside the clip: only its shadow falls inside the path.
    context.addPath(frame);
    context.setFillColor(Ink::black(1));
    context.fillPath(FillRule::evenOdd);
    // Restoring drops the clip and the shadow together, so later drawing is unaffected.
    context.restore();
}

void shell(ArtCanvas& canvas, const Path& path, const Shell& shell) {
    Context& context = canvas.context;
    const Rect box = path.bounds();
    const Vector shift = shell.highlightShift;

    context.save();
    context.addPath(path);
    context.clip(FillRule::nonZero);
    // The gradient's centre moves by half the highlight shift, while the gloss below moves by the
    // full shift. With width 20 and shift.dx 0.08, that is 0.8 and 1.6 units right of centre.
    // Radii of 0.62 of the box reach past its half-size, and the dark colour carries on beyond
    // them.
    radial(canvas, {.center = {box.midX() + box.width() * shift.dx * 0.5, box.midY() + box.height() * shift.dy * 0.5},
                    .rx = 0.62 * box.width(),
                    .ry = 0.62 * box.height(),
                    .colors = {shell.light, shell.base, shell.dark},
                    .locations = {0, 0.55, 1},
                    .rotation = 0});
    // Restored before innerShadow, which sets its own clip on the same path.
    context.restore();

    innerShadow(canvas, path, {.color = Ink::alpha(shell.dark, 0.95), .blur = shell.rim, .offset = {0, 0}});

    // A gloss of 0 or less skips both highlights and their clip.
    if (shell.gloss > 0) {
        const Point highlight{box.midX() + box.width() * shift.dx, box.midY() + box.height() * shift.dy};
        context.save();
        context.addPath(path);
        context.clip(FillRule::nonZero);
        // A broad soft sheen first, then a small bright core on the same centre.
        sheen(canvas, {.center = highlight,
                       .rx = 0.3 * box.width(),
                       .ry = 0.16 * box.height(),
                       .color = Ink::white(0.55 * shell.gloss),
                       .rotation = 0});
        sheen(canvas, {.center = highlight,
                       .rx = 0.1 * box.width(),
                       .ry = 0.06 * box.height(),
                       .color = Ink::white(0.8 * shell.gloss),
                       .rotation = 0});
        context.restore();
    }

    // The rim line is 0.16 of rim wide with a floor of 0.25: rim 1 gives 0.25, rim 3 gives 0.48.
    stroke(canvas, path, Ink::alpha(shell.dark, 0.55), std::max(0.25, 0.16 * shell.rim));
}

} // namespace grubin::Paint

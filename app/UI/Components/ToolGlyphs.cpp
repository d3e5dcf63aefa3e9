/*
 * Draws the four tool glyphs as vector art on the canvas Context. Each shape is a GlyphPath whose
 * design is given in grid units and built once in a function-local static. At every draw it is
 * fitted to the GlyphCanvas frame: scaled uniformly by the frame's shorter side over gridSize,
 * then centred. The glyph's input (gust, burst or uncorked) mostly acts through the context's
 * transform, alpha and shadow, inside save and restore pairs.
 */
#include "UI/Components/ToolGlyphs.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Rendering/Canvas/Context.hpp"

namespace grubin {
namespace {

constexpr double radiansPerDegree = std::numbers::pi / 180;
constexpr Color glyphWhite{1, 1, 1, 1};

Color opaque(double red, double green, double blue) { return {red, green, blue, 1}; }

/// Colours spaced evenly from the start to the end.
Gradient evenly(std::initializer_list<Color> colors) {
    Gradient gradient;
    // Example: three colours get stops 0, 0.5 and 1. A single colour gets stop 0, because the
    // divisor falls back to 1 instead of 0.
    const double last = colors.size() > 1 ? static_cast<double>(colors.size() - 1) : 1;
    int index = 0;
    for (const Color& color : colors) gradient.stops.push_back({index++ / last, color});
    return gradient;
}

/// Turns and scales the user space about `pivot`.
void rotateAbout(Context& context, Point pivot, double angle) {
    context.translate(pivot.x, pivot.y);
    context.rotate(angle);
    context.translate(-pivot.x, -pivot.y);
}

void scaleAbout(Context& context, Point pivot, double sx, double sy) {
    context.translate(pivot.x, pivot.y);
    context.scale(sx, sy);
    context.translate(-pivot.x, -pivot.y);
}

// Each helper begins a new path, so no shape carries over from one draw call to the next.
void fill(const GlyphCanvas& canvas, const GlyphPath& shape, Color color) {
    canvas.context.beginPath();
    canvas.context.addPath(shape.path(canvas.frame));
    canvas.context.setFillColor(color);
    canvas.context.fillPath();
}

/// Fills with a gradient between two points of the frame given as fractions.
void fill(const GlyphCanvas& canvas, const GlyphPath& shape, const Gradient& gradient, Point from, Point to) {
    Context& context = canvas.context;
    context.save();
    context.beginPath();
    context.addPath(shape.path(canvas.frame));
    // Clipped to the shape, so the gradient, extended past both ends, fills the shape and nothing
    // else; the restore removes the clip again.
    context.clip();
    context.drawLinearGradient(gradient, canvas.anchor(from.x, from.y), canvas.anchor(to.x, to.y),
                               GradientExtension::both());
    context.restore();
}

struct StrokeStyle {
    Color color;
    double width;
    LineCap cap = LineCap::butt;
    LineJoin join = LineJoin::miter;
};

// Every field of the style is set each time, so no width, cap or join from an earlier stroke
// carries into this one.
void stroke(const GlyphCanvas& canvas, const GlyphPath& shape, const StrokeStyle& style) {
    Context& context = canvas.context;
    context.beginPath();
    context.addPath(shape.path(canvas.frame));
    context.setStrokeColor(style.color);
    context.setLineWidth(style.width);
    context.setLineCap(style.cap);
    context.setLineJoin(style.join);
    context.strokePath();
}

GlyphPath roundedRects(std::initializer_list<std::pair<Rect, double>> boxes) {
    GlyphPath shape;
    for (const auto& [rect, radius] : boxes) shape.design.addRoundedRect(rect, radius);
    return shape;
}

GlyphPath ellipses(std::initializer_list<Rect> rects) {
    GlyphPath shape;
    for (const Rect& rect : rects) shape.design.addEllipse(rect);
    return shape;
}

GlyphPath rects(std::initializer_list<Rect> list) {
    GlyphPath shape;
    for (const Rect& rect : list) shape.design.addRect(rect);
    return shape;
}

const Color glyphShadowColor{0, 0, 0, 0.55};
constexpr double glyphShadowBlur = 1;
constexpr Vector glyphShadowOffset{0, 1.2};

} // namespace

// The scale is uniform and set by the shorter side, so the square grid never stretches.
double GlyphPath::scale(const Rect& frame) { return std::min(frame.width(), frame.height()) / gridSize; }

Path GlyphPath::path(const Rect& frame) const {
    const double s = scale(frame);
    // Scales the grid and puts its centre on the frame's centre. Example: a 40 by 30 frame fits
    // the grid to 30 and centres it, leaving 5 points on either side.
    const AffineTransform fit{s, 0, 0, s, frame.midX() - gridSize / 2 * s, frame.midY() - gridSize / 2 * s};
    return design.transformed(fit);
}

// Takes fractions of the frame: (0.5, 1) is the middle of the maxY edge, which the y-down points
// make the bottom.
Point GlyphCanvas::anchor(double x, double y) const {
    return {frame.minX() + x * frame.width(), frame.minY() + y * frame.height()};
}

// Example: an offset of (0, 1.2) with blur 1 at ratio 2 becomes an offset of (0, −2.4) with blur
// 2.
void GlyphCanvas::setShadow(Vector offset, double blur, Color color) const {
    // The canvas measures shadows in y-up device pixels.
    context.setShadow(Vector{offset.dx * pixelRatio, -offset.dy * pixelRatio}, blur * pixelRatio, color);
}

void ShooGlyph::draw(const GlyphCanvas& canvas) const {
    static const GlyphPath wind = [] {
        GlyphPath shape;
        Path& p = shape.design;
        p.moveTo({2.0, 8.5});
        p.lineTo({14.5, 8.5});
        p.curveTo({18.2, 8.5}, {18.2, 3.2}, {14.5, 3.2});
        p.curveTo({13.2, 3.2}, {12.4, 4.2}, {12.4, 5.3});
        p.moveTo({2.0, 13.0});
        p.lineTo({18.5, 13.0});
        p.curveTo({22.4, 13.0}, {22.4, 18.6}, {18.5, 18.6});
        p.curveTo({17.2, 18.6}, {16.3, 17.6}, {16.3, 16.4});
        p.moveTo({4.5, 17.5});
        p.lineTo({11.0, 17.5});
        return shape;
    }();
    // NaN fades to nothing rather than through a comparison that lets it pass.
    const double magnitude = std::fabs(gust);
    // Example: a gust of 0.5 or −0.5 gives opacity 0.5, and at a magnitude of 1 or more nothing is
    // drawn.
    const double opacity = magnitude < 1 ? 1 - magnitude : 0;
    if (!(opacity > 0)) return;
    Context& context = canvas.context;
    context.save();
    context.setAlpha(opacity);
    // The shift is in the frame's points, not in grid units: 18 points per unit of gust, so a gust
    // of 0.5 moves 9 points to the right.
    context.translate(18 * gust, 0);
    canvas.setShadow(glyphShadowOffset, glyphShadowBlur, glyphShadowColor);
    stroke(canvas, wind, {opaque(0.860, 0.930, 0.950), 2.2, LineCap::round, LineJoin::round});
    context.restore();
}

void SprayCanGlyph::draw(const GlyphCanvas& canvas) const {
    static const GlyphPath can = roundedRects({{Rect(4.5, 9.0, 10.0, 13.5), 2.0}, {Rect(5.5, 6.6, 8.0, 3.4), 1.6}});
    static const GlyphPath label = rects({Rect(4.5, 13.0, 10.0, 4.0)});
    static const GlyphPath highlight = rects({Rect(6.4, 9.6, 1.1, 12.0)});
    static const GlyphPath valve = [] {
        GlyphPath shape = roundedRects({{Rect(7.2, 3.4, 4.6, 3.4), 0.8}});
        shape.design.addRect(Rect(11.6, 4.1, 2.8, 1.5));
        return shape;
    }();
    static const GlyphPath cloud = ellipses({Rect(14.5, 0.5, 9.0, 7.5), Rect(17.0, 4.5, 7.0, 6.0)});
    static const GlyphPath droplets = ellipses({Rect(16.2, 3.3, 2.2, 2.2), Rect(19.2, 1.8, 1.8, 1.8),
                                                Rect(18.8, 5.6, 2.4, 2.4), Rect(21.4, 4.0, 1.6, 1.6),
                                                Rect(16.8, 7.4, 1.5, 1.5)});
    static const GlyphPath outline = roundedRects({{Rect(4.5, 9.0, 10.0, 13.5), 2.0}});

    Context& context = canvas.context;
    context.save();
    // Tilts the can about the bottom middle of the frame by 5° per unit of burst.
    rotateAbout(context, canvas.anchor(0.5, 1), -5 * burst * radiansPerDegree);
    canvas.setShadow(glyphShadowOffset, glyphShadowBlur, glyphShadowColor);
    // The shadow is set before the layer begins, and the layer ends before the restore, so the
    // can's parts are drawn as one group.
    context.beginTransparencyLayer();

    fill(canvas, can, evenly({opaque(1.000, 0.930, 0.550), enamel, opaque(0.720, 0.480, 0.050)}), {0, 0.5}, {1, 0.5});
    fill(canvas, label, opaque(0.800, 0.160, 0.100));
    fill(canvas, highlight, glyphWhite.withAlpha(0.5));
    fill(canvas, valve, opaque(0.820, 0.820, 0.820));

    context.save();
    const double grown = 0.4 + 0.7 * burst;
    // At burst 0 the cloud is shrunk to 0.4 and fully transparent; at burst 1 it is grown to 1.1
    // about the point 60 % across and 20 % down the frame.
    scaleAbout(context, canvas.anchor(0.6, 0.2), grown, grown);
    context.setAlpha(burst);
    fill(canvas, cloud, mist.withAlpha(0.4));
    context.restore();

    context.save();
    // The droplets drift 2.5 points right and one point up per unit of burst.
    context.translate(2.5 * burst, -burst);
    fill(canvas, droplets, mist.withAlpha(0.85));
    context.restore();

    Color ink{0.220, 0.160, 0.110, 0.75};
    // Stroked after the fills, so the outline sits over the edges of the label and the highlight.
    stroke(canvas, outline, {ink, 0.8});

    context.endTransparencyLayer();
    context.restore();
}

void FlameGlyph::draw(const GlyphCanvas& canvas) const {
    static const GlyphPath outer = [] {
        GlyphPath shape;
        Path& p = shape.design;
        p.moveTo({12.5, 1.5});
        p.curveTo({13.5, 6.5}, {19.5, 8.5}, {19.5, 14.0});
        p.curveTo({19.5, 19.5}, {15.8, 22.5}, {12.0, 22.5});
        p.curveTo({8.2, 22.5}, {4.5, 19.5}, {4.5, 14.5});
        p.curveTo({4.5, 11.0}, {6.5, 9.5}, {8.5, 7.5});
        p.curveTo({8.8, 9.5}, {9.4, 10.8}, {10.2, 11.5});
        p.curveTo({12.2, 8.5}, {10.5, 4.5}, {12.5, 1.5});
        p.close();
        return shape;
    }();
    static const GlyphPath inner = [] {
        GlyphPath shape;
        Path& p = shape.design;
        p.moveTo({12.0, 11.0});
        p.curveTo({12.6, 13.6}, {15.6, 14.6}, {15.6, 17.2});
        p.curveTo({15.6, 19.6}, {14.0, 21.0}, {12.0, 21.0});
        p.curveTo({10.0, 21.0}, {8.4, 19.6}, {8.4, 17.2});
        p.curveTo({8.4, 14.6}, {11.4, 13.6}, {12.0, 11.0});
        p.close();
        return shape;
    }();

    Context& context = canvas.context;
    const Point base = canvas.anchor(0.5, 1);
    context.save();
    // Stretched about the base, wider by 8 % and taller by 22 % at burst 1, so the flame grows up
    // from where it stands.
    scaleAbout(context, base, 1 + 0.08 * burst, 1 + 0.22 * burst);
    // A centred glow whose blur goes from 2 to 5 and alpha from 0.35 to 1 as burst goes from 0 to
    // 1; the clamp keeps alpha in range for bursts outside that span.
    canvas.setShadow({0, 0}, 2 + 3 * burst, Color{1.000, 0.500, 0.100, std::clamp(0.35 + 0.65 * burst, 0.0, 1.0)});
    context.beginTransparencyLayer();

    fill(canvas, outer, evenly({opaque(1.000, 0.660, 0.140), opaque(0.880, 0.220, 0.060)}), {0.5, 0}, {0.5, 1});
    context.save();
    const double swell = 1 + 0.35 * burst;
    // The core swells on top of the outer scale, by a further 35 % at burst 1, about the same
    // base.
    scaleAbout(context, base, swell, swell);
    fill(canvas, inner, evenly({opaque(1.000, 0.970, 0.620), opaque(1.000, 0.800, 0.200)}), {0.5, 0}, {0.5, 1});
    context.restore();
    // Stroked after the restore, so the outline follows only the outer shape's scale.
    stroke(canvas, outer, {Color{0.450, 0.100, 0.020, 0.7}, 0.8});

    context.endTransparencyLayer();
    context.restore();
}

void GourdGlyph::draw(const GlyphCanvas& canvas) const {
    static const GlyphPath body = [] {
        GlyphPath shape;
        Path& p = shape.design;
        p.moveTo({10.2, 5.0});
        p.curveTo({10.0, 7.0}, {7.5, 7.5}, {7.5, 9.5});
        p.curveTo({7.5, 11.6}, {10.3, 11.8}, {10.5, 13.0});
        p.curveTo({10.7, 14.6}, {4.0, 14.6}, {4.0, 18.0});
        p.curveTo({4.0, 21.4}, {7.6, 23.2}, {12.0, 23.2});
        p.curveTo({16.4, 23.2}, {20.0, 21.4}, {20.0, 18.0});
        p.curveTo({20.0, 14.6}, {13.3, 14.6}, {13.5, 13.0});
        p.curveTo({13.7, 11.8}, {16.5, 11.6}, {16.5, 9.5});
        p.curveTo({16.5, 7.5}, {14.0, 7.0}, {13.8, 5.0});
        p.close();
        return shape;
    }();
    static const GlyphPath highlight = [] {
        GlyphPath shape;
        shape.design.moveTo({7.0, 16.4});
        shape.design.quadTo({5.6, 19.4}, {8.4, 21.4});
        return shape;
    }();
    static const GlyphPath ring = ellipses({Rect(8.2, 14.6, 7.6, 7.4)});
    static const GlyphPath emblem = [] {
        GlyphPath shape;
        Path& p = shape.design;
        p.moveTo({9.6, 17.6});
        p.lineTo({14.4, 17.6});
        p.moveTo({9.9, 19.8});
        p.lineTo({14.1, 19.8});
        p.moveTo({12.0, 15.4});
        p.lineTo({12.0, 21.2});
        return shape;
    }();
    static const GlyphPath lip = roundedRects({{Rect(9.0, 3.8, 6.0, 2.0), 0.8}});
    static const GlyphPath band = roundedRects({{Rect(9.3, 12.1, 5.4, 1.9), 0.7}});
    static const GlyphPath cord = [] {
        GlyphPath shape;
        Path& p = shape.design;
        p.moveTo({9.3, 13.4});
        p.quadTo({12.4, 14.4}, {15.4, 12.6});
        p.quadTo({18.2, 13.2}, {17.4, 16.0});
        return shape;
    }();
    static const GlyphPath cork = roundedRects({{Rect(9.8, 0.8, 4.4, 3.4), 1.1}});
    static const Gradient lacquer = evenly({opaque(0.720, 0.460, 0.830), opaque(0.440, 0.190, 0.560), opaque(0.220, 0.080, 0.300)});
    static const Gradient brass = evenly({opaque(1.000, 0.940, 0.700), opaque(0.850, 0.660, 0.330), opaque(0.550, 0.380, 0.160)});

    Context& context = canvas.context;
    // The paint order sets the stacking: body, highlight, ring, emblem, brass lip and band, cord,
    // then the body outline over them, with the cork last.
    fill(canvas, body, lacquer, {0, 0}, {1, 1});
    stroke(canvas, highlight, {glyphWhite.withAlpha(0.5), 1.5, LineCap::round});
    stroke(canvas, ring, {opaque(0.870, 0.700, 0.360), 1});
    stroke(canvas, emblem, {opaque(1.000, 0.890, 0.640), 1, LineCap::round});
    fill(canvas, lip, brass, {0, 0.5}, {1, 0.5});
    fill(canvas, band, brass, {0, 0.5}, {1, 0.5});
    stroke(canvas, cord, {opaque(0.790, 0.250, 0.270), 1.2, LineCap::round});
    stroke(canvas, body, {Color{0.110, 0.050, 0.150, 0.85}, 0.9});

    // Only the cork is transformed, so the save and restore bracket just the cork.
    context.save();
    if (uncorked) {
        // Turned about the frame's centre after the move, so the cork swings out to the left.
        rotateAbout(context, canvas.frame.center(), -22 * radiansPerDegree);
        // The shift is in the frame's points after the turn, so its direction is turned as well.
        context.translate(-2.4, -3.6);
    }
    fill(canvas, cork, brass, {0, 0.5}, {1, 0.5});
    context.restore();
}

} // namespace grubin

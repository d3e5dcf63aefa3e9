/*
 * Paints the desktop bin as back-to-front layers on one context, in y-up user units. `draw`
 * measures the bin once into a BinLayout and hands it, or the mouth ellipse derived from it, to
 * each step: ground shadow, clipped body with holes, outline, mouth interior, rubbish, rim. The
 * steps here that set a shadow, clip or layer bracket it with save and restore themselves. The
 * rubbish takes its jitter from a source reseeded on every call, so one size and level always give
 * one picture.
 */
#include "UI/DesktopBin/DesktopBinArtwork.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Foundation/RandomSource.hpp"
#include "Rendering/Artwork/ArtCanvas.hpp"
#include "Rendering/Artwork/ArtShape.hpp"
#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Artwork/Paint.hpp"

namespace grubin::DesktopBinArtwork {

namespace {

using std::numbers::pi;

/// The bin's measures for one size, y up.
struct BinLayout {
    double width = 0;
    double height = 0;
    double cx = 0;
    double topY = 0;
    double bottomY = 0;
    double topHalf = 0;
    double bottomHalf = 0;
    double rimHalf = 0;

    // For 100 × 100: the rim sits at y 78 and the bottom at 10, the top spans x 6–94 and the
    // bottom 16–84, and the mouth is 15 tall.
    explicit BinLayout(Size size)
        : width(size.width), height(size.height), cx(0.5 * size.width), topY(0.78 * size.height),
          bottomY(0.1 * size.height), topHalf(0.44 * size.width), bottomHalf(0.34 * size.width),
          rimHalf(0.075 * size.height) {}

    // rimHalf is also the bottom ellipse's half-height, so the top and bottom ellipses are equally
    // flat.
    Rect mouth() const { return Rect(cx - topHalf, topY - rimHalf, 2 * topHalf, 2 * rimHalf); }
};

// drawHoles spaces rows by row / 10, which fits these 11 rows exactly into its span.
constexpr int holeRows = 11;
constexpr int holesPerRow = 12;
/// The rubbish's random source starts here on every drawing, so a level always looks the same.
constexpr std::uint64_t rubbishSeed = 77;
/// The paper wads are drawn at this many device pixels per unit for their shadow blurs.
constexpr double rubbishPixelsPerUnit = 2;

struct RubbishLevel {
    int wads = 0;
    double lift = 0;
};

// Levels above overflowingLevel clamp to it, so 5 draws as 3; zero and below get no wads. Lift is
// measured y up from the mouth's centre line, so a negative lift sinks the wads.
RubbishLevel rubbishLevel(int fullness) {
    switch (std::min(fullness, overflowingLevel)) {
    case 1: return {2, -2};
    case 2: return {4, 2};
    case 3: return {7, 8};
    default: return {0, 0};
    }
}

const Paint::Shell paperShell{.light = Ink::hex(0xFFFFFF),
                              .base = Ink::hex(0xE9E4D8),
                              .dark = Ink::hex(0x9A9486),
                              .gloss = 0.1,
                              .rim = 1.2,
                              .highlightShift = {0.08, 0.12}};
const Paint::Shell appleFleshShell{.light = Ink::hex(0xFFF4D2),
                                   .base = Ink::hex(0xEBCF8C),
                                   .dark = Ink::hex(0x9C6B2E),
                                   .gloss = 0.15,
                                   .rim = 1.4,
                                   .highlightShift = {0.08, 0.12}};
const Paint::Shell appleSkinShell{.light = Ink::hex(0xF0605A),
                                  .base = Ink::hex(0xB32222),
                                  .dark = Ink::hex(0x5A0B0B),
                                  .gloss = 0.5,
                                  .rim = 0.6,
                                  .highlightShift = {0.08, 0.12}};

Rect ellipseRect(Point center, double rx, double ry) { return Rect(center.x - rx, center.y - ry, 2 * rx, 2 * ry); }

// Centred 0.3 rimHalf below the bottom line and 2.3 bottomHalf wide; restore takes the shadow and
// fill back off.
void drawGroundShadow(Context& context, const BinLayout& bin) {
    context.save();
    context.setShadow({0, -2}, 6, Ink::black(0.45));
    context.setFillColor(Ink::black(0.35));
    context.fillEllipse(Rect(bin.cx - 1.15 * bin.bottomHalf, bin.bottomY - 1.4 * bin.rimHalf, 2.3 * bin.bottomHalf,
                             2.2 * bin.rimHalf));
    context.restore();
}

/// The sides down to the bottom, round along the bottom's front half, back up to the rim.
Path bodyPath(const BinLayout& bin) {
    Path body;
    body.moveTo({bin.cx - bin.topHalf, bin.topY});
    body.lineTo({bin.cx - bin.bottomHalf, bin.bottomY});
    // The bottom's front half: a unit half circle from its left end through its lowest point,
    // stretched about its centre to the bottom ellipse.
    Path unitArc;
    unitArc.addArc({bin.cx, bin.bottomY}, 1, pi, 2 * pi, false);
    // The arc's left end (cx − 1, bottomY) lands on (cx − bottomHalf, bottomY), exactly where the
    // side line stopped.
    const AffineTransform stretch = AffineTransform::translation(bin.cx, bin.bottomY)
                                        .scaled(bin.bottomHalf, bin.rimHalf)
                                        .translated(-bin.cx, -bin.bottomY);
    const Path frontHalf = unitArc.transformed(stretch);
    // The arc's own move is dropped, so the curve continues the same subpath without a break.
    for (const Path::Element& element : frontHalf.elements()) {
        if (element.verb == Path::Verb::cubic) body.curveTo(element.points[0], element.points[1], element.points[2]);
        if (element.verb == Path::Verb::line) body.lineTo(element.points[0]);
    }
    body.lineTo({bin.cx + bin.topHalf, bin.topY});
    body.close();
    return body;
}

void drawHoles(Context& context, const BinLayout& bin) {
    // Rows run from 0.6 rimHalf above the bottom to 0.8 rimHalf below the rim; at 100 × 100 that
    // is y 14.5 to 72 in steps of 5.75.
    const double y0 = bin.bottomY + 0.6 * bin.rimHalf;
    const double span = (bin.topY - bin.bottomY) - 1.4 * bin.rimHalf;
    for (int row = 0; row < holeRows; ++row) {
        const double y = (row / 10.0) * span + y0;
        // The body's half-width at height y, so each row follows the tapering sides.
        const double half = (y - bin.bottomY) / (bin.topY - bin.bottomY) * (bin.topHalf - bin.bottomHalf) + bin.bottomHalf;
        const double shift = row % 2 == 1 ? 0.5 : 0;
        for (int column = 0; column < holesPerRow; ++column) {
            // Columns are angles across the round front, from −0.46pi in steps of 0.92pi / 12; odd
            // rows are offset half a step, so their last hole sits near 0.42pi. The sine crowds
            // holes toward the sides.
            const double theta = (column + shift) * 0.92 * pi / 12 - 0.46 * pi;
            const double x = std::sin(theta) * half + bin.cx;
            // Narrows holes toward the sides; the 0.2 floor keeps the edge holes 0.44 wide rather
            // than about 0.28 at cos(0.46pi).
            const double w = std::max(std::cos(theta), 0.2) * 2.2;
            const double left = x - w / 2;
            context.setFillColor(Ink::black(0.62));
            context.fillEllipse(Rect(left, y - 1.1, w, 2.2));
            // A pale sliver overlapping each hole's lower edge.
            context.setFillColor(Ink::white(0.35));
            context.fillEllipse(Rect(left, y - 1.6, w, 0.8));
        }
    }
}

// The clip keeps the holes and the bottom band inside the sides. The gradient spans the rim, the
// widest part, so every clipped point still gets colour although the gradient is not extended.
void drawBody(Context& context, const BinLayout& bin, const Path& body) {
    context.save();
    context.addPath(body);
    context.clip(FillRule::nonZero);
    context.drawLinearGradient(Paint::gradient({Ink::hex(0x5E6166), Ink::hex(0xD9DCE0), Ink::hex(0xF7F8FA),
                                                Ink::hex(0xA3A7AD), Ink::hex(0x4B4E53)},
                                               {0, 0.28, 0.4, 0.72, 1}),
                               {bin.cx - bin.topHalf, 0}, {bin.cx + bin.topHalf, 0}, GradientExtension::none());
    drawHoles(context, bin);
    context.setFillColor(Ink::black(0.2));
    // Shades the rounded bottom from one rimHalf below the bottom line to just above it; the clip
    // trims the full-width rect to the body.
    context.fillRect(Rect(0, bin.bottomY - bin.rimHalf, bin.width, 1.1 * bin.rimHalf));
    context.restore();
}

void drawMouthInterior(Context& context, const Rect& mouth) {
    context.save();
    context.addEllipse(mouth);
    context.clip(FillRule::nonZero);
    context.drawLinearGradient(Paint::gradient({Ink::hex(0x16181B), Ink::hex(0x3A3D42)}, {0, 1}), {0, mouth.maxY()},
                               {0, mouth.minY()}, GradientExtension::none());
    context.restore();
}

/// The rim: the gradient kept only where a 3.2-unit stroke of the slightly inset mouth ellipse
/// lies, as a clip to the stroke's outline would keep it.
void drawRimRing(Context& context, const Rect& mouth) {
    context.save();
    // The stroke must come before the sourceIn blend, which paints the gradient only where the
    // layer already has alpha. With the 0.8 inset and half of the 3.2 width, the ring runs from
    // 2.4 inside the mouth's edge to 0.8 outside it.
    context.beginTransparencyLayer();
    context.setLineWidth(3.2);
    context.setStrokeColor(Ink::black(1));
    context.addEllipse(mouth.insetBy(0.8, 0.8));
    context.strokePath();
    context.setBlendMode(BlendMode::sourceIn);
    context.drawLinearGradient(Paint::gradient({Ink::hex(0xFFFFFF), Ink::hex(0x8C9096), Ink::hex(0xE6E8EB),
                                                Ink::hex(0x5A5D62)},
                                               {0, 0.35, 0.6, 1}),
                               {mouth.minX(), mouth.maxY()}, {mouth.maxX(), mouth.minY()}, GradientExtension::none());
    context.endTransparencyLayer();
    context.restore();
}

// Works in units from `base`, y up: flesh from about 0 to 14.5, pinched at 7.5; skin caps at both
// ends; two seeds; and a stem rising to 20. The stem's stroke settings stay on the context.
void drawAppleCore(Context& context, ArtCanvas& canvas, Point base) {
    const double bx = base.x;
    const double by = base.y;
    const auto at = [&](double dx, double dy) { return Point{bx + dx, by + dy}; };
    Path flesh;
    flesh.moveTo(at(-5.2, 0));
    flesh.quadTo(at(-1.2, 3.5), at(-2.2, 7.5));
    flesh.quadTo(at(-1.4, 11.5), at(-5.4, 14.5));
    flesh.quadTo(at(0, 17), at(5.4, 14.5));
    flesh.quadTo(at(1.4, 11.5), at(2.2, 7.5));
    flesh.quadTo(at(1.2, 3.5), at(5.2, 0));
    flesh.quadTo(at(0, -2.6), at(-5.2, 0));
    flesh.close();
    Paint::shell(canvas, flesh, appleFleshShell);

    Paint::shell(canvas, ArtShape::ellipse(at(0, 15), 5.2, 1.8, 0), appleSkinShell);
    Paint::shell(canvas, ArtShape::ellipse(at(0, -0.6), 5.0, 1.7, 0), appleSkinShell);

    context.setFillColor(Ink::hex(0x3B200C));
    context.fillEllipse(ellipseRect(at(-0.9, 8.8), 0.6, 1.0));
    context.fillEllipse(ellipseRect(at(0.9, 6.4), 0.6, 1.0));

    context.setStrokeColor(Ink::hex(0x4A2E14));
    context.setLineWidth(0.9);
    context.setLineCap(LineCap::round);
    context.moveTo(at(0, 16.5));
    context.quadTo(at(0.2, 19), at(1.8, 20));
    context.strokePath();
}

void drawRubbish(Context& context, const Rect& mouth, int fullness) {
    if (fullness <= 0) return;
    // Every jitter below draws from this source in a fixed order, so adding or moving a call
    // shifts every later wad.
    RandomSource random(rubbishSeed);
    const auto jitter = [&random](double lower, double upper) { return random.range(lower, upper); };
    const RubbishLevel level = rubbishLevel(fullness);
    ArtCanvas canvas{context, rubbishPixelsPerUnit, random};

    for (int i = 0; i < level.wads; ++i) {
        // Wad centres spread over the middle 60% of the mouth: with 4 wads they fall at 0.2, 0.4,
        // 0.6 and 0.8 of the width before jitter. The max keeps the divisor at least 1.
        const double t = static_cast<double>(i) / (std::max(level.wads, 2) - 1);
        const double x = mouth.minX() + (t * 0.6 + 0.2) * mouth.width() + jitter(-3, 3);
        // Even-numbered wads sit 3 units higher, so neighbours form two tiers; wads are not
        // clipped to the mouth and may rise past it.
        const double y = mouth.midY() + level.lift + jitter(-2, 4) + (i % 2 == 0 ? 3 : 0);
        const double r = jitter(5, 8);

        Path wad;
        // Nine vertices 40° apart, with radii jittered to 0.75–1.1 r and heights squashed by 0.85.
        for (int k = 0; k < 9; ++k) {
            const double angle = k * 40.0 * pi / 180;
            const double rho = jitter(0.75, 1.1) * r;
            const Point vertex{x + rho * std::cos(angle), y + rho * std::sin(angle) * 0.85};
            if (k == 0) {
                wad.moveTo(vertex);
            } else {
                wad.lineTo(vertex);
            }
        }
        wad.close();
        Paint::shell(canvas, wad, paperShell);

        context.setStrokeColor(Ink::hex(0x8A8476, 0.6));
        context.setLineWidth(0.5);
        for (int crease = 0; crease < 3; ++crease) {
            const double fromX = x + 0.6 * jitter(-r, r);
            const double fromY = y + 0.6 * jitter(-r, r);
            const double toX = x + 0.6 * jitter(-r, r);
            const double toY = y + 0.6 * jitter(-r, r);
            context.moveTo({fromX, fromY});
            context.lineTo({toX, toY});
        }
        // A single stroke covers all three creases of this wad.
        context.strokePath();
    }
    // Drawn only at the clamped top level.
    if (fullness >= overflowingLevel) drawAppleCore(context, canvas, {mouth.midX() + 2, mouth.midY() + 7});
}

} // namespace

// The interior goes under the rubbish as its backdrop, and the rim is painted over the rubbish
// wherever the wads cross it.
void draw(Context& context, Size size, int fullness) {
    const BinLayout bin(size);
    const Rect mouth = bin.mouth();
    drawGroundShadow(context, bin);
    const Path body = bodyPath(bin);
    drawBody(context, bin, body);
    RandomSource outlineDraws(rubbishSeed); // a stroke takes no draws
    ArtCanvas outlineCanvas{context, 1, outlineDraws};
    Paint::stroke(outlineCanvas, body, Ink::hex(0x2E3033, 0.8), 0.8);
    drawMouthInterior(context, mouth);
    drawRubbish(context, mouth, fullness);
    drawRimRing(context, mouth);
}

} // namespace grubin::DesktopBinArtwork

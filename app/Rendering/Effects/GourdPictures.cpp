/*
 * Draws the gourd's pictures in point coordinates using a small set of gradient, stroke and band
 * helpers. The make functions pass the still drawings to drawArtImage at stillScale and the frame
 * drawings to Flipbook::strip at stripScale. Each frame drawing takes its phase from the frame
 * index over the frame count, so the phase one step past the last frame equals the first frame's
 * and the strip loops. The helpers set stroke colour, width, caps and joins on the context and
 * leave them set, so any drawing that relies on other values must set them itself.
 */
#include "Rendering/Effects/GourdPictures.hpp"

#include <cmath>
#include <numbers>
#include <vector>

#include "Foundation/Seeded.hpp"
#include "Geometry/Scalar.hpp"
#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Canvas/Gradient.hpp"
#include "Rendering/Effects/ArtImage.hpp"

namespace grubin::gourdart {

namespace {

using std::numbers::pi;

// Lacquer, brass and cord: the palette of the gourd and its cork.
constexpr std::uint32_t outlineInk = 0x190B22;
constexpr std::uint32_t brassEdge = 0x4B2B19;
constexpr std::uint32_t cordDark = 0x40101A;
constexpr std::uint32_t cordRed = 0xC93F45;
constexpr std::uint32_t cordSheen = 0xF09C7E;
constexpr std::uint32_t tasselOuter = 0x8B1B30;
constexpr std::uint32_t tasselMiddle = 0xE45E53;

// Pairs each colour with the next location, and once the locations run out the remaining stops go
// at 1. So colours {a, b, c} with locations {0, 0.5} give stops at 0, 0.5 and 1.
Gradient opaqueGradient(std::initializer_list<std::uint32_t> colors, std::initializer_list<double> locations) {
    Gradient gradient;
    auto location = locations.begin();
    for (const std::uint32_t rgb : colors) {
        gradient.stops.push_back({location != locations.end() ? *location++ : 1.0, Ink::hex(rgb, 1)});
    }
    return gradient;
}

void fillEllipse(Context& context, const Rect& rect, std::uint32_t rgb) {
    context.setFillColor(Ink::hex(rgb, 1));
    context.fillEllipse(rect);
}

void strokeEllipse(Context& context, const Rect& rect, std::uint32_t rgb, double alpha, double width) {
    context.setStrokeColor(Ink::hex(rgb, alpha));
    context.setLineWidth(width);
    context.beginPath();
    context.addEllipse(rect);
    context.strokePath();
}

// Uses floor, so the result stays in [0, 1) for negative values too: −0.25 gives 0.75.
double fractionalPart(double value) { return value - std::floor(value); }

} // namespace

// Vocabulary

void glowUnextended(Context& context, Point center, double radius, std::uint32_t rgb, double alpha) {
    context.drawRadialGradient({{{0, Ink::hex(rgb, alpha)}, {1, Ink::hex(rgb, 0)}}}, center, 0, center, radius,
                               GradientExtension::none());
}

void linearExtended(Context& context, Point from, Point to, std::initializer_list<std::uint32_t> colors,
                    std::initializer_list<double> locations) {
    context.drawLinearGradient(opaqueGradient(colors, locations), from, to, GradientExtension::both());
}

void stroke(Context& context, const Path& path, std::uint32_t rgb, double width, double alpha) {
    context.setStrokeColor(Ink::hex(rgb, alpha));
    context.setLineWidth(width);
    context.setLineCap(LineCap::round);
    context.setLineJoin(LineJoin::round);
    context.beginPath();
    context.addPath(path);
    context.strokePath();
}

void band(Context& context, const Rect& rect) {
    context.save();
    Path rounded;
    rounded.addRoundedRect(rect, 1.6);
    context.addPath(rounded);
    context.clip();
    linearExtended(context, {rect.minX(), rect.midY()}, {rect.maxX(), rect.midY()},
                   {0x64401C, 0xD8AE5D, 0xFFF0AF, 0xB98539, 0x533218}, {0, 0.22, 0.4, 0.68, 1});
    context.restore();
    // The caps and joins stay as the drawing left them.
    context.setStrokeColor(Ink::hex(brassEdge, 1));
    context.setLineWidth(0.55);
    context.beginPath();
    // The rectangle is inset by about half the 0.55 line width, so the edge stroke lies inside the
    // band's rectangle.
    context.addRect(rect.insetBy(0.28, 0.28));
    context.strokePath();
}

// Body

Path gourdOutline() {
    struct Segment {
        Point to;
        Point c1;
        Point c2;
    };
    // Neck 7 wide at y = 5, small bulb 17 wide at 16.5, waist 7 wide at 25, large bulb 30 wide
    // at 41, top at 56.
    constexpr Segment segments[] = {
        {{13.5, 16.5}, {18.5, 9}, {13.5, 9.5}}, {{18.5, 25}, {13.5, 22.5}, {18, 22}},
        {{7, 41}, {12, 29}, {7, 31}},           {{22, 56}, {7, 50}, {13, 56}},
        {{37, 41}, {31, 56}, {37, 50}},         {{25.5, 25}, {37, 31}, {32, 29}},
        {{30.5, 16.5}, {26, 22}, {30.5, 22.5}}, {{25.5, 5}, {30.5, 9.5}, {25.5, 9}},
    };
    Path outline;
    // The path starts at the neck's left edge, runs up the left side to the top at (22, 56), then
    // down the right side to (25.5, 5). Closing it draws the line across the mouth.
    outline.moveTo({18.5, 5});
    for (const Segment& segment : segments) outline.curveTo(segment.c1, segment.c2, segment.to);
    outline.close();
    return outline;
}

void drawBody(Context& context) {
    const Path outline = gourdOutline();
    context.save();
    context.addPath(outline);
    context.clip();
    linearExtended(context, {7, 30}, {37, 30}, {0x1B0C28, 0x5E2C78, 0xA469BE, 0x4A1F62, 0x22102E},
                   {0, 0.22, 0.42, 0.72, 1});
    glowUnextended(context, {16, 45}, 16, 0xE9C4EF, 0.4);
    glowUnextended(context, {18, 17}, 8, 0xFFE9CE, 0.36);
    // The clip is restored before the outline stroke, so the stroke is not cut down to its inner
    // half.
    context.restore();
    stroke(context, outline, outlineInk, 1.1, 1);

    // Highlights on both bulbs.
    Path largeHighlight;
    largeHighlight.moveTo({12, 37});
    largeHighlight.curveTo({9, 44}, {11, 48}, {16, 50});
    stroke(context, largeHighlight, 0xFFE7DA, 2.4, 0.6);
    Path smallHighlight;
    smallHighlight.moveTo({17, 13});
    smallHighlight.quadTo({15, 17}, {16.5, 21});
    stroke(context, smallHighlight, 0xFFE8DD, 1.5, 0.6);

    // Lip, neck ring, waist and cap.
    for (const Rect& rect : {Rect(16, 1.5, 12, 4.5), Rect(17.5, 8, 9, 3), Rect(16.5, 23.5, 11, 4), Rect(18, 53, 8, 4)}) {
        band(context, rect);
    }
    fillEllipse(context, Rect(17.5, 0.8, 9, 3.6), 0x1D1026);
    strokeEllipse(context, Rect(17.2, 0.6, 9.6, 4), 0xF4D88C, 1, 0.9);

    // The medallion with its sign.
    fillEllipse(context, Rect(14.5, 31.5, 15, 19), 0x2B1934);
    strokeEllipse(context, Rect(15, 32.1, 14, 17.8), 0xD3A455, 1, 1.3);
    Path sign;
    sign.moveTo({22, 34.5});
    sign.lineTo({22, 47.5});
    sign.moveTo({18.5, 45.5});
    sign.lineTo({25.5, 45.5});
    sign.moveTo({17.5, 41.5});
    sign.lineTo({26.5, 41.5});
    sign.moveTo({18, 36});
    sign.lineTo({22, 38.4});
    sign.lineTo({26, 36});
    stroke(context, sign, 0xFFE4A6, 1.5, 1);

    // The cord round the waist, its knot loop and two ends hanging toward the mouth.
    Path cord;
    cord.moveTo({16, 26.5});
    cord.quadTo({22, 23}, {28, 26.5});
    // This curve leaves the waist's end at (28, 26.5) and comes back near it at (28.5, 26), which
    // forms the knot loop.
    cord.curveTo({36, 32}, {35, 20.5}, {28.5, 26});
    cord.moveTo({28, 26.5});
    cord.quadTo({34, 22}, {33, 14});
    cord.moveTo({28, 26.5});
    cord.quadTo({31, 20}, {29.5, 12});
    // Three passes over one path, each narrower than the last, so each sits on top of the one
    // before: 2.8 for the edge, 1.8 for the body and 0.6 for the sheen.
    stroke(context, cord, cordDark, 2.8, 1);
    stroke(context, cord, cordRed, 1.8, 1);
    stroke(context, cord, cordSheen, 0.6, 0.8);

    for (const Point end : {Point{33, 14}, Point{29.5, 12}}) {
        band(context, Rect(end.x - 1.5, end.y - 1.5, 3, 3));
        for (int k = -1; k <= 1; ++k) {
            Path thread;
            // The outer threads spread as they hang. For the end at (33, 14), k = −1 runs from
            // (32.5, 12.7) to (31.9, 7.5).
            thread.moveTo({end.x + 0.5 * k, end.y - 1.3});
            thread.lineTo({end.x + 1.1 * k, end.y - 6.5});
            stroke(context, thread, k == 0 ? tasselMiddle : tasselOuter, 1, 1);
        }
    }
}

// Cork and halo

void drawCork(Context& context) {
    // The collar with its rim, and the knob hanging below it.
    band(context, Rect(4.5, 6, 7, 8));
    band(context, Rect(2, 9, 12, 3.5));
    fillEllipse(context, Rect(3.6, 0.6, 8.8, 7), 0x3E0C18);
    fillEllipse(context, Rect(4.2, 1.2, 7.6, 5.6), 0xC2434B);
    glowUnextended(context, {6.6, 4.4}, 3, 0xFFE6B4, 0.65);
}

void drawHalo(Context& context) {
    constexpr Point center{35, 35};
    constexpr double ringRadius = 27;
    glowUnextended(context, center, 33, 0x995ADD, 0.22);
    // Its rectangle spans 8 to 62, which is the circle of ringRadius 27 about the centre, so the
    // beads sit on this ring.
    strokeEllipse(context, Rect(8, 8, 54, 54), 0xE5BF75, 0.45, 0.8);
    constexpr int beads = 8;
    for (int i = 0; i < beads; ++i) {
        // Starting at π/8 and stepping by π/4 places the 8 beads between the axes, at 22.5°, 67.5°
        // and so on.
        const double theta = pi / 8 + i * pi / 4;
        glowUnextended(context, center.moved(theta, ringRadius), 3.4, 0xFFE9B6, 0.85);
    }
}

// Vortex and wake

void drawVortex(Context& context, Size, int frame) {
    // The narrow end sits at (8, 32); the funnel opens toward +x.
    constexpr Point narrowEnd{8, 32};
    constexpr double length = 84;
    // p runs 0, 1/12, … up to 11/12, and a frame 12 would equal frame 0.
    const double p = frame / static_cast<double>(vortexFrames);
    glowUnextended(context, {10, 32}, 15, 0xAC75ED, 0.55);
    glowUnextended(context, narrowEnd, 6, 0xFFF3BA, 0.85);

    // Six spiralling threads; the whole spiral turns by a twelfth each frame.
    constexpr int streams = 6;
    constexpr int samples = 70;
    for (int s = 0; s < streams; ++s) {
        const std::uint32_t threadInk = s % 2 == 0 ? 0xE7BD78 : 0xC59DEB;
        Point previous = narrowEnd;
        for (int j = 1; j <= samples; ++j) {
            const double t = j / static_cast<double>(samples);
            // The 4πt term gives two full turns along the length, s·π/3 spaces the six threads
            // evenly, and 2πp turns the whole spiral with the frame.
            const double theta = 4 * pi * t + s * pi / 3 + 2 * pi * p;
            // The spread grows from 2 to 27 points and is shaped by sin(0.8πt), which is zero at
            // the narrow end, 1 at t = 0.625 and about 0.59 at the far end.
            const Point point{narrowEnd.x + length * t,
                              narrowEnd.y + (2 + 25 * t) * std::sin(theta) * std::sin(0.8 * pi * t)};
            // The far side of the spiral is dimmer, and the threads fade over their last 40 %.
            const double a = (1 - smoothstep(0.6, 1, t)) * (0.3 + 0.35 * (1 + std::cos(theta)));
            // At t = 1 the fade makes a equal to 0, so the final segment is not drawn. A skipped
            // segment still advances previous, so the next drawn segment starts from the right
            // point.
            if (a > 0) {
                Path segment;
                segment.moveTo(previous);
                segment.lineTo(point);
                // A wide faint underlay goes first, then the thread's own colour, then a thin
                // light core on top.
                stroke(context, segment, 0x9660C7, 3.2, 0.11 * a);
                stroke(context, segment, threadInk, 1.2, 0.55 * a);
                stroke(context, segment, 0xFFF0C6, 0.45, 0.55 * a);
            }
            previous = point;
        }
    }

    // The same 32 motes in every frame, each 7 points nearer the narrow end than the frame
    // before, faint at both ends of their run.
    constexpr int motes = 32;
    // A fresh generator from the same seed draws three values per mote in a fixed order, so every
    // frame gets the same motes. Adding a draw or reordering the draws moves every mote.
    Seeded random(moteSeed);
    for (int i = 0; i < motes; ++i) {
        // Subtracting p slides each mote toward the narrow end as the frames advance, and the +1
        // keeps the sum positive. For example, a start of 0.05 at p = 1/12 wraps to about 0.97, at
        // the far end.
        const double q = fractionalPart(random.unit() + 1 - p);
        const double v = 2 * random.unit() - 1;
        const double a0 = 0.4 + 0.55 * random.unit();
        context.setFillColor(Ink::hex(0xFFE7A0, a0 * std::sin(pi * q)));
        // Each mote lengthens from 1 to 2 points toward the wide end.
        context.fillEllipse(Rect(narrowEnd.x + length * q, narrowEnd.y + (2 + 22 * q) * v, q + 1, 0.8));
    }
}

void drawWake(Context& context, Size, int frame) {
    const double phi = 2 * pi * frame / wakeFrames;
    constexpr int threads = 3;
    constexpr int samples = 30;
    for (int s = 0; s < threads; ++s) {
        // It swings 6 points at x = 3 and meets the other threads at (45, 11).
        Path thread;
        for (int j = 0; j <= samples; ++j) {
            const double u = j / static_cast<double>(samples);
            // sin(7u) gives a little over one wave along each thread, and the 2s term offsets the
            // three threads' phases.
            const Point point{3 + 42 * u, 11 + 6 * (1 - u) * std::sin(7 * u + phi + 2 * s)};
            if (j == 0) {
                thread.moveTo(point);
            } else {
                thread.lineTo(point);
            }
        }
        // A faint wide pass goes under a thin bright one, and the middle thread (s = 1) gets its
        // own ink.
        stroke(context, thread, 0x9160C1, 2.4, 0.1);
        stroke(context, thread, s == 1 ? 0xFFD990 : 0xCAAAEA, 0.75, 0.6);
    }
}

// Pictures

std::shared_ptr<const Bitmap> makeBody() { return drawArtImage(bodySize, stillScale, drawBody); }
std::shared_ptr<const Bitmap> makeCork() { return drawArtImage(corkSize, stillScale, drawCork); }
std::shared_ptr<const Bitmap> makeHalo() { return drawArtImage(haloSize, stillScale, drawHalo); }
// At stripScale 2 each vortex cell is 192 × 128 pixels, and with 2-pixel gutters its 12 frames
// make a 2352 × 132 strip.
Flipbook makeVortex() { return Flipbook::strip(vortexFrames, vortexSize, stripScale, drawVortex); }
Flipbook makeWake() { return Flipbook::strip(wakeFrames, wakeSize, stripScale, drawWake); }

} // namespace grubin::gourdart

/*
 * Draws the pest-control tools' still pictures (spray can, its valve, flamethrower and gust) out
 * of a few shared brushes. Each picture paints its parts in order, so later parts lie over earlier
 * ones. Most parts go through `metal` or `rounded`, which clip a horizontal gradient to the shape
 * and then outline it; thin details use `line` or the local ellipse and stroke helpers. `crescent`
 * builds the tapered bands that the gust strokes and fills. The make functions hand each draw
 * function to drawArtImage with the header's size and pictureScale.
 */
#include "Rendering/Effects/PestToolPictures.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Canvas/Gradient.hpp"
#include "Rendering/Effects/ArtImage.hpp"

namespace grubin::pesttoolart {

namespace {

// Every metal part's outline shares this ink, alpha and width, so all four pictures get the same
// edge.
constexpr std::uint32_t outlineInk = 0x2C241C;
constexpr double outlineAlpha = 0.8;
constexpr double outlineWidth = 0.8;

void fillEllipse(Context& context, const Rect& rect, std::uint32_t rgb) {
    context.setFillColor(Ink::hex(rgb, 1));
    context.fillEllipse(rect);
}

/// Strokes `path` with round joins; the cap stays as it was.
void stroke(Context& context, const Path& path, std::uint32_t rgb, double width, double alpha) {
    context.setStrokeColor(Ink::hex(rgb, alpha));
    context.setLineWidth(width);
    context.setLineJoin(LineJoin::round);
    context.beginPath();
    context.addPath(path);
    context.strokePath();
}

Path roundedRectangle(const Rect& rect, double radius) {
    Path path;
    path.addRoundedRect(rect, radius);
    return path;
}

Path polygon(std::initializer_list<Point> corners) {
    Path path;
    for (const Point corner : corners) {
        if (path.isEmpty()) {
            path.moveTo(corner);
        } else {
            path.lineTo(corner);
        }
    }
    path.close();
    return path;
}

} // namespace

// Vocabulary

void metal(Context& context, const Path& path, std::initializer_list<std::uint32_t> colors, double x, double width,
           double alpha) {
    // The clip keeps the gradient, which is extended past both ends, inside the path. Restore
    // drops the clip before the outline, so the stroke is not cut to its inner half.
    context.save();
    context.addPath(path);
    context.clip();
    Gradient gradient;
    // Stops are spaced evenly from 0 to 1, so three colors land at 0, 0.5 and 1. A single color
    // has last = 0 and gets one stop at 0 instead of a division by zero.
    const double last = static_cast<double>(colors.size()) - 1;
    double k = 0;
    for (const std::uint32_t rgb : colors) gradient.stops.push_back({last > 0 ? k++ / last : 0, Ink::hex(rgb, alpha)});
    context.drawLinearGradient(gradient, {x, 0}, {x + width, 0}, GradientExtension::both());
    context.restore();
    // The outline lies over the fill.
    context.setLineCap(LineCap::round);
    stroke(context, path, outlineInk, outlineWidth, outlineAlpha);
}

void rounded(Context& context, const Rect& rect, std::initializer_list<std::uint32_t> colors) {
    // The corner radius is a third of the height, capped at 4. The can's 5-high top bar gets about
    // 1.67; the 14-high label would get 4.67 and is held to 4.
    metal(context, roundedRectangle(rect, std::fmin(rect.height() / 3, 4)), colors, rect.minX(), rect.width());
}

void line(Context& context, std::initializer_list<Point> points, std::uint32_t rgb, double width, double alpha) {
    Path path;
    for (const Point point : points) {
        if (path.isEmpty()) {
            path.moveTo(point);
        } else {
            path.lineTo(point);
        }
    }
    // The cap is set here because stroke leaves the cap as it finds it.
    context.setLineCap(LineCap::round);
    stroke(context, path, rgb, width, alpha);
}

Path crescent(Point center, double radius, double from, double to, double thickness) {
    constexpr int segments = 24;
    Point outer[segments + 1];
    Point inner[segments + 1];
    // Each of the 25 samples sits at an evenly spaced angle. The half-width follows sin(πt): 0 at
    // both ends and `thickness` at the middle, so radius 9 with thickness 1.05 spans 7.95 to 10.05
    // there.
    for (int i = 0; i <= segments; ++i) {
        const double t = i / static_cast<double>(segments);
        const double angle = from + (to - from) * t;
        const double half = thickness * std::sin(std::numbers::pi * t);
        outer[i] = center.moved(angle, radius + half);
        inner[i] = center.moved(angle, radius - half);
    }
    Path band;
    band.moveTo(outer[0]);
    // The outer edge runs forward and the inner edge backward, so the two join into one closed
    // outline without crossing.
    for (int i = 1; i <= segments; ++i) band.lineTo(outer[i]);
    for (int i = segments; i >= 0; --i) band.lineTo(inner[i]);
    band.close();
    return band;
}

// Pictures

void drawSprayCan(Context& context) {
    // Parts go from back to front: the top bar, the body, then three bars narrowing from width 14
    // to 4. The label, its marks and the highlight come last, over the body.
    rounded(context, Rect(6, 4, 18, 5), {0x4C1B0E, 0x9C3F1C, 0x4A190C});
    metal(context, roundedRectangle(Rect(5, 6, 20, 28), 9), {0x7A2A12, 0xDE6A24, 0xFFC163, 0xC9501D, 0x6E2312}, 5, 20);
    rounded(context, Rect(8, 31.5, 14, 5), {0x6F6E62, 0xE9E6D2, 0x8C8A7C});
    rounded(context, Rect(10, 35, 10, 4.5), {0x5F6159, 0xDCDCC9, 0x84887C});
    rounded(context, Rect(13, 38.5, 4, 4), {0x4E504A, 0xC8C9B6});
    // The label with an insect on it.
    rounded(context, Rect(7, 13, 16, 14), {0xCFA34C, 0xFFF2C2, 0xDDBE72});
    for (const double y : {25.0, 14.6}) line(context, {{9.5, y}, {20.5, y}}, 0x7A5C2E, 0.9, 0.8);
    constexpr std::uint32_t emblemInk = 0x5A4A2A;
    fillEllipse(context, Rect(13, 17.5, 4, 5), emblemInk);
    fillEllipse(context, Rect(13.8, 21.8, 2.4, 2.2), emblemInk);
    // Two bent strokes cross the emblem; each ends 0.7 further along y than its straight middle.
    for (const double y : {18.4, 20.6}) line(context, {{10.2, y + 0.7}, {12.8, y}, {17.2, y}, {19.8, y + 0.7}}, emblemInk, 0.9);
    line(context, {{8.4, 10}, {8.4, 30}}, 0xFFE0A8, 1.8, 0.5);
}

void drawValve(Context& context) {
    rounded(context, Rect(1, 1, 10, 6), {0x8B8E86, 0xFBF8E6, 0xAFAFA0});
    fillEllipse(context, Rect(4.5, 4.5, 3, 2), 0x393D36);
}

void drawFlamethrower(Context& context) {
    Path grip;
    grip.moveTo({10, 9});
    grip.lineTo({18, 9});
    grip.lineTo({15.5, -1});
    grip.quadTo({9, -2}, {7.5, 0.5});
    grip.close();
    // The grip's gradient spans x 7 to 18, matching the grip's own extent.
    metal(context, grip, {0x1F1B16, 0x5E4630, 0x2A2118}, 7, 11);
    for (const double y : {1.5, 4.0, 6.5}) line(context, {{9.6, y}, {15.6, y + 0.6}}, 0xB08A5C, 0.7, 0.6);
    rounded(context, Rect(17, 5, 3, 5), {0x4A4C45, 0xA8AA9A});

    metal(context, roundedRectangle(Rect(1, 8, 23, 13), 6), {0x5E2A15, 0xB35A27, 0xF0A757, 0x8E3D1C}, 1, 23);
    rounded(context, Rect(5.5, 8.5, 3.5, 12), {0x8E1F1C, 0xD94A34, 0x8A2019});
    fillEllipse(context, Rect(13, 11, 6, 6), 0xE8D5A0);
    fillEllipse(context, Rect(13.9, 11.9, 4.2, 4.2), 0xFDF6DD);
    line(context, {{16, 14}, {17.4, 15.4}}, 0xA62E21, 1);
    line(context, {{3.4, 11}, {3.4, 18}}, 0xFFDFA6, 1.5, 0.45);

    rounded(context, Rect(23, 8.5, 4, 12), {0x6A4925, 0xF3CE7C, 0x8A6530});
    rounded(context, Rect(26, 10.5, 9, 7), {0x3E4039, 0xC0C1B0, 0xEFEDD6, 0x63685F});
    // The loop stops once a fin would start past 32.5. Fins start at 28, 30.2 and 32.4; a fourth
    // at 34.6 is not drawn, which keeps all three inside the housing from 26 to 35.
    for (int fin = 0; 28 + 2.2 * fin <= 32.5; ++fin) rounded(context, Rect(28 + 2.2 * fin, 12, 1.3, 4), {0x262E2B, 0x4C5147});

    metal(context, polygon({{34, 9.5}, {40.5, 6.5}, {40.5, 20.5}, {34, 17.5}}), {0x7A5223, 0xFFE2A2, 0xA77F3E}, 34, 7);
    fillEllipse(context, Rect(39.2, 6.8, 3, 13.4), 0x231E17);
    Path rim;
    rim.addEllipse(Rect(38.9, 6.6, 3.2, 13.8));
    stroke(context, rim, 0xFFE9B4, 0.9, 1);
}

void drawGust(Context& context) {
    struct Ring {
        double radius;
        double alpha;
    };
    constexpr Ring rings[] = {{9, 0.95}, {15, 0.75}, {21, 0.5}};
    for (const Ring& ring : rings) {
        // Nearly symmetric about the vertical, bulging upward from a point near the bottom.
        const Path band = crescent({18, 6}, ring.radius, 0.55, 2.59, 1.05);
        // The outline is stroked first and the fill is painted over it. The fill hides the
        // stroke's inner half, leaving a thin dark edge at 0.42 of the ring's alpha.
        stroke(context, band, 0x33261A, 1.2, 0.42 * ring.alpha);
        context.setFillColor(Ink::hex(0xFFF6DF, ring.alpha));
        context.beginPath();
        context.addPath(band);
        context.fillPath();
    }
}

std::shared_ptr<const Bitmap> makeSprayCan() { return drawArtImage(sprayCanSize, pictureScale, drawSprayCan); }
std::shared_ptr<const Bitmap> makeValve() { return drawArtImage(valveSize, pictureScale, drawValve); }
std::shared_ptr<const Bitmap> makeFlamethrower() { return drawArtImage(flamethrowerSize, pictureScale, drawFlamethrower); }
std::shared_ptr<const Bitmap> makeGust() { return drawArtImage(gustSize, pictureScale, drawGust); }

} // namespace grubin::pesttoolart

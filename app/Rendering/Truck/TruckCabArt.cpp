/*
 * Paints the truck's cab, its emblem and small fittings. cab clips to the cab outline less the
 * front arch's circle, using a rectangle clip and then an even-odd clip. Inside that it paints the
 * body, the window under a clip of its own, seams, handle, emblem and grille. It then restores and
 * draws the arch at wheelCentres[2], the bumper, the lamp and the front parts unclipped. mark
 * draws the emblem scaled from one height, and details adds a cylinder, a lamp base with its glow,
 * and a small post with two round lenses.
 */
#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Truck/TruckArt.hpp"
#include "Rendering/Truck/TruckArtDrawing.hpp"

namespace grubin::TruckArt {

namespace {

// A closed shape: a straight edge at x 188 from y 26 to 84, a curved corner to (200, 88), a run
// across to 250, a curve down to (262, 80), a slanted face out to (266, 44), and a curve back to
// (262, 26), where close returns to the start.
Path cabOutline() {
    Path path;
    path.moveTo({188, 26});
    path.lineTo({188, 84});
    path.curveTo({188, 86.6}, {193, 88}, {200, 88});
    path.lineTo({250, 88});
    path.curveTo({257, 88}, {262, 85}, {262, 80});
    path.lineTo({266, 44});
    path.curveTo({267, 32}, {266, 26}, {262, 26});
    path.close();
    return path;
}

// A trapezoid whose edge from x 252 to 258 leans, so the glass follows the slanted front face.
Path cabWindow() {
    Path path;
    path.moveTo({198, 56});
    path.lineTo({198, 82});
    path.lineTo({252, 82});
    path.lineTo({258, 56});
    path.close();
    return path;
}

} // namespace

void cab(Context& context) {
    Path outline = cabOutline();
    // The arch circle is centred on (218, 31) with radius 24.
    outline.addEllipse(Rect(194, 7, 48, 48));

    context.save();
    // The rectangle bounds the even-odd clip. Without it, the circle's part above y 26, which is
    // outside the outline, would count once and be painted.
    context.addRect(Rect(186, 26, 86, 62));
    context.clip(FillRule::nonZero);
    context.addPath(outline);
    context.clip(FillRule::evenOdd);

    linear(context, {0, 88}, {0, 26},
           {Ink::hex(0xFBF8F0), Ink::hex(0xE6E1D4), Ink::hex(0xB9B2A2), Ink::hex(0x8C867A)}, {0, 0.42, 0.82, 1});

    const Path window = cabWindow();
    fill(context, window, Ink::hex(0x2B3C48));
    // The nested clip keeps the sheen and streaks inside the glass; the restore below returns to
    // the cab clip.
    context.save();
    context.addPath(window);
    context.clip(FillRule::nonZero);
    linear(context, {198, 82}, {258, 56},
           {Ink::hex(0x86A3B6, 0.85), Ink::hex(0x3A4F5E, 0.6), Ink::hex(0x1D2A33, 0.9)}, {0, 0.5, 1});
    context.setStrokeColor(Ink::white(0.3));
    context.setLineWidth(2.4);
    context.beginPath();
    // Two parallel streaks, each rising 28 over 19 across. They run from y 82 to 54, past the
    // window's 56 edge, which the clip trims.
    context.moveTo({203, 82});
    context.lineTo({222, 54});
    context.moveTo({214, 82});
    context.lineTo({233, 54});
    context.strokePath();
    context.restore();

    Path pillar;
    pillar.addRect(Rect(236, 56, 3, 26));
    fill(context, pillar, Ink::hex(0xD8D2C4));

    // The wheel arch takes most of the door: the seams start where they clear it, the handle sits
    // just under the window beside it, and the emblem goes on the panel ahead of the door.
    context.setStrokeColor(Ink::hex(0x9A9486, 0.8));
    context.setLineWidth(1);
    context.beginPath();
    // The seams start where the arch circle ends. At x 196 the circle reaches y 31 + sqrt(24² −
    // 22²) ≈ 40.6, and at x 238 it reaches about 44.3, hence the starts at 41.5 and 45.5.
    context.moveTo({196, 41.5});
    context.lineTo({196, 84});
    context.moveTo({238, 45.5});
    context.lineTo({238, 56});
    context.strokePath();
    fill(context, roundedRect(Rect(227, 53, 9, 3), 1.5), Ink::hex(0x8A8578));
    // The emblem is 17 high, centred at (250, 42).
    mark(context, {250, 42}, 17);

    Path grille;
    grille.addRect(Rect(258, 30, 8, 16));
    fill(context, grille, Ink::hex(0x4A4F55));
    // Four slats, at y 32, 36, 40 and 44, inside the grille's 30 to 46.
    for (double y = 32; y <= 44; y += 4) {
        Path slat;
        slat.addRect(Rect(258, y, 8, 1.4));
        fill(context, slat, Ink::hex(0x9DA3AA, 0.8));
    }
    linear(context, {0, 34}, {0, 26}, {Ink::hex(0x1A1712, 0), Ink::hex(0x1A1712, 0.4)}, {0, 1});
    // Ends the cab clip from the first save, so what follows may reach past the outline.
    context.restore();

    arch(context, wheelCentres[2], archRadius, Ink::hex(0xAAA396));
    fill(context, roundedRect(Rect(256, 16, 14, 12), 3), Ink::hex(0x3C4147));
    Path bumperTop;
    bumperTop.addRect(Rect(256, 25, 14, 1.6));
    fill(context, bumperTop, Ink::hex(0x757C84));
    radial(context, {264, 27}, 4.6, {Ink::hex(0xFFF6DF), Ink::hex(0xD9CBA4), Ink::hex(0x6B6353)}, {0, 0.6, 1});
    context.setLineCap(LineCap::round);
    context.setStrokeColor(Ink::hex(0x3C4147));
    context.setLineWidth(2);
    context.beginPath();
    context.moveTo({262, 78});
    context.lineTo({270, 74});
    context.strokePath();
    fill(context, roundedRect(Rect(266, 64, 5, 12), 2), Ink::hex(0x2F343A));
}

// The width is 0.72 of the height, so at the cab's height of 17 it is 12.24. That gives a
// trapezoid 12.24 wide at y + 5.44 and 9.3 wide at y − 8.5, with a bar 15.18 wide beneath it. The
// two rows of three dots use a fixed 1.8 size that does not scale with the height.
void mark(Context& context, Point centre, double height) {
    const double x = centre.x;
    const double y = centre.y;
    const double h = height;
    const double w = 0.72 * h;
    context.setStrokeColor(Ink::hex(0x3F5B46, 0.85));
    context.setLineWidth(1.6);
    context.beginPath();
    context.moveTo({x - 0.5 * w, y + 0.32 * h});
    context.lineTo({x - 0.38 * w, y - 0.5 * h});
    context.lineTo({x + 0.38 * w, y - 0.5 * h});
    context.lineTo({x + 0.5 * w, y + 0.32 * h});
    context.closePath();
    context.strokePath();
    fill(context, roundedRect(Rect(x - 0.62 * w, y + 0.3 * h, 1.24 * w, 0.14 * h), 1), Ink::hex(0x3F5B46, 0.85));
    for (const double row : {0.08, -0.12}) {
        for (const double column : {-0.24, 0.0, 0.24}) {
            const Point dot{x + column * w, y + row * h};
            fill(context, ellipse(Rect(dot.x - 0.9, dot.y - 0.9, 1.8, 1.8)), Ink::hex(0x3F5B46, 0.7));
        }
    }
}

void details(Context& context) {
    // The ellipse sits on the cylinder's far end, spanning y 92 to 96 against the cylinder's 46 to
    // 95.
    cylinder(context, Rect(185, 46, 8, 49), Ink::hex(0xADB3BA), Ink::hex(0x494F56), true);
    fill(context, ellipse(Rect(185, 92, 8, 4)), Ink::hex(0x1B1E22));
    Path beaconBase;
    beaconBase.addRect(Rect(222, 84, 12, 3));
    fill(context, beaconBase, Ink::hex(0x3C4147));
    // The glow is centred at x 228, the middle of the base's span, and 1 past its y 87 edge, with
    // radius 5.4.
    radial(context, {228, 88}, 5.4, {Ink::hex(0xF6C462), Ink::hex(0xC07E18), Ink::hex(0x7A4E07)}, {0, 0.6, 1});
    fill(context, roundedRect(Rect(13, 21, 8, 21), 2), Ink::hex(0x2B3037));
    fill(context, ellipse(Rect(14, 34, 6, 6)), Ink::hex(0x8E2A1E));
    fill(context, ellipse(Rect(14.4, 23.4, 5.2, 5.2)), Ink::hex(0xADA69A));
}

} // namespace grubin::TruckArt

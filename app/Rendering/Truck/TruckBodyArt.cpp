/*
 * Paints the truck's underside into a bitmap, and paints its rear body box straight onto a
 * caller's context. makeUnder renders once through draw at the given scale. It draws a shaded well
 * under each of wheelCentres, two dark strokes, a side rail and two cylinder shapes. body clips to
 * the box minus two arch circles and layers gradients, ribs, a stripe, a door and a hatched panel
 * inside that clip. It then restores the clip and draws the arches at wheelCentres[0] and [1]
 * unclipped.
 */
#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Truck/TruckArt.hpp"
#include "Rendering/Truck/TruckArtDrawing.hpp"

namespace grubin::TruckArt {

std::shared_ptr<const Bitmap> makeUnder(double scale) {
    return draw({frameWidth, frameHeight}, scale, {0, 0}, [](Context& context) {
        // Wells: dark around the tops of the wheels, seen through the arches.
        for (const Point centre : wheelCentres) {
            // Each glow sits 4 units below its wheel centre. It fades from 0.85 opacity to 0.6 at
            // 60% of its 31.5 radius, then to nothing at the edge.
            radial(context, {centre.x, centre.y + 4}, 31.5,
                   {Ink::hex(0x0B0D0F, 0.85), Ink::hex(0x0B0D0F, 0.6), Ink::hex(0x0B0D0F, 0)}, {0, 0.6, 1});
        }
        context.setLineCap(LineCap::round);
        context.setStrokeColor(Ink::hex(0x1A1D21));
        context.setLineWidth(7);
        context.beginPath();
        context.moveTo({56, 31});
        context.lineTo({102, 31});
        // This moveTo starts a second subpath, so one stroke draws two separate bars: x 56 to 102
        // at y 31, and x 138 to 210 at y 30.
        context.moveTo({138, 30});
        context.lineTo({210, 30});
        context.strokePath();

        Path rail;
        rail.addRect(Rect(12, 33, 240, 11));
        fill(context, rail, Ink::hex(0x24282D));
        Path railTop;
        // A lighter band over the rail's last two units, y 42 to 44 of its 33 to 44 span.
        railTop.addRect(Rect(12, 42, 240, 2));
        fill(context, railTop, Ink::hex(0x454B52));

        cylinder(context, Rect(132, 17, 54, 17), Ink::hex(0x757B83), Ink::hex(0x2F343A), false);
        cylinder(context, Rect(112, 19, 18, 13), Ink::hex(0x5E646B), Ink::hex(0x2A2F35), false);
        fill(context, roundedRect(Rect(196, 17, 20, 4), 2), Ink::hex(0x3A3F45));
    });
}

void body(Context& context) {
    const Rect box(12, 37, 176, 60);
    Path outline = roundedRect(box, 7);
    outline.addEllipse(Rect(32, 7, 48, 48));
    outline.addEllipse(Rect(78, 7, 48, 48));

    context.save();
    // The box less the two arch notches; the rectangle keeps the circles' outer parts unpainted.
    context.addRect(box);
    context.clip(FillRule::nonZero);
    context.addPath(outline);
    // Even-odd drops points that are inside both the box and a circle, so the arches are cut out.
    // For example, (56, 40) lies 9 from the first centre (56, 31).
    context.clip(FillRule::evenOdd);

    linear(context, {0, 97}, {0, 37},
           {Ink::hex(0x63866B), Ink::hex(0x415F48), Ink::hex(0x334B39), Ink::hex(0x1E2D22)}, {0, 0.3, 0.72, 1});
    // Seven ribs, at x = 64, 80.5, 97, 113.5, 130, 146.5 and 163; the next value, 179.5, fails the
    // bound.
    for (double x = 64; x <= 178; x += 16.5) {
        linear(context, {x - 3, 0}, {x + 3, 0},
               {Ink::hex(0x1B2920, 0.5), Ink::hex(0x7A9C81, 0.45), Ink::hex(0x1B2920, 0.35)}, {0, 0.45, 1});
    }
    Path stripe;
    stripe.addRect(Rect(12, 63, 176, 2.4));
    fill(context, stripe, Ink::hex(0xC9A24A, 0.85));
    Path stripeLight;
    stripeLight.addRect(Rect(12, 65.4, 176, 0.8));
    fill(context, stripeLight, Ink::hex(0xF0DFA8, 0.5));

    linear(context, {0, 52}, {0, 37}, {Ink::hex(0x16201A, 0), Ink::hex(0x16201A, 0.55)}, {0, 1});

    Path door;
    door.addRect(Rect(12, 37, 34, 60));
    fill(context, door, Ink::hex(0x3A5541, 0.75));

    // A nested save, so the hatch clip below is undone at its matching restore before the fills
    // that follow.
    context.save();
    context.addRect(Rect(14, 44, 30, 24));
    context.clip(FillRule::nonZero);
    context.setLineWidth(6);
    for (int k = 0; k <= 6; ++k) {
        // d runs from -26 to 46 in steps of 12, and each stripe slants 26 across and 28 down. The
        // first and last stripes lie almost wholly outside the clip, so the ones between cover all
        // of its 30 by 24 window. Even k are orange and odd k are off-white.
        const double d = -26 + 12.0 * k;
        context.setStrokeColor(k % 2 == 0 ? Ink::hex(0xD9531E, 0.9) : Ink::hex(0xF0EADC, 0.9));
        context.beginPath();
        context.moveTo({d + 14, 42});
        context.lineTo({d + 40, 70});
        context.strokePath();
    }
    context.restore();

    fill(context, roundedRect(Rect(15, 86, 46, 11), 4), Ink::hex(0x121B15));
    linear(context, {0, 97}, {0, 86}, {Ink::black(0.55), Ink::black(0)}, {0, 1});
    Path rim;
    rim.addRect(Rect(15, 94.8, 170, 2.2));
    fill(context, rim, Ink::white(0.22));
    linear(context, {188, 0}, {166, 0}, {Ink::hex(0x101A13, 0.45), Ink::hex(0x101A13, 0)}, {0, 1});
    // Ends the box clip begun at the first save, so the arches below are drawn over the box edges
    // rather than cut by them.
    context.restore();

    arch(context, wheelCentres[0], archRadius, Ink::hex(0x2A3E30));
    arch(context, wheelCentres[1], archRadius, Ink::hex(0x2A3E30));
    context.setFillColor(Ink::white(0.22));
}

} // namespace grubin::TruckArt

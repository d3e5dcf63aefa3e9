/*
 * Renders the wheel, spun wheel, arm, glow and debris sprites. Both wheels draw on a 42 by 42
 * canvas around wheelMiddle, layering the tyre, then their own marks, then the hub, then the
 * centre cap. The spun wheel swaps the separate tread notches and bolts for rings over the same
 * bands. lamp makes a glow on a canvas twice its radius wide, and the four glow makers differ only
 * in colour and radius. debrisCell draws one shape per frame index, and makeDebris lays four such
 * cells in a strip.
 */
#include <cmath>
#include <numbers>

#include "Foundation/Seeded.hpp"
#include "Geometry/Vector.hpp"
#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Truck/TruckArt.hpp"
#include "Rendering/Truck/TruckArtDrawing.hpp"

namespace grubin::TruckArt {

namespace {

// Centre of the 42 by 42 wheel canvas.
constexpr Point wheelMiddle{21, 21};

void strokeCircle(Context& context, Point centre, double radius) {
    context.beginPath();
    context.addEllipse(Rect(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius));
    context.strokePath();
}

void tyre(Context& context) {
    // Fills the whole radius-21 disc, darkest at the rim, then strokes a thin ring at 16.38 over
    // it.
    radial(context, wheelMiddle, 21, {Ink::hex(0x202327), Ink::hex(0x17191C), Ink::hex(0x0C0D0F)}, {0, 0.72, 1});
    context.setStrokeColor(Ink::hex(0x3A3E44, 0.9));
    context.setLineWidth(1.2);
    strokeCircle(context, wheelMiddle, 16.38);
}

void hub(Context& context) {
    // Drawn after the tread marks, it covers everything within 14.7 of the centre.
    radial(context, wheelMiddle, 14.7,
           {Ink::hex(0xBFC4CA), Ink::hex(0xA0A6AD), Ink::hex(0x6A7077), Ink::hex(0x4A5057)}, {0, 0.5, 0.86, 1});
}

void centreCap(Context& context) {
    radial(context, wheelMiddle, 4.2, {Ink::hex(0xE3E7EB), Ink::hex(0x9AA0A7)});
}

void strokeSegment(Context& context, Point from, Point to) {
    context.beginPath();
    context.moveTo(from);
    context.lineTo(to);
    context.strokePath();
}

} // namespace

std::shared_ptr<const Bitmap> makeWheel(double scale) {
    using std::numbers::pi;
    return draw({42, 42}, scale, {0, 0}, [](Context& context) {
        tyre(context);
        context.setLineCap(LineCap::butt);
        context.setStrokeColor(Ink::hex(0x08090A, 0.9));
        context.setLineWidth(2.1);
        // Sixteen notches 22.5° apart, all ending at 20.79, just inside the tyre; even ones start
        // at 17.64 and odd ones at 18.27. For i = 4 the direction is (0, 1), so that notch runs
        // from (21, 38.64) to (21, 41.79).
        for (int i = 0; i < 16; ++i) {
            const double a = i / 16.0 * 2 * pi;
            const double inner = i % 2 == 0 ? 17.64 : 18.27;
            const Vector direction{std::cos(a), std::sin(a)};
            strokeSegment(context, {21 + inner * direction.dx, 21 + inner * direction.dy},
                          {21 + 20.79 * direction.dx, 21 + 20.79 * direction.dy});
        }
        hub(context);
        for (int k = 0; k < 8; ++k) {
            // Eight bolts 45° apart on radius 8.82, with the whole set turned by 0.2 radians.
            const double b = 0.2 + k * pi / 4;
            const Point bolt{21 + 8.82 * std::cos(b), 21 + 8.82 * std::sin(b)};
            fill(context, ellipse(Rect(bolt.x - 1.68, bolt.y - 1.68, 3.36, 3.36)), Ink::hex(0x33383E));
        }
        centreCap(context);
    });
}

std::shared_ptr<const Bitmap> makeWheelSpun(double scale) {
    return draw({42, 42}, scale, {0, 0}, [](Context& context) {
        tyre(context);
        context.setStrokeColor(Ink::hex(0x0B0C0E, 0.55));
        context.setLineWidth(3.15);
        // A 3.15-wide ring at 19.215 covers 17.64 to 20.79, the same band as the notches.
        strokeCircle(context, wheelMiddle, 19.215);
        hub(context);
        context.setStrokeColor(Ink::hex(0x33383E, 0.5));
        context.setLineWidth(3.36);
        // Likewise, 8.82 ± 1.68 covers the band the bolts occupy.
        strokeCircle(context, wheelMiddle, 8.82);
        centreCap(context);
    });
}

std::shared_ptr<const Bitmap> makeArm(double scale) {
    return draw(armPictureSize, scale, armPictureOrigin, [](Context& context) {
        cylinder(context, Rect(6, -11, 26, 7), Ink::hex(0x6E747C), Ink::hex(0x2E3339), false);
        context.setLineCap(LineCap::round);
        context.setStrokeColor(Ink::hex(0xC8CDD3));
        context.setLineWidth(3.4);
        strokeSegment(context, {30, -7.5}, {44, -4});

        Path boom;
        // The boom tapers from a half-width of 5.6 at x = 0 to 3.4 at x = 56.5.
        boom.moveTo({0, 5.6});
        boom.lineTo({56.5, 3.4});
        boom.lineTo({56.5, -3.4});
        boom.lineTo({0, -5.6});
        boom.close();
        fill(context, boom, Ink::hex(0x3D444B));
        // The clip keeps the shading gradient inside the boom; it is restored straight after.
        context.save();
        context.addPath(boom);
        context.clip(FillRule::nonZero);
        linear(context, {0, 6}, {0, -6}, {Ink::hex(0x878E96), Ink::hex(0x3D444B), Ink::hex(0x1D2126)}, {0, 0.45, 1});
        context.restore();

        context.setStrokeColor(Ink::hex(0x2A2F35));
        context.setLineWidth(4.6);
        // Two struts fan from the boom's end to y ±11 at x 68.5. They meet a bar at 66.5 spanning
        // ±12, with a thin light line beside it at 65.1.
        strokeSegment(context, {46.5, 2}, {68.5, 11});
        strokeSegment(context, {46.5, -2}, {68.5, -11});
        context.setStrokeColor(Ink::hex(0x4B525A));
        context.setLineWidth(3);
        strokeSegment(context, {66.5, 12}, {66.5, -12});
        context.setStrokeColor(Ink::hex(0x9AA1A9, 0.8));
        context.setLineWidth(1);
        strokeSegment(context, {65.1, 12}, {65.1, -12});

        // Drawn last, so the disc around (0, 0) and its light centre sit over the boom's root.
        radial(context, {0, 0}, 8, {Ink::hex(0x8B9198), Ink::hex(0x4A5057), Ink::hex(0x24282D)}, {0, 0.6, 1});
        fill(context, ellipse(Rect(-2.4, -2.4, 4.8, 4.8)), Ink::hex(0xB9BFC6));
    });
}

std::shared_ptr<const Bitmap> lamp(std::uint32_t rgb, double radius, double scale) {
    // The canvas is 2 × radius square, with the glow centred at (radius, radius).
    return draw({2 * radius, 2 * radius}, scale, {0, 0}, [rgb, radius](Context& context) {
        const Point centre{radius, radius};
        // Opacity is 0.95 at the centre, 0.45 at 35% of the radius and 0 at the edge; a white core
        // then covers the inner 30%.
        radial(context, centre, radius, {Ink::hex(rgb, 0.95), Ink::hex(rgb, 0.45), Ink::hex(rgb, 0)}, {0, 0.35, 1});
        radial(context, centre, 0.3 * radius, {Ink::white(0.85), Ink::hex(rgb, 0)}, {0, 1});
    });
}

// For example, the brake glow's radius of 13 gives a 26 by 26 canvas.
std::shared_ptr<const Bitmap> makeBrakeGlow(double scale) { return lamp(0xFF4A32, 13, scale); }
std::shared_ptr<const Bitmap> makeReverseGlow(double scale) { return lamp(0xFFF3DC, 12, scale); }
std::shared_ptr<const Bitmap> makeBeaconGlow(double scale) { return lamp(0xFFB524, 16, scale); }
std::shared_ptr<const Bitmap> makeHeadlightGlow(double scale) { return lamp(0xFFE9B0, 15, scale); }

void debrisCell(Context& context, int frame) {
    using std::numbers::pi;
    // The seed depends only on frame, so a cell draws the same shape every time it is made.
    Seeded random(static_cast<std::uint64_t>(frame) * 0x9E3779B9ULL + 0x7D057010ULL);
    switch (frame) {
    case 0: {
        Path ball;
        // Nine corners 40° apart at random radii of 5.2 to 7.4 from (9, 9). The corners stay
        // between 1.6 and 16.4, inside the 18-unit cell.
        for (int k = 0; k < 9; ++k) {
            const double a = k / 9.0 * 2 * pi;
            const double rho = random.range(5.2, 7.4);
            const Point vertex{9 + rho * std::cos(a), 9 + rho * std::sin(a)};
            if (k == 0) {
                ball.moveTo(vertex);
            } else {
                ball.lineTo(vertex);
            }
        }
        ball.close();
        fill(context, ball, Ink::hex(0xEDE8DC));
        // Adding the closed path again and stroking it outlines the fill.
        context.addPath(ball);
        context.setStrokeColor(Ink::hex(0x9A9689, 0.9));
        context.setLineWidth(0.8);
        context.strokePath();
        break;
    }
    case 1: {
        context.save();
        // The restore before break undoes this transform, so later drawing is not rotated.
        context.translate(9, 9);
        context.rotate(0.35);
        Path box;
        box.addRect(Rect(-6.5, -4.5, 13, 9));
        fill(context, box, Ink::hex(0xB5834C));
        Path lid;
        // The lid covers the box's last 3 units in y, from 1.5 to 4.5.
        lid.addRect(Rect(-6.5, 1.5, 13, 3));
        fill(context, lid, Ink::hex(0xCE9A5F));
        context.addPath(box);
        context.setStrokeColor(Ink::hex(0x7A5730));
        context.setLineWidth(0.9);
        context.strokePath();
        context.restore();
        break;
    }
    case 2: {
        context.save();
        context.translate(9, 9);
        context.rotate(-0.6);
        fill(context, roundedRect(Rect(-6, -3, 9, 6), 2), Ink::hex(0x6F9A74, 0.95));
        Path neck;
        neck.addRect(Rect(2.4, -1.4, 4, 2.8));
        fill(context, neck, Ink::hex(0x6F9A74, 0.95));
        Path glint;
        glint.addRect(Rect(-5, 0.4, 6, 1.2));
        fill(context, glint, Ink::white(0.35));
        context.restore();
        break;
    }
    // Frame 3, and any other index, draws the bag.
    default: {
        Path bag;
        bag.moveTo({3, 6});
        bag.curveTo({6, 14}, {12, 13}, {15, 7});
        bag.curveTo({13, 2}, {5, 2}, {3, 6});
        bag.close();
        fill(context, bag, Ink::hex(0x4C5A63));
        context.addPath(bag);
        context.setStrokeColor(Ink::hex(0x2E383F, 0.9));
        context.setLineWidth(0.8);
        context.strokePath();
        break;
    }
    }
}

Flipbook makeDebris(double scale) {
    // Four 18 by 18 frames. The size passed to the closure is ignored because the cells hard-code
    // 18.
    return Flipbook::strip(4, {18, 18}, scale, [](Context& context, Size, int frame) { debrisCell(context, frame); });
}

} // namespace grubin::TruckArt

/*
 * Paints the cockroach's pronotum and its abdomen part, which is a segmented hind body with cerci
 * under two tegmina, and builds the pronotum and tegmen outlines. The pronotum is layered as a
 * pale shell, a shrunken dark disc with mirrored markings, then speckle and sheens, with a save
 * and restore around each clip. The abdomen part paints the hind body first, then the +y tegmen,
 * then the −y tegmen, which casts a drop shadow over it. The grain strokes draw from the canvas
 * random source, so their layout follows its state.
 */
#include "Rendering/Artwork/ArtShape.hpp"
#include "Rendering/Artwork/Degrees.hpp"
#include "Rendering/Artwork/Paint.hpp"
#include "Rendering/Artwork/Species/CockroachDesign.hpp"

namespace grubin {

namespace {

using Ink::hex;

// Shared by the pronotum and hind body shells; the tegmina use their own per-side shift instead.
constexpr Vector highlightShift{0.08, 0.12};

/// The pronotum's darker inner disc: the outline shrunk about x = 34.5, moved to centre on 33.5.
const AffineTransform innerDiscPlacement = AffineTransform::translation(33.5, 0).scaled(0.8, 0.74).translated(-34.5, 0);

/// Grain strokes on each tegmen.
constexpr int grainStrokes = 160;
// Vein t steps over tegmenVeins − 1 intervals, so the first vein has t 0 and the last has t 1.
constexpr int tegmenVeins = 9;
// The lines sit at x −14, −22 and so on down to −54, eight units apart.
constexpr int hindBodySegmentLines = 6;
constexpr int cercusBeads = 5;

void paintPronotum(ArtCanvas& c) {
    Context& context = c.context;
    const Path& outline = CockroachDesign::pronotumPath();
    Paint::shell(c, outline, {.light = hex(0xF0D59C), .base = hex(0xC9A064), .dark = hex(0x6A4A22), .gloss = 0.4,
                              .rim = 2.4, .highlightShift = highlightShift});

    // With this placement the front tip at x 53 lands at (53 − 34.5)·0.8 + 33.5 = 48.3, and a
    // half-width of 22.5 shrinks to about 16.7.
    const Path disc = outline.transformed(innerDiscPlacement);
    // Everything drawn in the disc is skipped if the transform leaves no shape.
    if (!disc.isEmpty()) {
        Paint::shell(c, disc, {.light = hex(0xA35A2A), .base = hex(0x6E3014), .dark = hex(0x2E1004), .gloss = 0,
                               .rim = 3.0, .highlightShift = highlightShift});
        context.save();
        context.addPath(disc);
        context.clip(FillRule::nonZero);
        // s mirrors the marking to each side. Each marking runs from x 46 back to 21 and is
        // clipped to the disc.
        for (const double s : {1.0, -1.0}) {
            Path marking;
            marking.moveTo({46, 0});
            marking.curveTo({44, 9 * s}, {33, 14 * s}, {26, 11 * s});
            marking.curveTo({21, 8 * s}, {20, 3 * s}, {21, 0});
            marking.close();
            Paint::fill(c, marking, hex(0x230B02, 0.72));
        }
        Paint::sheen(c, {.center = {31, 0}, .rx = 6, .ry = 2.2, .color = hex(0xB0703C, 0.5), .rotation = 0});
        context.restore();
    }

    // Speckled after the disc, so the dots cover both the disc and the pale rim.
    Paint::speckle(c, outline, {.count = 140, .radius = {0.15, 0.4}, .color = hex(0x2A1206, 0.28)});

    context.save();
    context.addPath(outline);
    context.clip(FillRule::nonZero);
    Paint::sheen(c, {.center = {40, 7}, .rx = 11, .ry = 5, .color = Ink::white(0.35), .rotation = 0.3});
    Paint::sheen(c, {.center = {42, 8.5}, .rx = 4.5, .ry = 1.6, .color = Ink::white(0.85), .rotation = 0.3});
    context.restore();
}

void paintHindBody(ArtCanvas& c) {
    Paint::shell(c, ArtShape::ellipse({-34, 0}, 32, 22.5, 0),
                 {.light = hex(0x6E3A1C), .base = hex(0x4A220D), .dark = hex(0x1E0B03), .gloss = 0.2, .rim = 2.0,
                  .highlightShift = highlightShift});
    // Not clipped: the outermost lines run past the hind body's edge, under the tegmina.
    for (int k = 0; k < hindBodySegmentLines; ++k) {
        // The control point at x + 7 puts each line's apex 3.5 units toward +x.
        const double x = -14 - 8.0 * k;
        Path line;
        line.moveTo({x, 22});
        line.quadTo({x + 7, 0}, {x, -22});
        Paint::stroke(c, line, hex(0x160702, 0.5), 0.7);
    }
    for (const double side : {1.0, -1.0}) {
        // The rotation tilts each bead along its chain's slope, mirrored by side.
        const double angle = deg(-24 * side);
        for (int i = 0; i < cercusBeads; ++i) {
            // t runs from 0 to 0.8, so centres move from (−64, ±4.5) to (−73.6, ±8.1) and
            // half-heights shrink from 1.2 to 0.92.
            const double t = i / static_cast<double>(cercusBeads);
            Paint::shell(c, ArtShape::ellipse({-64 - 12 * t, side * (4.5 + 4.5 * t)}, 1.6, 1.2 - 0.35 * t, angle),
                         {.light = hex(0xB0703E), .base = hex(0x6E3A1A), .dark = hex(0x2A1206), .gloss = 0.3,
                          .rim = 0.4, .highlightShift = highlightShift});
        }
    }
}

void paintTegmen(ArtCanvas& c, bool mirrored, Color light, Color base, Color dark) {
    Context& context = c.context;
    RandomSource& random = c.random;
    const Path outline = CockroachDesign::tegmen(mirrored);
    // s flips every y, so one routine draws both sides.
    const double s = mirrored ? -1 : 1;

    // Only the −y tegmen casts a shadow, since it is painted last and laps over the other. The
    // 1.2-unit offset is converted to pixels through pixelsPerUnit.
    if (!mirrored) {
        // The top tegmen's drop shadow on the one beneath.
        context.save();
        context.setShadow({0, 1.2 * c.pixelsPerUnit}, c.blur(2.2), Ink::black(0.55));
        Paint::fill(c, outline, base);
        context.restore();
    }
    // The highlight's y shift flips with the side.
    Paint::shell(c, outline, {.light = light, .base = base, .dark = dark, .gloss = 0, .rim = 2.2,
                              .highlightShift = {0.1, mirrored ? 0.2 : -0.2}});

    context.save();
    context.addPath(outline);
    context.clip(FillRule::nonZero);
    for (int i = 0; i < tegmenVeins; ++i) {
        const double t = i / static_cast<double>(tegmenVeins - 1);
        Path vein;
        // The veins fan across the tegmen: at t 0 a vein runs from y −4 to −1, at t 1 from −18 to
        // −12, each mirrored by s.
        vein.moveTo({-2, s * (-4 - 14 * t)});
        vein.curveTo({-20, s * (-10 - 13 * t)}, {-46, s * (-4 - 14 * t)}, {-66, s * (-1 - 11 * t)});
        Paint::stroke(c, vein, hex(0xD08A55, 0.22), 0.55);
    }
    // The caps and joins stay round from the veins.
    context.setStrokeColor(hex(0x2A1004, 0.16));
    context.setLineWidth(0.3);
    // Draws 160 short strokes into one path that is stroked once. Roots fall anywhere in x −64 to
    // −4 and y −22 to 4, mirrored by s. Each stroke runs 1 to 2.4 toward +y·s and up to 1.2
    // sideways, and the clip trims any that fall outside.
    for (int i = 0; i < grainStrokes; ++i) {
        const double x = random.range(-64, -4);
        const double y = s * random.range(-22, 4);
        context.moveTo({x, y});
        const double dx = random.range(-1.2, 1.2);
        const double dy = random.range(1, 2.4);
        context.lineTo({x + dx, y + s * dy});
    }
    context.strokePath();
    // The sheens are still inside the clip and follow the side through s.
    Paint::sheen(c, {.center = {-24, -11 * s}, .rx = 22, .ry = 4.2, .color = Ink::white(0.26), .rotation = -0.08 * s});
    Paint::sheen(c, {.center = {-18, -12.5 * s}, .rx = 9, .ry = 1.3, .color = Ink::white(0.7), .rotation = -0.08 * s});
    context.restore();
}

} // namespace

const Path& CockroachDesign::pronotumPath() {
    static const Path path = ArtShape::symmetric([](ArtShape::HalfPath& half) {
        half.move(53, 0);
        half.curve({.to = {41, 21}, .c1 = {53, 12}, .c2 = {49, 20.5}});
        half.curve({.to = {20, 22.5}, .c1 = {33, 22.5}, .c2 = {24, 23.5}});
        half.curve({.to = {16, 0}, .c1 = {15.5, 17}, .c2 = {16.5, 7}});
    });
    return path;
}

// at() mirrors y, so the mirrored tegmen is the same curve on the other side; for example, at(−40,
// 5.5) becomes (−40, −5.5). The outline runs out along the outer edge to the tip at x −68, then
// back along the inner edge, which crosses 5.5 past the axis.
Path CockroachDesign::tegmen(bool mirrored) {
    const double s = mirrored ? -1 : 1;
    const auto at = [s](double x, double y) { return Point{x, s * y}; };
    Path path;
    path.moveTo(at(2, -2));
    path.curveTo(at(1, -12), at(-1, -19.5), at(-6, -21.5));
    path.curveTo(at(-20, -24.5), at(-48, -21.5), at(-58, -14));
    path.curveTo(at(-66, -9), at(-69, -4), at(-68, 0));
    path.curveTo(at(-62, 4), at(-52, 5.5), at(-40, 5.5));
    path.curveTo(at(-20, 4.5), at(-4, 1), at(2, -2));
    path.close();
    return path;
}

const PartArt& CockroachDesign::pronotum() {
    // The bounds span x 12 to 57 and cover the outline's span from 16 to 53.
    static const PartArt part{Rect(12, -26, 45, 52), paintPronotum};
    return part;
}

const PartArt& CockroachDesign::tegmina() {
    static const PartArt part{Rect(-82, -30, 88, 60), [](ArtCanvas& c) {
                                  // The hind body is painted first, so both tegmina cover it.
                                  paintHindBody(c);
                                  // The +y tegmen first: the −y one laps over it along the midline.
                                  for (const bool mirrored : {true, false}) {
                                      paintTegmen(c, mirrored, chestnutLight, chestnut, chestnutDark);
                                  }
                              }};
    return part;
}

} // namespace grubin
